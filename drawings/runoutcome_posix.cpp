#include "drawings/runoutcome_p.h"

#include "drawings/posixfiles.h"

#include <QFile>

#include <cerrno>

#include <sys/stat.h>

void lookAtDrawing(const QString &entry, DrawingTrace &trace)
{
    struct stat status;
    if (::stat(QFile::encodeName(entry).constData(), &status) != 0) {
        trace.osError = errno == ENOENT || errno == ENOTDIR ? 0 : errno;
    } else if (S_ISREG(status.st_mode)) {
        trace.isFile = true;
        trace.modified = modifiedMilliseconds(status);
    }
}
