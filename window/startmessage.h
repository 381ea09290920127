#pragma once

#include <QString>

#include <cstdio>

// Shows what the command line answers (help, version, a start refused) on
// stream, standard output or error, where the user who started the program
// sees it. On Windows a program with a window of its own has neither stream
// unless it was redirected: it writes to the console it was started from,
// and without one shows the text in a message box (an error's with the
// error icon) and returns once it is closed. 0, or the errno of a failed
// write.
int showStartMessage(const QString &text, std::FILE *stream);
