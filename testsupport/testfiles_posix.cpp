#include "testsupport/testfiles_posix.h"

#include "testsupport/testfiles.h"

#include <QFile>

#include <sys/stat.h>

bool writeFile(const QString &path, const QByteArray &content, mode_t mode)
{
    return writeFile(path, content) && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}
