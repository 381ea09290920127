#include "drawings/drawingsizes.h"

#include "drawings/drawingsizes_p.h"
#include "drawings/slices.h"

#include <QFileInfo>

#ifdef Q_OS_WIN
// Windows' half: QFileInfo of each entry. POSIX looks each name up in its
// folder opened once (drawingsizes_posix.cpp).
void readDrawingSizes(const QStringList &entries, qsizetype first, qsizetype last, qint64 *sizes)
{
    for (qsizetype row = first; row < last; ++row) {
        const QFileInfo info(entries.at(row));
        if (info.isFile())
            sizes[row] = info.size();
    }
}
#endif

QList<qint64> drawingSizes(const QStringList &entries)
{
    QList<qint64> sizes(entries.size(), 0);
    // Each look-up waits on memory for the folder entry and the inode, or
    // on the network on a share: slices on threads of their own wait side
    // by side. Each writes only its own rows.
    qint64 *const rows = sizes.data();
    inSlices(entries.size(), sliceCount(entries.size(), DrawingSizeSliceEntries),
             [&entries, rows](qsizetype, qsizetype first, qsizetype last) {
                 readDrawingSizes(entries, first, last, rows);
             });
    return sizes;
}

QList<qint64> drawingSizesPlain(const QStringList &entries)
{
    QList<qint64> sizes;
    sizes.reserve(entries.size());
    for (const QString &entry : entries) {
        const QFileInfo info(entry);
        sizes.append(info.isFile() ? info.size() : 0);
    }
    return sizes;
}
