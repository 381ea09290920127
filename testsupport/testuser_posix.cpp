#include "testsupport/testuser.h"

#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// As build.sh adds them.
constexpr char Name[] = "tarvolin-tester";
constexpr char PeerName[] = "tarvolin-peer";

constexpr const char *Guards[] = { "/proc/sys/fs/protected_symlinks", "/proc/sys/fs/protected_fifos",
                                   "/proc/sys/fs/protected_regular" };

std::optional<UserIds> systemUser(const char *name)
{
    const passwd *user = ::geteuid() == 0 ? ::getpwnam(name) : nullptr;
    if (!user)
        return std::nullopt;
    return UserIds{ user->pw_uid, user->pw_gid };
}

QByteArray setting(const char *path)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

bool setSetting(const char *path, const QByteArray &value)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::WriteOnly) && file.write(value + '\n') == value.size() + 1 && file.flush();
}

} // namespace

std::optional<UserIds> testUser()
{
    return systemUser(Name);
}

std::optional<UserIds> peerUser()
{
    return systemUser(PeerName);
}

KernelGuardsLock::KernelGuardsLock()
    : m_fd(::open("/tmp/tarvolin-tests-kernel-guards.lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600))
{
    if (m_fd >= 0)
        ::flock(m_fd, LOCK_EX);
}

KernelGuardsLock::~KernelGuardsLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

KernelGuardsOff::KernelGuardsOff()
{
    m_set = true;
    for (const char *path : Guards) {
        m_previous.append(setting(path));
        const QByteArray &previous = m_previous.constLast();
        // Written only where it must change: a value put back is one this
        // test changed.
        m_set = m_set && !previous.isEmpty() && (previous == "0" || setSetting(path, "0")) && setting(path) == "0";
    }
}

KernelGuardsOff::~KernelGuardsOff()
{
    for (qsizetype i = 0; i < m_previous.size(); ++i) {
        if (!m_previous.at(i).isEmpty() && m_previous.at(i) != "0")
            setSetting(Guards[i], m_previous.at(i));
    }
}

QString KernelGuardsOff::skipReason()
{
    return u"the kernel's guards for sticky folders (fs.protected_*) can't be switched off here: that takes "
           "root and a writable /proc/sys"_s;
}

QStringList asTestUser()
{
    const std::optional<UserIds> user = testUser();
    if (!user || QStandardPaths::findExecutable(u"setpriv"_s).isEmpty())
        return {};
    return { u"setpriv"_s, u"--reuid=%1"_s.arg(user->uid), u"--regid=%1"_s.arg(user->gid), u"--clear-groups"_s,
             u"--"_s };
}

QString testUserSkipReason(const char *need)
{
    return QString::fromUtf8(need) + u" and the test users; ./build.sh test adds the users "_s
        + QString::fromLatin1(Name) + u" and "_s + QString::fromLatin1(PeerName);
}
