#include "script/outputtarget.h"

#include "drawings/dwgversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

constexpr qsizetype TagSize = 6;

QString comparable(const QString &path)
{
    return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
}

// The first bytes of the regular file at path; none for anything else.
QByteArray headOf(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {};
#ifdef Q_OS_WIN
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(TagSize) : QByteArray();
#else
    // A FIFO swapped in since the look must not hold the program.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray head(TagSize, '\0');
    const ssize_t got = ::read(fd, head.data(), size_t(TagSize));
    ::close(fd);
    head.resize(got > 0 ? qsizetype(got) : 0);
    return head;
#endif
}

} // namespace

std::optional<OutputRefusal> outputRefusal(const QString &target, const QStringList &drawings)
{
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity Case = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity Case = Qt::CaseSensitive;
#endif
    const QString output = comparable(target);
    // Only a drawing of the same file name can be the same path: the others
    // cost no cleaning, as a list may hold a million.
    const QString name = output.mid(output.lastIndexOf(u'/') + 1);
    for (qsizetype row = 0; row < drawings.size(); ++row) {
        const QString &drawing = drawings.at(row);
        if (!drawing.endsWith(name, Case))
            continue;
        if (comparable(drawing).compare(output, Case) == 0)
            return OutputRefusal{OutputRefusal::Reason::ListedDrawing, row};
    }
    if (DwgVersion::fromHead(headOf(target)))
        return OutputRefusal{OutputRefusal::Reason::DrawingFile, -1};
    return std::nullopt;
}
