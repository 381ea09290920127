#include "testsupport/privatemounts.h"

#include <QByteArray>
#include <QFile>

#include <sched.h>
#include <sys/mount.h>

namespace {

bool s_entered = false;

} // namespace

bool PrivateMounts::enter()
{
    // Private propagation, or a mount made here would show up in the
    // namespace we came from.
    s_entered = ::unshare(CLONE_NEWNS) == 0
        && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return s_entered;
}

bool PrivateMounts::mountTmpfs(const QString &folder, qint64 bytes)
{
    if (!s_entered)
        return false;
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    return ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs",
                   MS_NOSUID | MS_NODEV, options.constData())
        == 0;
}

bool PrivateMounts::bindMount(const QString &from, const QString &onto)
{
    if (!s_entered)
        return false;
    return ::mount(QFile::encodeName(from).constData(), QFile::encodeName(onto).constData(), nullptr,
                   MS_BIND, nullptr)
        == 0;
}

void PrivateMounts::unmount(const QString &folder)
{
    ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
}
