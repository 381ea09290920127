#pragma once

#include <QString>

// What an operating-system error code (errno here, GetLastError on Windows)
// means to the user, for an interface to word.
enum class IoErrorKind { NotFound, InvalidName, TooManyOpen, AccessDenied, Other };
IoErrorKind ioErrorKind(int osError);

// The text the user sees for an operating-system error code met while saving:
// "File not found", "Invalid filename", "Too many open files", "File access
// denied", or "I/O error N". The run time's own texts, the same in every
// interface.
QString ioErrorText(int osError);

// An error text as the error box and the command-line tool show it: a full
// stop is added when the last character sorts after '.'.
QString withFullStop(const QString &text);
