#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QIODevice;

// Writes a file's whole content to device; false as soon as the device
// refuses a write.
using ContentWriter = std::function<bool(QIODevice *device)>;

// Saves what write produces under fileName, taken exactly as given. The
// target is either the complete new content or stays as it was: the content
// goes to a temporary file beside it, is flushed, and only then replaces it.
// A target that exists but is no regular file (a FIFO, a device) is written
// in place. A symbolic link is followed to the file it names, except where
// the kernel's rule for links in sticky folders forbids it (another user's
// link in /tmp): that is refused with EACCES and nothing is written. On
// POSIX, a save ended by SIGINT, SIGTERM or SIGHUP removes its temporary
// file first (TemporaryFileGuard). Returns the error text the user sees (without the closing full
// stop), or nothing on success. osError, when given, receives the operating
// system's code of the failure (errno, or GetLastError on Windows), 0 when
// nothing failed. Every file the program saves goes through here, so all of
// them keep the same promises and error texts.
std::optional<QString> saveContent(const QString &fileName, const ContentWriter &write,
                                   int *osError = nullptr);

// Saves the script for entries under fileName as saveContent does; a list
// that scriptRefusal refuses writes nothing and returns the refusal, with
// osError 0.
std::optional<QString> saveScript(const QString &fileName, const QStringList &entries,
                                  int *osError = nullptr);

// Writes the script for entries to the standard output, with the same refusal
// (nothing is printed) and the same error texts as saveScript.
std::optional<QString> printScript(const QStringList &entries, int *osError = nullptr);
