#include "testsupport/testuser.h"

#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// As build.sh adds it.
constexpr char Name[] = "tarvolin-tester";

} // namespace

std::optional<UserIds> testUser()
{
    const passwd *user = ::geteuid() == 0 ? ::getpwnam(Name) : nullptr;
    if (!user)
        return std::nullopt;
    return UserIds{ user->pw_uid, user->pw_gid };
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
    return QString::fromUtf8(need) + u" and the test user; ./build.sh test adds the user "_s
        + QString::fromLatin1(Name);
}
