#include "drawings/drawingcheck_p.h"

#include "drawings/lockfiles_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>

#include <windows.h>

// On a file server every call is a round trip: each folder is listed once
// (FindFirstFileExW), which tells which of its names are plain files and
// holds its lock files, and each drawing the listing names is looked at
// through one handle: opened, asked for its attributes and read. A name the
// listing doesn't hold as a plain file (a short 8.3 name, a link, a device
// name, a folder that can't be listed) is looked at by its path as a
// whole, as Qt does.

namespace {

// Whether the folder's access list denies creating files in it (or its
// volume is write-protected). Asked of Windows by opening the folder for
// that right, which creates nothing; the read-only attribute of a folder
// doesn't stop a save, so it isn't asked.
bool refusesNewFiles(const QString &folder)
{
    const HANDLE handle = ::CreateFileW(reinterpret_cast<const wchar_t *>(folder.utf16()), FILE_ADD_FILE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT;
    }
    ::CloseHandle(handle);
    return false;
}

// Milliseconds since the epoch, as QDateTime counts them.
qint64 milliseconds(const FILETIME &time)
{
    constexpr qint64 EpochIn100ns = 116444736000000000LL;
    const qint64 ticks = (qint64(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return (ticks - EpochIn100ns) / 10000;
}

// A plain file as the folder's listing shows it.
struct ListedFile
{
    DWORD attributes = 0;
    qint64 modified = 0;
};

// What one listing of a folder tells its drawings' looks.
struct FolderRead
{
    std::once_flag read;
    bool listed = false;
    // The plain files by their case-folded names: Windows takes a name in
    // any letter case.
    QHash<QString, ListedFile> files;
    LockFileFolder lockFiles;
    bool refusesNewFiles = false;

    // Lists prefix (an entry up to its file name) as entry, one of its
    // drawings, names it.
    void readFrom(const QString &prefix, const QString &entry)
    {
        refusesNewFiles = ::refusesNewFiles(QDir::toNativeSeparators(QFileInfo(entry).absolutePath()));
        const QString pattern = prefix + u'*';
        WIN32_FIND_DATAW data;
        const HANDLE find = ::FindFirstFileExW(reinterpret_cast<const wchar_t *>(pattern.utf16()), FindExInfoBasic,
                                               &data, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (find == INVALID_HANDLE_VALUE)
            return;
        do {
            const QString name = QString::fromWCharArray(data.cFileName);
            if (LockFileFolder::isLockFileName(name))
                lockFiles.take(name);
            constexpr DWORD NoPlainFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
            if (!(data.dwFileAttributes & NoPlainFile))
                files.insert(name.toCaseFolded(), {data.dwFileAttributes, milliseconds(data.ftLastWriteTime)});
        } while (::FindNextFileW(find, &data));
        listed = ::GetLastError() == ERROR_NO_MORE_FILES;
        ::FindClose(find);
        if (!listed) {
            files.clear();
            lockFiles = {};
        }
    }
};

// The folders of one list, each read once, by the entry's text up to its
// file name.
class FolderReads final
{
public:
    const FolderRead &of(const QString &prefix, const QString &entry)
    {
        FolderRead *read = nullptr;
        {
            const std::lock_guard lock(m_mutex);
            std::unique_ptr<FolderRead> &slot = m_reads[prefix];
            if (!slot)
                slot = std::make_unique<FolderRead>();
            read = slot.get();
        }
        std::call_once(read->read, [read, &prefix, &entry] { read->readFrom(prefix, entry); });
        return *read;
    }

private:
    struct TextHash
    {
        size_t operator()(const QString &text) const noexcept { return qHash(text); }
    };

    std::mutex m_mutex;
    std::unordered_map<QString, std::unique_ptr<FolderRead>, TextHash> m_reads;
};

// Reads up to DrawingHeadSize bytes from the file's start into the look:
// 0 or the code.
DWORD readHead(HANDLE file, EntryLook &look)
{
    DWORD got = 0;
    while (got < DrawingHeadSize) {
        DWORD n = 0;
        if (!::ReadFile(file, look.head.data() + got, DWORD(DrawingHeadSize) - got, &n, nullptr))
            return ::GetLastError();
        if (n == 0)
            break;
        got += n;
    }
    look.headSize = qint8(got);
    return 0;
}

// Where the entry's file name starts: after its last separator, or after a
// drive's colon ("C:plan.dwg" is in drive C's current folder).
qsizetype nameStartOf(const QString &entry)
{
    for (qsizetype i = entry.size() - 1; i >= 0; --i) {
        if (entry.at(i) == u'\\' || entry.at(i) == u'/' || (i == 1 && entry.at(i) == u':'))
            return i + 1;
    }
    return 0;
}

// The entry looked at by its path, as Qt does, where the listing can't
// tell.
void lookByPath(const QString &entry, EntryLook &look)
{
    const QFileInfo info(entry);
    if (!info.exists()) {
        look.kind = EntryLook::Kind::Missing;
        return;
    }
    if (!info.isFile()) {
        look.kind = EntryLook::Kind::NotAFile;
        return;
    }
    look.kind = EntryLook::Kind::File;
    QFile file(entry);
    ::SetLastError(ERROR_SUCCESS);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray head = file.read(DrawingHeadSize);
        std::copy(head.cbegin(), head.cend(), look.head.begin());
        look.headSize = qint8(head.size());
    } else {
        const DWORD code = ::GetLastError();
        look.error = code != ERROR_SUCCESS ? int(code) : ERROR_ACCESS_DENIED;
    }
    look.modified = info.lastModified().toMSecsSinceEpoch();
    look.readOnly = !info.isWritable();
}

// The plain file the listing names, through one handle; false where the
// handle's file is gone or no plain file, for lookByPath to tell.
bool lookThroughHandle(const QString &entry, const ListedFile &listed, EntryLook &look)
{
    const HANDLE file = ::CreateFileW(reinterpret_cast<const wchar_t *>(entry.utf16()), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
            return false;
        look.kind = EntryLook::Kind::File;
        look.error = int(code);
        look.modified = listed.modified;
        look.readOnly = listed.attributes & FILE_ATTRIBUTE_READONLY;
        return true;
    }
    BY_HANDLE_FILE_INFORMATION information;
    const bool plain = ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &information)
        && !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    if (plain) {
        look.kind = EntryLook::Kind::File;
        look.error = int(readHead(file, look));
        look.modified = milliseconds(information.ftLastWriteTime);
        look.readOnly = information.dwFileAttributes & FILE_ATTRIBUTE_READONLY;
    }
    ::CloseHandle(file);
    return plain;
}

class WindowsEntryLooker final : public EntryLooker
{
public:
    void look(const QStringList &entries, qsizetype first, qsizetype last, EntryLook *looks) override
    {
        // Names differ from the file only by letter case or by the form of
        // the path on Windows.
        QString key;
        LockFiles unlisted;
        QStringView lastPrefix;
        const FolderRead *read = nullptr;
        for (qsizetype row = first; row < last; ++row) {
            const QString &entry = entries.at(row);
            EntryLook &look = looks[row - first];
            look.name = QDir::cleanPath(QFileInfo(entry).absoluteFilePath()).toCaseFolded();
            const qsizetype nameStart = nameStartOf(entry);
            const QStringView prefix = QStringView(entry).first(nameStart);
            if (!read || prefix != lastPrefix) {
                read = &m_reads.of(prefix.toString(), entry);
                lastPrefix = prefix;
            }
            const auto listed = read->files.constFind(QStringView(entry).sliced(nameStart).toString().toCaseFolded());
            if (listed == read->files.cend() || !lookThroughHandle(entry, *listed, look))
                lookByPath(entry, look);
            if (look.kind != EntryLook::Kind::File)
                continue;
            look.folderRefusesNewFiles = read->refusesNewFiles;
            look.lockFile = read->listed ? read->lockFiles.besideDrawing(entry, nameStart, key)
                                         : unlisted.besideDrawing(entry);
        }
    }

private:
    FolderReads m_reads;
};

} // namespace

std::unique_ptr<EntryLooker> systemEntryLooker()
{
    return std::make_unique<WindowsEntryLooker>();
}
