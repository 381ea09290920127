#pragma once

#include "drawings/nameorder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One mounted file system as the system lists it.
struct MountedVolume
{
    QString rootPath;   // cleaned, '/' separators
    QByteArray device;  // "/dev/sda1", "tmpfs", "server:/export", ...; on Windows the drive's type
};

// The system's volumes, read from what costs no look at any of them: the
// mount table on Linux, the drive letters and their types on Windows
// (mapped network drives included). Nothing here waits for a server that
// has gone; whether a volume answers is for the caller to find out.
QList<MountedVolume> mountTable();

// The root of the volume that holds folder (cleaned, '/' separators): its
// mount point on Linux, its drive or share ("C:/", "//server/share/") on
// Windows.
QString volumeRootOf(const QString &folder);

// The roots of the mounts a user browses for drawings, in order. Left out:
// the kernel's and the session's own file systems mounted at or below /proc,
// /sys, /dev and /run (a disk that the desktop mounts below /run, such as
// /run/media/USER/STICK, stays); snap packages' images below /snap; and
// every further mount of a device node already listed, of which the one
// nearest the top of the tree stays (a bind mount or a second subvolume adds
// no drive of its own). Drive letters never match any of these.
QStringList browsableVolumes(QList<MountedVolume> mounts, const NameOrder &order);
