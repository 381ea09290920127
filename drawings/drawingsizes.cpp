#include "drawings/drawingsizes.h"

#ifdef Q_OS_WIN
#include <QFileInfo>
#else
#include "drawings/prefetchahead.h"

#include <QFile>

#include <sys/stat.h>
#endif

QList<qint64> drawingSizes(const QStringList &entries)
{
    QList<qint64> sizes(entries.size(), 0);
    for (qsizetype row = 0; row < entries.size(); ++row) {
#ifdef Q_OS_WIN
        const QFileInfo info(entries.at(row));
        if (info.isFile())
            sizes[row] = info.size();
#else
        prefetchAhead(entries, row);
        struct stat status;
        if (::stat(QFile::encodeName(entries.at(row)).constData(), &status) == 0 && S_ISREG(status.st_mode))
            sizes[row] = status.st_size;
#endif
    }
    return sizes;
}
