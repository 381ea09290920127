#pragma once

#include <QByteArray>
#include <QString>

#include <windows.h>

// Writes content to path as writeFile does, then gives the file exactly the
// attributes (FILE_ATTRIBUTE_HIDDEN, ...); false when it can't.
[[nodiscard]] bool writeFile(const QString &path, const QByteArray &content, DWORD attributes);
