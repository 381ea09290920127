#include "drawings/drawingsizes_p.h"

#include "drawings/posixfiles.h"
#include "drawings/prefetchahead.h"

#include <QString>

#include <fcntl.h>
#include <sys/stat.h>

// Every entry costs the kernel a look-up of its name and a look at its
// inode, far more than anything done here; what is done here must not add a
// path walk, an allocation or a whole path's encoding per entry on top.

void readDrawingSizes(const QStringList &entries, qsizetype first, qsizetype last, qint64 *sizes)
{
    FolderHandle folder;
    NameBytes bytes;
    for (qsizetype row = first; row < last; ++row) {
        prefetchAhead(entries, row);
        const QStringView entry = entries.at(row);
        // Separators are ASCII, so the folder and the name encode apart to
        // the bytes of the whole path.
        const qsizetype nameStart = entry.lastIndexOf(u'/') + 1;
        const QStringView folderPart = entry.first(nameStart);
        if (!folder.holds(folderPart)) {
            const char *const encoded = bytes.encode(folderPart);
            folder.open(folderPart, encoded ? encoded : "");
        }
        // A folder that can't be opened (no descriptor left) may still be
        // walked through by the whole path.
        const char *const name = bytes.encode(folder.fd() >= 0 ? entry.sliced(nameStart) : entry);
        if (!name)
            continue;
        struct stat status;
        const int result = folder.fd() >= 0 ? ::fstatat(folder.fd(), name, &status, 0) : ::stat(name, &status);
        if (result == 0 && S_ISREG(status.st_mode))
            sizes[row] = status.st_size;
    }
}
