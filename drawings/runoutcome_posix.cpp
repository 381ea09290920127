#include "drawings/runoutcome_p.h"

#include "drawings/posixfiles.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

void lookAtDrawings(const QStringList &entries, qsizetype first, qsizetype last, DrawingTrace *traces)
{
    FolderHandle folder;
    NameBytes bytes;
    for (qsizetype row = first; row < last; ++row) {
        const QStringView entry = entries.at(row);
        DrawingTrace &trace = traces[row];
        // Each name is looked up in its folder, opened once for the run of
        // the list's drawings there; separators are ASCII, so the folder and
        // the name encode apart to the bytes of the whole path.
        const qsizetype nameStart = entry.lastIndexOf(u'/') + 1;
        const QStringView folderPart = entry.first(nameStart);
        if (!folder.holds(folderPart)) {
            const char *const encoded = bytes.encode(folderPart);
            folder.open(folderPart, encoded ? encoded : "");
        }
        // A folder that can't be opened (no descriptor left) may still be
        // walked through by the whole path; one that isn't there (or can't be
        // searched) is the drawing's answer.
        const bool relative = folder.fd() >= 0;
        if (!relative && folder.error() != EMFILE && folder.error() != ENFILE) {
            const int error = folder.error();
            trace.osError = error == ENOENT || error == ENOTDIR ? 0 : error;
            continue;
        }
        const char *const name = bytes.encode(relative ? entry.sliced(nameStart) : entry);
        struct stat status;
        if (!name) {
            // A NUL in the name: Qt names no file by it.
            continue;
        }
        if (::fstatat(relative ? folder.fd() : AT_FDCWD, name, &status, 0) != 0) {
            trace.osError = errno == ENOENT || errno == ENOTDIR ? 0 : errno;
        } else if (S_ISREG(status.st_mode)) {
            trace.isFile = true;
            trace.modified = modifiedMilliseconds(status);
        }
    }
}
