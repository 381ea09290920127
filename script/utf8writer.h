#pragma once

#include <QStringView>

// Writes the UTF-8 bytes of text to out and returns their end. text holds
// no surrogate without its partner; out has room for three bytes per unit
// of text. A script's paths on Unix, where file names are UTF-8, go through
// here: writeUtf8Sse2 where the compiler targets SSE2 (every x86-64), else
// writeUtf8Plain; both write the same bytes.
char *writeUtf8(QStringView text, char *out);

// The plain path: Qt's own UTF-8 encoder, the bytes QFile::encodeName gives.
char *writeUtf8Plain(QStringView text, char *out);

#ifdef __SSE2__
// Sixteen units at a time while they are all ASCII, the bulk of almost every
// path, as a few vector instructions; any other character by itself.
char *writeUtf8Sse2(QStringView text, char *out);
#endif
