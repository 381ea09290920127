#include "cli/messagetext.h"

#include <QDir>
#include <QFileInfo>

QString quoted(const QString &path)
{
    return u'\'' + QDir::toNativeSeparators(path) + u'\'';
}

QString failure(const QString &what, const QString &reason, const QString &windowText)
{
    return QStringLiteral("%1: %2 (%3)").arg(what, reason, windowText);
}

QString saveFailure(const QString &fileName, int osError, const QString &text)
{
    const QFileInfo target(fileName);
    const QString reason = QFileInfo(target.absolutePath()).isDir()
        ? qt_error_string(osError)
        : QStringLiteral("folder %1 does not exist").arg(quoted(target.absolutePath()));
    return failure(QStringLiteral("cannot write %1").arg(quoted(fileName)), reason, text);
}
