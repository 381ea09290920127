#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Reads a cleaning script back into the drawing paths it processes, as the
// file system's bytes: loading a list takes an earlier script's drawings
// this way. It knows the format independently of the writer, so a test can
// hold one against the other: the prologue, ten-line blocks and the
// epilogue, CR LF after every line but the last, the path between quotes.
// Anything else is rejected, with the line that broke the format.
class ScriptReader final
{
public:
    // False when script is not a well-formed cleaning script.
    bool read(const QByteArray &script);

    const QList<QByteArray> &paths() const { return m_paths; }
    // Why the last read failed, naming the line (counted from 1).
    const QString &errorString() const { return m_error; }

private:
    bool fail(qsizetype line, const QString &why);

    QList<QByteArray> m_paths;
    QString m_error;
};
