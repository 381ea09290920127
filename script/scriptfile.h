#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Saves the script for entries under fileName, taken exactly as given. The
// target is either the complete new script or stays as it was: the script
// goes to a temporary file beside it, is flushed, and only then replaces it.
// A target that exists but is no regular file (a FIFO, a device) is written
// in place. Returns the error text the user sees (without the closing full
// stop), or nothing on success. osError, when given, receives the operating
// system's code of the failure (errno, or GetLastError on Windows), 0 when
// the entries were refused or nothing failed.
std::optional<QString> saveScript(const QString &fileName, const QStringList &entries,
                                  int *osError = nullptr);

// Writes the script for entries to the standard output, with the same refusal
// (nothing is printed) and the same error texts as saveScript.
std::optional<QString> printScript(const QStringList &entries, int *osError = nullptr);
