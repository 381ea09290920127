#include "window/browsablevolumes.h"

#include "window/folderpaths.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool isDeviceNode(const QByteArray &device)
{
    return device.startsWith("/dev/");
}

bool isSystemMount(const MountedVolume &mount)
{
    for (const QString &place : {u"/proc"_s, u"/sys"_s, u"/dev"_s})
        if (isInsideFolder(mount.rootPath, place))
            return true;
    return isInsideFolder(mount.rootPath, u"/run"_s) && !isDeviceNode(mount.device);
}

bool isSnapImage(const MountedVolume &mount)
{
    return isInsideFolder(mount.rootPath, u"/snap"_s);
}

} // namespace

QStringList browsableVolumes(QList<MountedVolume> mounts, const NameOrder &order)
{
    // Shortest root first, so that of several mounts of one device the one
    // nearest the top of the tree is met first and kept.
    std::stable_sort(mounts.begin(), mounts.end(),
                     [](const MountedVolume &a, const MountedVolume &b) {
                         return a.rootPath.size() < b.rootPath.size();
                     });
    QStringList roots;
    QSet<QByteArray> devices;
    for (const MountedVolume &mount : std::as_const(mounts)) {
        if (isSystemMount(mount) || isSnapImage(mount) || roots.contains(mount.rootPath))
            continue;
        if (isDeviceNode(mount.device)) {
            if (devices.contains(mount.device))
                continue;
            devices.insert(mount.device);
        }
        roots.append(mount.rootPath);
    }
    return order.sorted(roots);
}
