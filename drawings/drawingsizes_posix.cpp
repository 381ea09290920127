#include "drawings/drawingsizes_p.h"

#include "drawings/prefetchahead.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Every entry costs the kernel a look-up of its name and a look at its
// inode, far more than anything done here; what is done here must not add a
// path walk, an allocation or a whole path's encoding per entry on top.

namespace {

// Lists hold a folder's drawings together, so each entry's name is looked
// up in the folder the last one's was, opened once: the folder's own path
// isn't walked again for each of its drawings.
class FolderHandle final
{
public:
    FolderHandle() = default;
    FolderHandle(const FolderHandle &) = delete;
    FolderHandle &operator=(const FolderHandle &) = delete;
    ~FolderHandle() { close(); }

    // Opens folder (the part of an entry up to and with its last '/', empty
    // for the current folder), whose bytes are encoded, in place of the one
    // before; fd() is then -1 when it can't be opened.
    void open(QStringView folder, const char *encoded)
    {
        close();
        m_folder = folder.toString();
        m_open = true;
#ifdef O_PATH
        constexpr int Flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
        constexpr int Flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
        m_fd = ::open(folder.isEmpty() ? "." : encoded, Flags);
    }

    // Whether folder is the one open (or tried last).
    bool holds(QStringView folder) const { return m_open && folder == m_folder; }

    int fd() const { return m_fd; }

private:
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_open = false;
    }

    QString m_folder;
    int m_fd = -1;
    bool m_open = false;
};

// The bytes QFile::encodeName gives for a path, written into one buffer
// kept from entry to entry, ended by a NUL for the system's calls.
class NameBytes final
{
public:
    // Null for a text with a NUL in it: the system would look up only the
    // part before it, a name the entry doesn't hold, where Qt names no file.
    const char *encode(QStringView text)
    {
        const qsizetype room = m_encoder.requiredSpace(text.size()) + 1;
        if (m_bytes.size() < room)
            m_bytes.resize(std::max(room, qsizetype(256)));
        char *const begin = m_bytes.data();
        char *const end = m_encoder.appendToBuffer(begin, text);
        if (std::memchr(begin, '\0', size_t(end - begin)))
            return nullptr;
        *end = '\0';
        return begin;
    }

private:
    QStringEncoder m_encoder{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
    QByteArray m_bytes;
};

} // namespace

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
