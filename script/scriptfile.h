#pragma once

#include "drawings/osresult.h"
#include "script/scriptwriter.h"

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
// in place; a FIFO that nobody reads fails (ENXIO) after two seconds rather
// than waiting for a reader for ever. A symbolic link is followed to the file it names,
// except where the kernel's rule for links in sticky folders forbids it
// (another user's link in /tmp): that is refused with EACCES and nothing is
// written, for every link of a chain, whatever it ends at. The same rule
// refuses another user's FIFO or device in such a folder. On
// POSIX, a save ended by SIGINT, SIGTERM or SIGHUP removes its temporary
// file first (TemporaryFileGuard). The result names fileName and, on
// failure, carries the operating system's code of the step that failed
// (errno, or GetLastError on Windows), which each interface words itself
// (the window's text is ioErrorText() of it). Every file the program saves
// goes through here, so all of them keep the same promises and codes.
//
// One exception to "complete or as it was": where the folder refuses the
// temporary file for want of permission (EACCES, EPERM or EROFS; on Windows
// ERROR_ACCESS_DENIED) and the target is an existing regular file the user
// may write, the target is truncated and rewritten in place, then flushed
// to the disk, keeping its owner, permissions and attributes. A failure
// there (a full disk, a lost server) is still reported with its code, but
// the target is left holding part of the content, or none. A read-only
// target is refused as anywhere else, and a target that doesn't exist yet
// fails with the code of the refused creation.
OsResult<> saveContent(const QString &fileName, const ContentWriter &write);

// What a save that first looks for an entry the script can't hold came to:
// refused, with nothing written, or what the save itself gave.
struct CheckedSave
{
    std::optional<ScriptRefusal> refusal;
    // Success, naming no path, after a refusal.
    OsResult<> saved;

    bool ok() const { return !refusal && saved.ok(); }
};

// Saves the script for entries under fileName as saveContent does. entries
// must pass firstScriptRefusal: a drawing the script can't hold is no
// failure of the system, so the caller asks first and words the refusal
// itself.
OsResult<> saveScript(const QString &fileName, const QStringList &entries);

// Writes the script for entries (which must pass firstScriptRefusal) to the
// standard output; a failure carries its code as saveScript's does, with no
// path.
OsResult<> printScript(const QStringList &entries);
