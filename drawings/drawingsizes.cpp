#include "drawings/drawingsizes.h"

#include "drawings/drawingsizes_p.h"

#include <QFileInfo>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

constexpr qsizetype MaxSlices = 8;

} // namespace

QList<qint64> drawingSizes(const QStringList &entries)
{
    QList<qint64> sizes(entries.size(), 0);
    // Each look-up waits on memory for the folder entry and the inode, or
    // on the network on a share: slices on threads of their own wait side
    // by side. Each writes only its own rows.
    const qsizetype count = entries.size();
    const qsizetype cores = std::max(1u, std::thread::hardware_concurrency());
    const qsizetype slices = std::clamp<qsizetype>(count / DrawingSizeSliceEntries, 1, std::min(cores, MaxSlices));
    const auto bound = [&](qsizetype slice) { return count * slice / slices; };
    qint64 *const rows = sizes.data();
    std::vector<std::thread> threads;
    for (qsizetype slice = 1; slice < slices; ++slice)
        threads.emplace_back([&, slice] { readDrawingSizes(entries, bound(slice), bound(slice + 1), rows); });
    readDrawingSizes(entries, 0, bound(1), rows);
    for (std::thread &thread : threads)
        thread.join();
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
