#pragma once

#include <QByteArray>
#include <QList>

// Folder entries as the file system holds them, bytes and all, read with
// readdir and no decoding: what the tests compare the window's work against.
// Without "." and "..", in readdir's order.
QList<QByteArray> rawNames(const QByteArray &folder);

// Creates an empty file or a folder under a name given as raw bytes.
bool createRawFile(const QByteArray &path);
bool createRawFolder(const QByteArray &path);

// Removes path and everything below it, whatever bytes the names hold.
void removeRawTree(const QByteArray &path);
