#include "drawings/foldersearch.h"

#include "drawings/pathjoin.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <utility>
#include <vector>

#ifdef Q_OS_WIN
#include <QDir>

#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#endif

namespace {

const Wildcard &scanMask()
{
    static const Wildcard mask(QStringLiteral("*.dwg"));
    return mask;
}

enum class Kind { Folder, File, Other };

} // namespace

#ifdef Q_OS_WIN

namespace {

bool isDotOrDotDot(const wchar_t *name)
{
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

Kind kindOf(DWORD attributes)
{
    // A link or junction to a folder carries the folder attribute itself.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return Kind::Folder;
    return attributes & FILE_ATTRIBUTE_DEVICE ? Kind::Other : Kind::File;
}

// visit(entry) for every entry but "." and "..", in the order the file
// system returns them, hidden and system ones too. The result is the Win32
// code of why the folder could not be read, or 0.
template <typename Visit>
int forEachFound(const QString &folder, Visit visit)
{
    QString pattern = QDir::toNativeSeparators(folder);
    if (!pattern.endsWith(u'\\'))
        pattern += u'\\';
    pattern += u'*';
    WIN32_FIND_DATAW entry;
    // Short names are neither shown nor matched, so the search needn't
    // fetch them.
    const HANDLE search = ::FindFirstFileExW(reinterpret_cast<const wchar_t *>(pattern.utf16()),
                                             FindExInfoBasic, &entry, FindExSearchNameMatch,
                                             nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        // A drive's root has no "." entry, so an empty one matches nothing.
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? 0 : int(error);
    }
    do {
        if (!isDotOrDotDot(entry.cFileName))
            visit(entry);
    } while (::FindNextFileW(search, &entry));
    const DWORD error = ::GetLastError();
    ::FindClose(search);
    return error == ERROR_NO_MORE_FILES ? 0 : int(error);
}

// visit(name, hidden, kind) for every entry, as forEachFound finds them. The
// browser's lists leave out hidden and system entries. The search reports
// each entry's attributes, so kind() costs nothing.
template <typename Visit>
int forEachEntry(const QString &folder, Visit visit)
{
    return forEachFound(folder, [&visit](const WIN32_FIND_DATAW &entry) {
        const DWORD attributes = entry.dwFileAttributes;
        visit(QString::fromWCharArray(entry.cFileName),
              (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0,
              [attributes] { return kindOf(attributes); });
    });
}

} // namespace

#else

namespace {

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

Kind kindOf(int folder, const dirent *entry)
{
    switch (entry->d_type) {
    case DT_DIR:
        return Kind::Folder;
    case DT_REG:
        return Kind::File;
    case DT_LNK:
    case DT_UNKNOWN:
        break;
    default:
        return Kind::Other;
    }
    // A link counts as what it points to; a dangling one as nothing.
    struct stat status;
    if (::fstatat(folder, entry->d_name, &status, 0) != 0)
        return Kind::Other;
    if (S_ISDIR(status.st_mode))
        return Kind::Folder;
    return S_ISREG(status.st_mode) ? Kind::File : Kind::Other;
}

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
// system's order; name is valid only during the call (a name to keep is
// copied). False when the reading broke off with an error.
template <typename Visit>
bool readEntries(DIR *dir, Visit visit)
{
    // The decoding of QFile::decodeName, except that a byte-order mark at
    // the start of a name is kept: dropped, the entry would name a file
    // that isn't there.
    QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::Stateless
                                                         | QStringConverter::Flag::ConvertInitialBom);
    QString buffer;
    for (;;) {
        // readdir() tells its end from its failure only by errno.
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry)
            return errno == 0;
        if (!isDotOrDotDot(entry->d_name))
            visit(entry, decodeName(entry->d_name, buffer, decoder));
    }
}

// visit(name, hidden, kind) for every entry but "." and "..", in the file
// system's order; name is valid only during the call, and kind() costs a
// stat for some entries, so it is asked only when needed. The result is the
// errno of why the folder could not be read, or of the read that broke off
// after the entries visited so far, or 0.
template <typename Visit>
int forEachEntry(const QString &folder, Visit visit)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return errno;
    const int fd = ::dirfd(dir);
    const bool complete = readEntries(dir, [&](const dirent *entry, QStringView name) {
        visit(name, entry->d_name[0] == '.', [fd, entry] { return kindOf(fd, entry); });
    });
    // A read that broke off is a failure, not a folder with fewer entries.
    const int error = complete ? 0 : errno;
    ::closedir(dir);
    return error;
}

} // namespace

#endif

namespace {

// What a search found, if the folder was read whole: part of a folder would
// pass for all of it.
QStringList wholeOrNothing(QStringList found, int error, int *osError)
{
    if (osError)
        *osError = error;
    if (error != 0)
        found.clear();
    return found;
}

} // namespace

QStringList searchFolder(const QString &folder, const Wildcard &pattern, int *osError)
{
    QStringList names;
    // The match needs nothing but the name, so no entry is stat'ed.
    const int error = forEachEntry(folder, [&](QStringView name, bool, auto) {
        if (pattern.matches(name))
            names.append(name.toString());
    });
    return wholeOrNothing(std::move(names), error, osError);
}

QStringList searchDrawings(const QString &folder, int *osError)
{
    QStringList paths;
    // Joined straight from the decoded name: one string per drawing, not a
    // name and then a path.
    const int error = forEachEntry(folder, [&](QStringView name, bool, auto) {
        if (scanMask().matches(name))
            paths.append(joinPath(folder, name));
    });
    return wholeOrNothing(std::move(paths), error, osError);
}

FolderContents readFolderContents(const QString &folder)
{
    FolderContents contents;
    contents.osError = forEachEntry(folder, [&](QStringView name, bool hidden, auto kind) {
        // One string for an entry that is kept, shared by the lists holding it.
        QString kept;
        const auto keep = [&] {
            if (kept.isNull())
                kept = name.toString();
            return kept;
        };
        if (scanMask().matches(name))
            contents.drawings.append(keep());
        if (hidden)
            return;
        const Kind found = kind();
        if (found == Kind::Folder)
            contents.subFolders.append(keep());
        else if (found == Kind::File)
            contents.files.append(keep());
    });
    return contents;
}

#ifdef Q_OS_WIN

bool isMissingFolderError(int osError)
{
    // ERROR_DIRECTORY: a file stands where the folder was; Wine says
    // ERROR_INVALID_NAME for that. A folder the browser showed has a valid
    // name, so the code means nothing else here.
    return osError == ERROR_FILE_NOT_FOUND || osError == ERROR_PATH_NOT_FOUND
        || osError == ERROR_DIRECTORY || osError == ERROR_INVALID_NAME;
}

DrawingTree searchDrawingTree(const QString &folder)
{
    DrawingTree tree;
    std::vector<QString> pending{folder};
    bool top = true;
    while (!pending.empty()) {
        const QString current = std::move(pending.back());
        pending.pop_back();
        const bool isTop = std::exchange(top, false);
        const size_t firstSubFolder = pending.size();
        const int error = forEachFound(current, [&](const WIN32_FIND_DATAW &entry) {
            const QString name = QString::fromWCharArray(entry.cFileName);
            if (scanMask().matches(name))
                tree.drawings.append(joinPath(current, name));
            // Links and junctions are reparse points: not followed, so there
            // are no loops and no drawing twice.
            const DWORD attributes = entry.dwFileAttributes;
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
                pending.push_back(joinPath(current, name));
        });
        if (error != 0) {
            if (isTop)
                tree.osError = error;
            ++tree.unreadableFolders;
        }
        // The first sub-folder on top: each is walked whole, in the folder's order.
        std::reverse(pending.begin() + qsizetype(firstSubFolder), pending.end());
    }
    return tree;
}

#else

bool isMissingFolderError(int osError)
{
    // ENOTDIR: a file stands where the folder was, or where one above it was.
    return osError == ENOENT || osError == ENOTDIR;
}

DrawingTree searchDrawingTree(const QString &folder)
{
    struct Pending
    {
        QString text;
        // The path to open, built from the names' own bytes: a name that
        // doesn't decode is still walked into.
        QByteArray bytes;
    };
    DrawingTree tree;
    std::vector<Pending> pending{{folder, QFile::encodeName(folder)}};
    // A folder mounted again below itself would otherwise be walked forever,
    // and one mounted twice would give its drawings twice.
    std::set<std::pair<dev_t, ino_t>> walked;
    bool top = true;
    while (!pending.empty()) {
        const Pending current = std::move(pending.back());
        pending.pop_back();
        const bool isTop = std::exchange(top, false);
        // The folder asked for may be reached through a link; below it no
        // link is followed, not even one swapped in while we walk.
        const int fd = ::open(current.bytes.constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC | (isTop ? 0 : O_NOFOLLOW));
        DIR *dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
        if (!dir) {
            const int error = errno;
            if (fd >= 0)
                ::close(fd);
            if (isTop)
                tree.osError = error;
            ++tree.unreadableFolders;
            continue;
        }
        struct stat status;
        if (::fstat(fd, &status) == 0 && !walked.insert({status.st_dev, status.st_ino}).second) {
            ::closedir(dir);
            continue;
        }
        const size_t firstSubFolder = pending.size();
        const bool complete = readEntries(dir, [&](const dirent *entry, QStringView name) {
            if (scanMask().matches(name))
                tree.drawings.append(joinPath(current.text, name));
            if (isFolderItself(fd, entry))
                pending.push_back({joinPath(current.text, name), current.bytes + '/' + entry->d_name});
        });
        const int error = errno;
        ::closedir(dir);
        if (!complete) {
            if (isTop)
                tree.osError = error;
            ++tree.unreadableFolders;
        }
        // The first sub-folder on top: each is walked whole, in the folder's order.
        std::reverse(pending.begin() + qsizetype(firstSubFolder), pending.end());
    }
    return tree;
}

#endif
