#include "testsupport/testfiles.h"

#include "script/scriptwriter.h"

#include <QBuffer>
#include <QFile>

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

bool setModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}
