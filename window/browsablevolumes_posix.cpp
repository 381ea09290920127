#include "window/browsablevolumes.h"

#include "window/folderpaths.h"

#include <QFile>
#include <QStorageInfo>

#include <mntent.h>

#include <cstdio>

QList<MountedVolume> mountTable()
{
    // The table alone: QStorageInfo::mountedVolumes() asks each file system
    // for its figures, and one on a server that has gone never answers.
    QList<MountedVolume> mounts;
    FILE *table = setmntent("/proc/self/mounts", "r");
    if (!table)
        return mounts;
    mntent entry;
    char buffer[4096];
    while (getmntent_r(table, &entry, buffer, sizeof buffer))
        mounts.append({cleanedFolder(QFile::decodeName(entry.mnt_dir)), QByteArray(entry.mnt_fsname)});
    endmntent(table);
    return mounts;
}

QString volumeRootOf(const QString &folder)
{
    return cleanedFolder(QStorageInfo(folder).rootPath());
}
