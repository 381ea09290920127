#include "testsupport/testfiles_win.h"

#include "testsupport/testfiles.h"

#include <QDir>

bool writeFile(const QString &path, const QByteArray &content, DWORD attributes)
{
    const QString native = QDir::toNativeSeparators(path);
    return writeFile(path, content)
        && ::SetFileAttributesW(reinterpret_cast<const wchar_t *>(native.utf16()), attributes);
}
