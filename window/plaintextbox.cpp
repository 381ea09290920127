#include "window/plaintextbox.h"

#include <QLabel>
#include <QMessageBox>

void holdToPlainText(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
    // The box sets the format of its own text only.
    for (QLabel *label : box.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
}
