#include "drawings/foldersearch_p.h"

#include "drawings/pathjoin.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// An entry as readdir() gives it: the directory tells most entries' type, so
// only links and entries of unknown type cost a stat.
class DirEntry final : public FolderEntry
{
public:
    DirEntry(int folder, const dirent *entry, QStringView name)
        : FolderEntry(name, entry->d_name[0] == '.')
        , m_folder(folder)
        , m_entry(entry)
    {}

    EntryKind kind() const override
    {
        switch (m_entry->d_type) {
        case DT_DIR:
            return EntryKind::Folder;
        case DT_REG:
            return EntryKind::File;
        case DT_LNK:
        case DT_UNKNOWN:
            break;
        default:
            return EntryKind::Other;
        }
        struct stat status;
        if (::fstatat(m_folder, m_entry->d_name, &status, 0) != 0)
            return EntryKind::Other;
        if (S_ISDIR(status.st_mode))
            return EntryKind::Folder;
        return S_ISREG(status.st_mode) ? EntryKind::File : EntryKind::Other;
    }

private:
    int m_folder;
    const dirent *m_entry;
};

// Whether the entry is a folder itself rather than a link to one.
bool isFolderItself(int folder, const dirent *entry)
{
    if (entry->d_type != DT_UNKNOWN)
        return entry->d_type == DT_DIR;
    struct stat status;
    return ::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISDIR(status.st_mode);
}

bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// name's characters as decoder decodes them. Names are nearly always
// valid UTF-8, Qt's file-name encoding on Unix, and mostly ASCII: decoded
// here, sixteen ASCII bytes at a time where SSE2 allows, at a fraction of the
// cost of Qt's converter for every entry of a large folder. Any byte that
// isn't part of valid UTF-8 leaves the whole name to decoder, so every name
// comes out exactly as Qt decodes it.
// The name is written into buffer, whose memory serves one name after
// another: an entry that isn't kept costs no string of its own.
QStringView decodeName(const char *name, QString &buffer, QStringDecoder &decoder)
{
    const qsizetype size = qsizetype(std::strlen(name));
    // Never more UTF-16 units than bytes.
    buffer.resize(size);
    char16_t *const begin = reinterpret_cast<char16_t *>(buffer.data());
    char16_t *out = begin;
    const auto *in = reinterpret_cast<const uchar *>(name);
    const uchar *const end = in + size;
    while (in < end) {
#ifdef __SSE2__
        if (end - in >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
            if (_mm_movemask_epi8(bytes) == 0) {
                const __m128i zero = _mm_setzero_si128();
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(bytes, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(bytes, zero));
                in += 16;
                out += 16;
                continue;
            }
        }
#endif
        const uchar lead = *in;
        const qsizetype left = end - in;
        if (lead < 0x80) {
            *out++ = lead;
            in += 1;
        } else if (lead >= 0xC2 && lead <= 0xDF && left >= 2 && isContinuation(in[1])) {
            *out++ = char16_t((lead & 0x1F) << 6 | (in[1] & 0x3F));
            in += 2;
        } else if (lead >= 0xE0 && lead <= 0xEF && left >= 3 && isContinuation(in[1]) && isContinuation(in[2])
                   && (lead != 0xE0 || in[1] >= 0xA0) && (lead != 0xED || in[1] < 0xA0)) {
            *out++ = char16_t((lead & 0x0F) << 12 | (in[1] & 0x3F) << 6 | (in[2] & 0x3F));
            in += 3;
        } else if (lead >= 0xF0 && lead <= 0xF4 && left >= 4 && isContinuation(in[1]) && isContinuation(in[2])
                   && isContinuation(in[3]) && (lead != 0xF0 || in[1] >= 0x90) && (lead != 0xF4 || in[1] < 0x90)) {
            const char32_t c = char32_t(lead & 0x07) << 18 | char32_t(in[1] & 0x3F) << 12
                | char32_t(in[2] & 0x3F) << 6 | char32_t(in[3] & 0x3F);
            *out++ = QChar::highSurrogate(c);
            *out++ = QChar::lowSurrogate(c);
            in += 4;
        } else {
            buffer = decoder(QByteArrayView(name, size));
            return buffer;
        }
    }
    return QStringView(begin, out);
}

// visit(entry, name) for every entry of dir but "." and "..", in the file
// system's order; name is valid only during the call. The result is 0, or
// the errno of the read that broke off (EIO from a file server, say): a
// read that broke off is a failure, not a folder with fewer entries, and the
// caller drops what it was handed. dir is closed.
template <typename Visit>
int readEntries(DIR *dir, Visit visit)
{
    // The decoding of QFile::decodeName, except that a byte-order mark at
    // the start of a name is kept: dropped, the entry would name a file
    // that isn't there.
    QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::Stateless
                                                         | QStringConverter::Flag::ConvertInitialBom);
    QString buffer;
    int error = 0;
    for (;;) {
        // readdir() tells its end from its failure only by errno.
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry) {
            error = errno;
            break;
        }
        if (!isDotOrDotDot(entry->d_name))
            visit(entry, decodeName(entry->d_name, buffer, decoder));
    }
    ::closedir(dir);
    return error;
}

} // namespace

int forEachEntry(const QString &folder, const std::function<void(const FolderEntry &entry)> &visit)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return errno;
    const int fd = ::dirfd(dir);
    return readEntries(dir, [&](const dirent *entry, QStringView name) {
        visit(DirEntry(fd, entry, name));
    });
}

bool isMissingFolderError(int osError)
{
    // ENOTDIR: a file stands where the folder was, or where one above it was.
    return osError == ENOENT || osError == ENOTDIR;
}

int readTreeFolder(const TreeFolder &folder, bool top, const TreeFolderVisitor &visitor)
{
    const QByteArray path = folder.systemPath.isEmpty() ? QFile::encodeName(folder.path) : folder.systemPath;
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (top ? 0 : O_NOFOLLOW));
    DIR *dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        return error;
    }
    struct stat status;
    if (::fstat(fd, &status) == 0 && !visitor.isFirstVisit({status.st_dev, status.st_ino})) {
        ::closedir(dir);
        return 0;
    }
    return readEntries(dir, [&](const dirent *entry, QStringView name) {
        std::optional<TreeFolder> subFolder;
        if (isFolderItself(fd, entry))
            subFolder = TreeFolder{joinPath(folder.path, name), path + '/' + entry->d_name};
        visitor.entry(name, std::move(subFolder));
    });
}
