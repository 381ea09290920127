#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

// How tarvolin-script speaks to its user: every mode reports through here,
// in the words of CliTexts.

// Writes bytes to stream and flushes it; 0, or the errno of the write or
// flush that failed.
int writeBytes(const QByteArray &bytes, std::FILE *stream);
// The same for text, as writeStreamText() writes it.
int writeOut(const QString &text, std::FILE *stream);

// Every message line goes through here: the names it holds come from the
// file system and must not reach the terminal as control characters. Lines
// on standard error; where they can't be written there is nobody left to
// tell.
void reportLine(const QString &text);
// A line of the program's own (CliTexts::reported).
void report(const QString &text);
