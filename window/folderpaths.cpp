#include "window/folderpaths.h"

#include <QDir>

QString cleanedFolder(const QString &path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

bool isInsideFolder(const QString &folder, const QString &root)
{
    if (folder == root)
        return true;
    // A root such as "/" or "C:/" already ends in the separator.
    return folder.startsWith(root.endsWith(u'/') ? root : root + u'/');
}
