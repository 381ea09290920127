#include "window/focusedwheelcombobox.h"

#include <QWheelEvent>

FocusedWheelComboBox::FocusedWheelComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // A combo box takes the focus from the wheel by default, which would let
    // the very first notch through.
    setFocusPolicy(Qt::StrongFocus);
}

void FocusedWheelComboBox::wheelEvent(QWheelEvent *event)
{
    if (hasFocus())
        QComboBox::wheelEvent(event);
    else
        event->ignore();
}
