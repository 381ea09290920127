#include "testsupport/testfiles.h"

#include "script/scriptwriter.h"
#include "testsupport/lists.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QByteArray scriptOf(const QStringList &entries)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeScript(entries, &buffer);
    return buffer.data();
}

QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly)
        && file.write(content) == content.size() && file.flush();
}

bool writeFileOfSize(const QString &path, qint64 size)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) && file.resize(size);
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QStringList drawingsIn(const QString &folder)
{
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("*.dwg")},
                               QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Unsorted);
    return joined(QDir::toNativeSeparators(folder), names);
}

bool setModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}
