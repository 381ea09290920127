#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include <sys/types.h>

// The system user "./build.sh test" adds for the tests, tarvolin-tester:
// tests that run as root run as it what a user without root meets (a
// folder they can't read, one that takes no new file), and give it what
// must belong to a user other than the test's own (a planted link). A user
// of the tests' own, so none of them lends files to a user the system keeps
// for something else. A second one, tarvolin-peer, is the other user for a
// test that runs as tarvolin-tester: what a stranger plants in a folder open
// to all. POSIX.

// A user's ids, as chown and setpriv take them.
struct UserIds
{
    uid_t uid = 0;
    gid_t gid = 0;
};

// The test user's ids, where the test may give the user files and take its
// ids: only root may. None when the test is not root or the system has no
// such user.
std::optional<UserIds> testUser();

// The second test user's ids, on testUser()'s terms.
std::optional<UserIds> peerUser();

// The command that runs the program and arguments following it as the test
// user, with its own group and no other: "setpriv --reuid=UID --regid=GID
// --clear-groups --". Empty where that can't be had: no testUser(), or no
// setpriv.
QStringList asTestUser();

// While alive, the kernel's own guards for sticky folders open to all
// (fs.protected_symlinks, protected_fifos, protected_regular) are off, as in
// a container or a chroot, so a test sees what the program itself refuses;
// the settings are put back afterwards. isSet() is false where they can't
// be switched (not root, a read-only /proc/sys): a test then skips, saying
// so with skipReason(), or tests the program's own rule where the kernel's
// would hide it.
// Tests that change these settings run in parallel: each holds
// KernelGuardsLock while it has them changed, so none puts back a value
// another one set for a moment.
class KernelGuardsLock final
{
public:
    KernelGuardsLock();
    ~KernelGuardsLock();
    KernelGuardsLock(const KernelGuardsLock &) = delete;
    KernelGuardsLock &operator=(const KernelGuardsLock &) = delete;

private:
    int m_fd = -1;
};

class KernelGuardsOff final
{
public:
    KernelGuardsOff();
    ~KernelGuardsOff();
    KernelGuardsOff(const KernelGuardsOff &) = delete;
    KernelGuardsOff &operator=(const KernelGuardsOff &) = delete;

    bool isSet() const { return m_set; }
    static QString skipReason();

private:
    KernelGuardsLock m_lock;
    QList<QByteArray> m_previous;
    bool m_set = false;
};

// A test's reason to skip for want of the test user, for
// QSKIP(qPrintable(...)): need says what the test takes besides ("running
// the tool as another user takes root"), and the reason ends with how to
// get the user.
QString testUserSkipReason(const char *need);
