#include "drawings/drawingcheck_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <windows.h>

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

class WindowsEntryLooker final : public EntryLooker
{
public:
    EntryLook look(const QString &entry, qsizetype row) override
    {
        EntryLook look;
        const QFileInfo info(entry);
        const QString key = QDir::cleanPath(info.absoluteFilePath()).toCaseFolded();
        look.firstRow = m_firstRowOf.value(key, row);
        m_firstRowOf.insert(key, look.firstRow);
        if (!info.exists()) {
            look.kind = EntryLook::Kind::Missing;
            return look;
        }
        if (!info.isFile()) {
            look.kind = EntryLook::Kind::NotAFile;
            return look;
        }
        look.kind = EntryLook::Kind::File;
        QFile file(entry);
        ::SetLastError(ERROR_SUCCESS);
        if (file.open(QIODevice::ReadOnly)) {
            look.head = {file.read(DrawingHeadSize), 0, entry};
        } else {
            const DWORD code = ::GetLastError();
            look.head = {QByteArray(), code != ERROR_SUCCESS ? int(code) : ERROR_ACCESS_DENIED, entry};
        }
        look.modified = info.lastModified().toMSecsSinceEpoch();
        look.readOnly = !info.isWritable();
        const QString folder = QDir::toNativeSeparators(info.absolutePath());
        auto known = m_folderRefuses.constFind(folder);
        if (known == m_folderRefuses.cend())
            known = m_folderRefuses.insert(folder, refusesNewFiles(folder));
        look.folderRefusesNewFiles = *known;
        return look;
    }

private:
    // Names differ from the file only by letter case or by the form of the
    // path on Windows.
    QHash<QString, qsizetype> m_firstRowOf;
    // Lists hold a folder's drawings together; each folder is asked once.
    QHash<QString, bool> m_folderRefuses;
};

} // namespace

std::unique_ptr<EntryLooker> systemEntryLooker(qsizetype)
{
    return std::make_unique<WindowsEntryLooker>();
}
