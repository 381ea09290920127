#include "window/applicationtitle.h"

#include <QFileInfo>

QString applicationTitle(const QString &executablePath)
{
    // The base name is the file name up to its first '.'.
    const QString stem = QFileInfo(executablePath).baseName();
    return stem.left(1).toUpper() + stem.mid(1).toLower();
}
