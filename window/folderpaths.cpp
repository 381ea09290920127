#include "window/folderpaths.h"

#include "drawings/pathjoin.h"

#include <QDir>

QString cleanedFolder(const QString &path)
{
    return cleanedPath(QDir::fromNativeSeparators(path));
}

bool isInsideFolder(const QString &folder, const QString &root)
{
    if (folder == root)
        return true;
    // A root such as "/", "C:/" or "//server/share/" already ends in the
    // separator.
    return folder.startsWith(root.endsWith(u'/') ? root : root + u'/');
}
