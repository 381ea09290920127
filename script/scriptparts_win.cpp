#include "script/scriptparts_p.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <windows.h>

qsizetype fileNameStart(const QString &path)
{
    // "C:CISTI.scr" names a file in drive C's current folder.
    return std::max({path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'), path.lastIndexOf(u':')}) + 1;
}

namespace {

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

} // namespace

PartLook lookAtPart(const QString &fileName, const std::function<bool(const QByteArray &)> &isScript, bool remove,
                    int &osError)
{
    osError = 0;
    // Opened for deleting through the same handle it is read by, and as the
    // link itself where it is one: what is removed is what was read.
    const HANDLE file = ::CreateFileW(wide(fileName), GENERIC_READ | DELETE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return PartLook::Nothing;
        osError = int(error);
        return PartLook::NotAScript;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER size{};
    bool ours = ::GetFileInformationByHandle(file, &info)
        && (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0
        && ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileSizeEx(file, &size) && size.QuadPart <= MaxPartBytes;
    if (ours) {
        QByteArray content(qsizetype(size.QuadPart), '\0');
        DWORD got = 0;
        ours = (content.isEmpty() || ::ReadFile(file, content.data(), DWORD(content.size()), &got, nullptr))
            && got == DWORD(content.size()) && isScript(content);
    }
    if (ours && remove) {
        FILE_DISPOSITION_INFO disposition{TRUE};
        if (!::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition))
            osError = int(::GetLastError());
    }
    ::CloseHandle(file);
    return ours ? PartLook::Script : PartLook::NotAScript;
}

PartSetLock::PartSetLock(const QString &target)
{
    // Shared with no one and gone with the handle, even when the program is
    // killed.
    const HANDLE lock = ::CreateFileW(wide(partSetLockName(target)), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (lock == INVALID_HANDLE_VALUE) {
        m_busy = ::GetLastError() == ERROR_SHARING_VIOLATION;
        return;
    }
    m_handle = reinterpret_cast<qintptr>(lock);
}

PartSetLock::~PartSetLock()
{
    if (m_handle != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}
