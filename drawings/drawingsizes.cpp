#include "drawings/drawingsizes.h"

#include <algorithm>
#include <thread>
#include <vector>

#ifdef Q_OS_WIN
#include <QFileInfo>
#else
#include "drawings/prefetchahead.h"

#include <QByteArray>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Below this many entries a slice isn't worth a thread.
constexpr qsizetype SliceEntries = 4096;
constexpr qsizetype MaxSlices = 8;

#ifdef Q_OS_WIN

void readSizes(const QStringList &entries, qsizetype first, qsizetype last, qint64 *sizes)
{
    for (qsizetype row = first; row < last; ++row) {
        const QFileInfo info(entries.at(row));
        if (info.isFile())
            sizes[row] = info.size();
    }
}

#else

// Lists hold a folder's drawings together, so each entry's name is looked
// up in the folder the last one's was, opened once: the folder's own path
// isn't walked again for each of its drawings.
class FolderHandle final
{
public:
    ~FolderHandle() { close(); }

    // The folder of path, whose file name starts at nameStart; -1 when it
    // can't be opened.
    int open(const QByteArray &path, qsizetype nameStart)
    {
        const QByteArrayView folder(path.constData(), nameStart);
        if (m_fd >= 0 && folder == m_folder)
            return m_fd;
        close();
        m_folder = folder.toByteArray();
#ifdef O_PATH
        constexpr int Flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
        constexpr int Flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
        m_fd = ::open(m_folder.isEmpty() ? "." : m_folder.constData(), Flags);
        return m_fd;
    }

private:
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    QByteArray m_folder;
    int m_fd = -1;
};

void readSizes(const QStringList &entries, qsizetype first, qsizetype last, qint64 *sizes)
{
    FolderHandle folder;
    for (qsizetype row = first; row < last; ++row) {
        prefetchAhead(entries, row);
        const QByteArray path = QFile::encodeName(entries.at(row));
        const qsizetype nameStart = path.lastIndexOf('/') + 1;
        const int fd = folder.open(path, nameStart);
        struct stat status;
        const int result = fd >= 0 ? ::fstatat(fd, path.constData() + nameStart, &status, 0)
                                   : ::stat(path.constData(), &status);
        if (result == 0 && S_ISREG(status.st_mode))
            sizes[row] = status.st_size;
    }
}

#endif

} // namespace

QList<qint64> drawingSizes(const QStringList &entries)
{
    QList<qint64> sizes(entries.size(), 0);
    // Each look-up waits on memory for the folder entry and the inode, or
    // on the network on a share: slices on threads of their own wait side
    // by side. Each writes only its own rows.
    const qsizetype count = entries.size();
    const qsizetype cores = std::max(1u, std::thread::hardware_concurrency());
    const qsizetype slices = std::clamp<qsizetype>(count / SliceEntries, 1, std::min(cores, MaxSlices));
    const auto bound = [&](qsizetype slice) { return count * slice / slices; };
    qint64 *const rows = sizes.data();
    std::vector<std::thread> threads;
    for (qsizetype slice = 1; slice < slices; ++slice)
        threads.emplace_back([&, slice] { readSizes(entries, bound(slice), bound(slice + 1), rows); });
    readSizes(entries, 0, bound(1), rows);
    for (std::thread &thread : threads)
        thread.join();
    return sizes;
}
