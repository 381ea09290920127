#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// Writes content to path as writeFile does, then gives the file exactly the
// permission bits mode (chmod's, so the umask doesn't change them); false
// when it can't.
[[nodiscard]] bool writeFile(const QString &path, const QByteArray &content, mode_t mode);

// Sets or clears the immutable attribute of a file or folder; false where
// the file system or the process can't.
bool setImmutable(const QString &path, bool on);
