#include "script/scriptparts_p.h"

#include <QFile>

#include <cerrno>

#include <unistd.h>

qsizetype fileNameStart(const QString &path)
{
    return path.lastIndexOf(u'/') + 1;
}

int removeScriptFile(const QString &fileName)
{
    return ::unlink(QFile::encodeName(fileName).constData()) == 0 ? 0 : errno;
}
