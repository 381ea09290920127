#pragma once

#include <QString>

// The text the user sees for an operating-system error code met while saving
// (errno here, GetLastError on Windows): "File not found", "Invalid filename",
// "Too many open files", "File access denied", or "I/O error N".
QString ioErrorText(int osError);

// An error text as the error box and the command-line tool show it: a full
// stop is added when the last character sorts after '.'.
QString withFullStop(const QString &text);
