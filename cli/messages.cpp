#include "cli/messages.h"

#include "script/visibletext.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>

#include <cerrno>

int writeBytes(const QByteArray &bytes, std::FILE *stream)
{
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) != size_t(bytes.size())
        || std::fflush(stream) != 0)
        return errno != 0 ? errno : EIO;
    return 0;
}

int writeOut(const QString &text, std::FILE *stream)
{
    return writeBytes(text.toLocal8Bit(), stream);
}

void reportLine(const QString &text)
{
    writeOut(visibleText(text) + u'\n', stderr);
}

void report(const QString &text)
{
    reportLine(QStringLiteral("tarvolin-script: ") + text);
}

QString quoted(const QString &path)
{
    return u'\'' + QDir::toNativeSeparators(path) + u'\'';
}

QString failure(const QString &what, const QString &reason, const QString &windowText)
{
    return QStringLiteral("%1: %2 (%3)").arg(what, reason, windowText);
}

QString saveFailure(const QString &fileName, int osError, const QString &windowText)
{
    const QFileInfo target(fileName);
    const QString reason = QFileInfo(target.absolutePath()).isDir()
        ? qt_error_string(osError)
        : QStringLiteral("folder %1 does not exist").arg(quoted(target.absolutePath()));
    return failure(QStringLiteral("cannot write %1").arg(quoted(fileName)), reason, windowText);
}

QString counted(qsizetype count, const QString &noun)
{
    return QStringLiteral("%1 %2%3").arg(count).arg(noun, count == 1 ? QString() : QStringLiteral("s"));
}
