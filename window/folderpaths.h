#pragma once

#include <QString>

// How the browser components keep folders internally: cleaned, with '/'
// separators, so paths from the user, the volumes and the file system compare
// equal when they name the same place.
QString cleanedFolder(const QString &path);

// Whether folder is root itself or lies somewhere below it (both cleaned).
bool isInsideFolder(const QString &folder, const QString &root);
