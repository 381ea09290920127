#pragma once

#include <QPushButton>

// A button that Enter clicks as well as Space, as buttons do in a Windows
// window. (Qt's own buttons take Enter only as the default button of a
// dialog.) Held Enter clicks once, as held Space does.
class PushButton final : public QPushButton
{
    Q_OBJECT

public:
    explicit PushButton(const QString &text, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
