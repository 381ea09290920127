#pragma once

#include <QString>

#include <utility>

// Thrown by a window handler that can't finish. The window catches it where
// the handlers are connected and shows the text in the one error box; the
// handler leaves its state as it stood at the failure.
class HandlerError final
{
public:
    explicit HandlerError(QString text) : m_text(std::move(text)) { }

    const QString &text() const { return m_text; }

private:
    QString m_text;
};
