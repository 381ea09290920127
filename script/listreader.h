#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Reads what a drawing list can be kept in, telling the two kinds apart by
// their first line:
// - a cleaning script as this program writes it (its first line is
//   "filedia"), whose drawings are the paths of its _open blocks, so an
//   earlier script can be opened and changed;
// - otherwise a list file: UTF-8 text, one path a line, LF line ends (CR LF
//   read too), no other syntax; empty lines are skipped and a byte-order mark
//   at the very start is ignored, as editors on Windows write one.
// A line that no drawing path of the program can be (bytes that are not
// UTF-8 or hold a NUL, as a binary file does; a line the script would refuse)
// or a script of another shape refuses the whole content, naming the first
// bad line: nothing is taken from a file that is neither kind.
class ListReader final
{
public:
    // False when content is neither kind; paths() is then empty.
    bool read(const QByteArray &content);

    const QStringList &paths() const { return m_paths; }
    // Why the last read failed, naming the line (counted from 1).
    const QString &errorString() const { return m_error; }

private:
    bool readScript(const QByteArray &content);
    bool readLines(QByteArrayView text);
    bool fail(qsizetype line, const QString &why);

    QStringList m_paths;
    QString m_error;
};
