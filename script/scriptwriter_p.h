#pragma once

#include "script/pathcontent.h"

#include <QString>

#ifdef Q_OS_WIN
#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>
#endif

// The system's half of the script writer: scriptwriter_posix.cpp or
// scriptwriter_win.cpp, chosen in CMake, holding how a path becomes the
// script's bytes. The rules and the script's shape stand once, in
// scriptwriter.cpp.

// The bytes QFile::encodeName gives a path, written straight into the
// script, and whether QFile::decodeName gives the path back from them. Paths
// of a large list go through here several times; Qt's text converters cost
// more than all the rest of a save together.
class FileNameEncoding final
{
public:
    // Whether path, which holds what content says, decodes back to path
    // from its bytes.
    bool roundTrips(const QString &path, const PathContent &content);
    // At most this many bytes for a path of this many UTF-16 units.
    qsizetype requiredSpace(qsizetype units) const;
    // Writes the bytes of path, which round trips, to out; returns the end.
    char *write(const QString &path, char *out);

private:
#ifdef Q_OS_WIN
    // The locale's code page: Qt's own converters.
    QStringEncoder m_encode{QStringConverter::System, QStringConverter::Flag::Stateless};
    QStringDecoder m_decode{QStringConverter::System, QStringConverter::Flag::Stateless};
    // Serve one path after another rather than two new arrays per path.
    QByteArray m_bytes;
    QString m_text;
#endif
};
