#include "drawings/pathjoin.h"

#include <QDir>

QString joinPath(const QString &folder, const QString &name)
{
    QString path;
    path.reserve(folder.size() + 1 + name.size());
    path += folder;
    path += QDir::separator();
    path += name;
    return path;
}

QString folderText(const QString &path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QDir::fromNativeSeparators(path)));
}
