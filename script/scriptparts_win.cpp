#include "script/scriptparts_p.h"

#include <algorithm>

#include <windows.h>

qsizetype fileNameStart(const QString &path)
{
    // "C:CISTI.scr" names a file in drive C's current folder.
    return std::max({path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'), path.lastIndexOf(u':')}) + 1;
}

int removeScriptFile(const QString &fileName)
{
    return ::DeleteFileW(reinterpret_cast<const wchar_t *>(fileName.utf16())) ? 0 : int(::GetLastError());
}
