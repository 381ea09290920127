#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The bytes the writer gives for entries: what a saved script must equal.
QByteArray scriptOf(const QStringList &entries);

// A file's bytes, or none when it can't be read (a missing file reads as
// empty, like one that was never written).
QByteArray fileContent(const QString &path);

// Writes content to path (replacing what it held), making its folder first;
// false when it can't.
[[nodiscard]] bool writeFile(const QString &path, const QByteArray &content);

// Makes path a file of size bytes, its folder first, without writing them
// (a sparse file where the file system has them, so large sizes are cheap);
// false when it can't.
[[nodiscard]] bool writeFileOfSize(const QString &path, qint64 size);

// Every entry of a folder by name, hidden and system ones too: a left-over
// temporary file shows.
QStringList entriesOf(const QString &folder);

// The drawings a change of folder or a folder PATH must give: every entry of
// folder whose name ends in ".dwg" in any letter case, hidden ones and
// folders too, in the order the file system gives them, each joined to the
// folder's native text.
QStringList drawingsIn(const QString &folder);

// Sets a file's modification time; false when it can't.
bool setModified(const QString &path, const QDateTime &time);
