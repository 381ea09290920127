#pragma once

#include <QString>

// How tarvolin-script's messages name things, shared by every part of the
// command so that a path or a failure reads the same wherever it is said.

// A path as a message names it: quoted, with the system's own separators.
QString quoted(const QString &path);

// "what: reason (windowText)": the operating system's reason beside the
// text the window would show for the same failure.
QString failure(const QString &what, const QString &reason, const QString &windowText);

// A script that could not be saved as fileName, from saveScript's text and
// osError; a folder that isn't there is named as the reason, since the
// system's "No such file or directory" would point at the script itself.
QString saveFailure(const QString &fileName, int osError, const QString &text);
