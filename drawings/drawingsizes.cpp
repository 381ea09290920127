#include "drawings/drawingsizes.h"

#include "drawings/drawingsizes_p.h"
#include "drawings/slices.h"

#include <QFileInfo>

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
