#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

// Text for a person on a standard stream (help, messages; never a script,
// whose bytes are written as they are).

// Writes text to stream and flushes it: 0, or the errno of what failed. On
// Windows a console gets the text through its wide-character interface, so
// every letter shows right whatever code page the console uses (852 in a
// Czech cmd.exe, not the 1250 of the ANSI code page); a pipe or a file gets
// streamBytes(text). Elsewhere the bytes are in the local encoding.
int writeStreamText(const QString &text, std::FILE *stream);

// text in the bytes a pipe or a file gets: the ANSI code page on Windows,
// where each character the code page can't hold is written as "\u" and four
// hex digits ("\U" and eight beyond U+FFFF), so that a message still names
// the file instead of "??.dwg"; the local encoding elsewhere.
QByteArray streamBytes(const QString &text);
