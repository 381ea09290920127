#pragma once

#include <QComboBox>

// A combo box that the mouse wheel changes only once the user has given it
// the focus: a page scrolled past it must not switch the volume or the mask
// on the way.
class FocusedWheelComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit FocusedWheelComboBox(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};
