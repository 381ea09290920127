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

// Sets a file's modification time; false when it can't.
bool setModified(const QString &path, const QDateTime &time);
