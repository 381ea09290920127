#include "drawings/pathjoin.h"

#include <QDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool isSeparator(QChar c, PathStyle style)
{
    return c == u'/' || (style == PathStyle::Windows && c == u'\\');
}

bool isDriveLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Where the path's name part that starts at from ends (the next separator
// or the end).
qsizetype nameEnd(QStringView path, qsizetype from, PathStyle style)
{
    while (from < path.size() && !isSeparator(path[from], style))
        ++from;
    return from;
}

} // namespace

QString joinPath(const QString &folder, QStringView name)
{
    // Filled in place: a folder scan joins every drawing of the folder.
    QString path(folder.size() + 1 + name.size(), Qt::Uninitialized);
    QChar *end = std::copy(folder.cbegin(), folder.cend(), path.data());
    *end++ = QDir::separator();
    std::copy(name.cbegin(), name.cend(), end);
    return path;
}

qsizetype pathRootLength(QStringView path, PathStyle style)
{
    if (style == PathStyle::Posix)
        return path.startsWith(u'/') ? 1 : 0;
    if (path.size() >= 3 && isDriveLetter(path[0]) && path[1] == u':' && isSeparator(path[2], style))
        return 3;
    if (path.size() < 2 || !isSeparator(path[0], style) || !isSeparator(path[1], style))
        return 0;
    const qsizetype serverEnd = nameEnd(path, 2, style);
    if (serverEnd == 2 || serverEnd == path.size())
        return 0;
    const qsizetype shareEnd = nameEnd(path, serverEnd + 1, style);
    if (shareEnd == serverEnd + 1)
        return 0;
    return std::min(shareEnd + 1, path.size());
}

QString cleanedPath(const QString &path, PathStyle style)
{
    if (style == PathStyle::Posix) {
        // Linux takes any run of leading slashes as one; Qt on Windows would
        // keep two as the start of a share.
        qsizetype extra = 0;
        while (extra + 1 < path.size() && path[extra] == u'/' && path[extra + 1] == u'/')
            ++extra;
        return QDir::cleanPath(path.sliced(extra));
    }
    QString slashed = path;
    slashed.replace(u'\\', u'/');
    const qsizetype rootLength = pathRootLength(slashed, style);
    if (rootLength == 0)
        return QDir::cleanPath(slashed);
    // The rest is cleaned as if it hung below "/", by the same rule on
    // every system (a leading "//" would be a share to Qt on Windows); what
    // would climb above it stays at the root.
    qsizetype restStart = rootLength;
    while (restStart < slashed.size() && slashed[restStart] == u'/')
        ++restStart;
    QString rest = QDir::cleanPath(u'/' + slashed.sliced(restStart));
    while (rest == "/.."_L1 || rest.startsWith("/../"_L1))
        rest.remove(0, 3);
    QString root = slashed.first(rootLength);
    if (!root.endsWith(u'/'))
        root += u'/';
    return rest.size() <= 1 ? root : root + rest.sliced(1);
}

QString folderText(const QString &path)
{
    return QDir::toNativeSeparators(cleanedPath(QDir::fromNativeSeparators(path)));
}
