#include "drawings/foldersearch.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <QDirIterator>
#else
#include <dirent.h>
#endif

#ifdef Q_OS_WIN

QStringList searchFolder(const QString &folder, const Wildcard &pattern)
{
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (pattern.matches(name))
            names.append(name);
    }
    return names;
}

#else

namespace {

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

} // namespace

QStringList searchFolder(const QString &folder, const Wildcard &pattern)
{
    QStringList names;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    // readdir gives the names in the file system's own order, and the match
    // needs nothing but the name, so no entry is stat'ed.
    while (const dirent *entry = ::readdir(dir)) {
        if (isDotOrDotDot(entry->d_name))
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (pattern.matches(name))
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

#endif

QStringList searchDrawings(const QString &folder)
{
    static const Wildcard scanMask(QStringLiteral("*.dwg"));
    return searchFolder(folder, scanMask);
}
