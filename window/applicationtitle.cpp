#include "window/applicationtitle.h"

#include <QFileInfo>

QString applicationTitle(const QString &executablePath)
{
    const QString fileName = QFileInfo(executablePath).fileName();
    const QString stem = fileName.left(fileName.indexOf(u'.'));
    return stem.left(1).toUpper() + stem.mid(1).toLower();
}
