#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

// How tarvolin-script speaks to its user: every mode reports through here.

// Writes bytes to stream and flushes it; 0, or the errno of the write or
// flush that failed.
int writeBytes(const QByteArray &bytes, std::FILE *stream);
// The same for text, in the local encoding.
int writeOut(const QString &text, std::FILE *stream);

// Every message line goes through here: the names it holds come from the
// file system and must not reach the terminal as control characters. Lines
// on standard error; where they can't be written there is nobody left to
// tell.
void reportLine(const QString &text);
// A line of the program's own, "tarvolin-script: text".
void report(const QString &text);

// A path as messages name it: in the system's separators, between quotes.
QString quoted(const QString &path);

// The operating system's reason beside the text the window would show.
QString failure(const QString &what, const QString &reason, const QString &windowText);

// A save of fileName that failed with the system's osError, for which the
// window would show windowText: "cannot write 'FILE': reason (text)", the
// reason being the missing folder where that is what failed.
QString saveFailure(const QString &fileName, int osError, const QString &windowText);

// "1 drawing", "2 drawings".
QString counted(qsizetype count, const QString &noun);
