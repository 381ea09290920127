#include "window/shortenedfolder.h"

#include <QDir>
#include <QStringList>

QString shortenedFolder(const QString &folder, int maxWidth,
                        const std::function<int(const QString &)> &textWidth)
{
    if (textWidth(folder) <= maxWidth)
        return folder;
    const QString separator = QDir::separator();
    const QString ellipsis = QStringLiteral("...");
    // parts: the volume ("" on Unix, "C:" on Windows), the folders, the last name.
    const QStringList parts = folder.split(separator);
    if (parts.size() < 3)
        return folder;
    const QString volume = parts.first();
    for (qsizetype cut = 1; cut <= parts.size() - 2; ++cut) {
        const QString candidate = volume + separator + ellipsis + separator
            + parts.mid(1 + cut).join(separator);
        if (textWidth(candidate) <= maxWidth)
            return candidate;
    }
    return ellipsis + separator + parts.last();
}
