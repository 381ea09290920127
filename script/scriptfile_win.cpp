#include "script/scriptfile_p.h"

// Written on Win32 calls rather than with QSaveFile, for the reasons the
// POSIX save (scriptfile_posix.cpp) gives: the exact code of the step that
// failed, devices written in place, a read-only target refused, the
// replaced script's hidden and system attributes kept, and a script rewritten
// in place where its folder takes no new file.

#include "script/handleoutputdevice.h"

#include <algorithm>
#include <optional>

#include <windows.h>

namespace {

// The longest name one folder entry may have on NTFS and FAT alike.
constexpr qsizetype MaxNameLength = 255;

// Every function below returns ERROR_SUCCESS or the Win32 code the user is
// shown.

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

DWORD writeAll(HANDLE handle, const ContentWriter &write)
{
    HandleOutputDevice device(handle);
    device.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return write(&device) ? ERROR_SUCCESS : DWORD(device.lastError());
}

DWORD closeChecked(HANDLE handle, DWORD error)
{
    if (!::CloseHandle(handle) && error == ERROR_SUCCESS)
        return ::GetLastError();
    return error;
}

// A file server may refuse the content only when it is flushed (a full
// quota, a lost connection).
DWORD writeAndFlush(HANDLE handle, const ContentWriter &write)
{
    if (const DWORD error = writeAll(handle, write))
        return error;
    return ::FlushFileBuffers(handle) ? ERROR_SUCCESS : ::GetLastError();
}

// Whether the user may open the existing fileName for access: ERROR_SUCCESS,
// or why not. Every kind of sharing is granted, so a program that holds the
// file fails this only where it shares less (ERROR_SHARING_VIOLATION).
DWORD mayOpen(const QString &fileName, DWORD access)
{
    const HANDLE probe = ::CreateFileW(wide(fileName), access,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    ::CloseHandle(probe);
    return ERROR_SUCCESS;
}

// Consoles, pipes and the NUL device can't be replaced by a new file; they
// take the script as any program's output would.
bool isDevice(const QString &fileName)
{
    // No access asked: this only looks at what the name is.
    const HANDLE handle = ::CreateFileW(wide(fileName), 0,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const DWORD type = ::GetFileType(handle);
    ::CloseHandle(handle);
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}

DWORD writeInPlace(const QString &fileName, const ContentWriter &write)
{
    const HANDLE handle = ::CreateFileW(wide(fileName), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    return closeChecked(handle, writeAll(handle, write));
}

// The new file is created beside the target so that the final replace stays
// on one volume, under a name short enough to be valid when the target's own
// name is already near the limit.
DWORD createTemporary(const QString &target, DWORD attributes, QString &temporary, HANDLE &handle)
{
    const qsizetype split = std::max({ target.lastIndexOf(u'\\'), target.lastIndexOf(u'/'),
                                       target.lastIndexOf(u':') });
    const QString folder = target.left(split + 1);
    // '~', '.', six digits and '~' are added to the name.
    const QString name = target.mid(split + 1).left(MaxNameLength - 9);
    return DWORD(createUnderFreshName(
        [&](const QByteArray &suffix) {
            temporary = folder + u'~' + name + u'.' + QString::fromLatin1(suffix) + u'~';
            handle = ::CreateFileW(wide(temporary), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   attributes, nullptr);
            if (handle != INVALID_HANDLE_VALUE)
                return int(ERROR_SUCCESS);
            const DWORD error = ::GetLastError();
            // Either code says that some entry has the name already.
            return int(error == ERROR_ALREADY_EXISTS ? ERROR_FILE_EXISTS : error);
        },
        ERROR_FILE_EXISTS));
}

// The script the folder won't let us replace is truncated and written
// through its own name, keeping its attributes and security; what that gives
// up (a failure halfway leaves a partial file) is said in the header.
DWORD rewriteInPlace(const QString &target, const ContentWriter &write)
{
    const HANDLE handle = ::CreateFileW(wide(target), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        TRUNCATE_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    return closeChecked(handle, writeAndFlush(handle, write));
}

// ReplaceFileW gives the new file the replaced one's security and creation
// time, as an edit in place would have kept them.
DWORD moveIntoPlace(const QString &temporary, const QString &target, bool replacing)
{
    if (replacing) {
        if (::ReplaceFileW(wide(target), wide(temporary), nullptr,
                           REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
            return ERROR_SUCCESS;
        const DWORD error = ::GetLastError();
        // Here the old file is gone already and only the rename failed: the
        // new one is moved in its place below rather than lost.
        if (error != ERROR_UNABLE_TO_MOVE_REPLACEMENT)
            return error;
    }
    if (::MoveFileExW(wide(temporary), wide(target),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return ERROR_SUCCESS;
    return ::GetLastError();
}

// replaced: the attributes of the file being replaced, or none for a new one;
// mayDelete: whether the user may delete it, as replacing it takes.
DWORD replaceFile(const QString &target, std::optional<DWORD> replaced, bool mayDelete,
                  const ContentWriter &write)
{
    // A hidden or system script stays so; a new one gets what any new file
    // gets.
    constexpr DWORD Kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE
        | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD attributes = replaced ? (*replaced & Kept) : 0;
    QString temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    if (const DWORD error = createTemporary(target, attributes ? attributes : FILE_ATTRIBUTE_NORMAL,
                                            temporary, handle)) {
        // The code of a folder whose access list refuses "create files" to
        // this user. Only that one: a write-protected medium
        // (ERROR_WRITE_PROTECT) refuses the target's own write as well, and
        // the probe in save() asked for it already; a full disk, a name taken
        // a hundred times or a lost share would fail a rewrite too.
        if (replaced && error == ERROR_ACCESS_DENIED)
            return rewriteInPlace(target, write);
        return error;
    }
    // The folder takes new files, so the script must be replaced as a whole,
    // which its access list forbids: refused as before, nothing left behind.
    if (!mayDelete) {
        ::CloseHandle(handle);
        ::DeleteFileW(wide(temporary));
        return ERROR_ACCESS_DENIED;
    }
    DWORD error = closeChecked(handle, writeAndFlush(handle, write));
    if (error == ERROR_SUCCESS)
        error = moveIntoPlace(temporary, target, replaced.has_value());
    if (error != ERROR_SUCCESS)
        ::DeleteFileW(wide(temporary));
    return error;
}

DWORD save(const QString &fileName, const ContentWriter &write)
{
    if (fileName.isEmpty())
        return ERROR_FILE_NOT_FOUND;
    if (isDevice(fileName))
        return writeInPlace(fileName, write);
    const DWORD attributes = ::GetFileAttributesW(wide(fileName));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Only a missing file is the one to create; a missing folder or a
        // malformed name is final.
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND)
            return error;
        return replaceFile(fileName, std::nullopt, true, write);
    }
    // Refused before anything is written: a read-only script stays as it
    // was and no temporary file is left behind.
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
        return ERROR_ACCESS_DENIED;
    // A script that another program holds open (the CAD application running
    // it) can't be replaced; asking first leaves nothing behind, where a
    // failed ReplaceFileW may leave a file of its own.
    const DWORD replaceable = mayOpen(fileName, GENERIC_WRITE | DELETE);
    if (replaceable == ERROR_SUCCESS)
        return replaceFile(fileName, attributes, true, write);
    // A file server's project folder often grants the right to write its
    // files but not to delete them: such a script can still be rewritten in
    // place where the folder takes no new file.
    if (replaceable == ERROR_ACCESS_DENIED && mayOpen(fileName, GENERIC_WRITE) == ERROR_SUCCESS)
        return replaceFile(fileName, attributes, false, write);
    return replaceable;
}

} // namespace

int saveFile(const QString &fileName, const ContentWriter &write)
{
    return int(save(fileName, write));
}

int writeStandardOutput(const ContentWriter &write)
{
    // The handle itself, not the C run time's stdout, which in text mode
    // would turn every LF of the CR LF line ends into CR LF again.
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == INVALID_HANDLE_VALUE || out == nullptr)
        return ERROR_INVALID_HANDLE;
    return int(writeAll(out, write));
}
