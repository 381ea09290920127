#pragma once

#include <QString>

#include <utility>

// Thrown by a window handler that can't finish. The window catches it where
// the handlers are connected and shows the text in the one error box; the
// handler leaves its state as it stood at the failure.
class HandlerError final
{
public:
    // detail, when given, goes below the text (the box's informative text):
    // what the text itself can't say, such as which file a run-time error
    // text is about.
    explicit HandlerError(QString text, QString detail = QString())
        : m_text(std::move(text)), m_detail(std::move(detail))
    {
    }

    const QString &text() const { return m_text; }
    // Empty when there is none.
    const QString &detail() const { return m_detail; }

private:
    QString m_text;
    QString m_detail;
};
