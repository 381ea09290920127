#include "drawings/foldersearch_p.h"

#include "drawings/pathjoin.h"

#include <QDir>

#include <windows.h>

namespace {

bool isDotOrDotDot(const wchar_t *name)
{
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// An entry as the search finds it: the search reports each entry's
// attributes, so kind() costs nothing.
class FoundEntry final : public FolderEntry
{
public:
    FoundEntry(QStringView name, DWORD attributes)
        : FolderEntry(name, (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0)
        , m_attributes(attributes)
    {}

    EntryKind kind() const override
    {
        // A link or junction to a folder carries the folder attribute itself.
        if (m_attributes & FILE_ATTRIBUTE_DIRECTORY)
            return EntryKind::Folder;
        return m_attributes & FILE_ATTRIBUTE_DEVICE ? EntryKind::Other : EntryKind::File;
    }

private:
    DWORD m_attributes;
};

// visit(entry) for every entry but "." and "..", in the order the file
// system returns them, hidden and system ones too. The result is the Win32
// code of why the folder could not be read, or of a FindNextFileW that
// failed after the entries handed over so far (a share gone away midway),
// or 0: only ERROR_NO_MORE_FILES ends a read whole.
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
            visit(QString::fromWCharArray(entry.cFileName), entry.dwFileAttributes);
    } while (::FindNextFileW(search, &entry));
    const DWORD error = ::GetLastError();
    ::FindClose(search);
    return error == ERROR_NO_MORE_FILES ? 0 : int(error);
}

} // namespace

int forEachEntry(const QString &folder, const std::function<void(const FolderEntry &entry)> &visit)
{
    return forEachFound(folder, [&visit](const QString &name, DWORD attributes) {
        visit(FoundEntry(name, attributes));
    });
}

bool isMissingFolderError(int osError)
{
    // ERROR_DIRECTORY: a file stands where the folder was; Wine says
    // ERROR_INVALID_NAME for that. A folder the browser showed has a valid
    // name, so the code means nothing else here.
    return osError == ERROR_FILE_NOT_FOUND || osError == ERROR_PATH_NOT_FOUND
        || osError == ERROR_DIRECTORY || osError == ERROR_INVALID_NAME;
}

int readTreeFolder(const TreeFolder &folder, bool, const TreeFolderVisitor &visitor)
{
    return forEachFound(folder.path, [&](const QString &name, DWORD attributes) {
        // Links and junctions are reparse points: not followed, so there are
        // no loops and no drawing twice.
        std::optional<TreeFolder> subFolder;
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            subFolder = TreeFolder{joinPath(folder.path, name), QByteArray()};
        visitor.entry(name, std::move(subFolder));
    });
}
