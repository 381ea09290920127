#include "drawings/pathjoin.h"

#include <QDir>

#include <algorithm>

QString joinPath(const QString &folder, QStringView name)
{
    // Filled in place: a folder scan joins every drawing of the folder.
    QString path(folder.size() + 1 + name.size(), Qt::Uninitialized);
    QChar *end = std::copy(folder.cbegin(), folder.cend(), path.data());
    *end++ = QDir::separator();
    std::copy(name.cbegin(), name.cend(), end);
    return path;
}

QString folderText(const QString &path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QDir::fromNativeSeparators(path)));
}
