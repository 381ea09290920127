#include "testsupport/slowmount.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <signal.h>
#include <sys/vfs.h>

using namespace Qt::StringLiterals;

namespace {

// statfs's f_type of every FUSE mount.
constexpr long FuseMagic = 0x65735546;

// Mounting takes the kernel a few milliseconds; this only guards a test
// against a mount that never comes.
constexpr int MountTimeoutMs = 20000;

QString slowfsProgram()
{
    return QStringLiteral(TARVOLIN_SLOWFS_PROGRAM);
}

} // namespace

SlowMount::SlowMount()
{
    m_fileSystem.setProcessChannelMode(QProcess::MergedChannels);
}

SlowMount::~SlowMount()
{
    if (m_fileSystem.state() == QProcess::NotRunning)
        return;
    // A call left waiting on a silent server would keep slowfs from ending.
    if (m_mounted)
        tell(SIGUSR2, "answering\n");
    // Lazy: a read still waiting in slowfs would otherwise keep the mount
    // busy. slowfs ends once the kernel lets it go.
    const QString point = m_mountPoint->path();
    if (QProcess::execute(u"fusermount3"_s, {u"-u"_s, u"-z"_s, point}) != 0)
        QProcess::execute(u"umount"_s, {u"-l"_s, point});
    if (!m_fileSystem.waitForFinished(MountTimeoutMs)) {
        m_fileSystem.kill();
        m_fileSystem.waitForFinished();
    }
}

bool SlowMount::mount(const QString &source, int delayMs, int breakAfter)
{
    m_skipReason.clear();
    if (!QFileInfo::exists(u"/dev/fuse"_s)) {
        m_skipReason = u"no /dev/fuse here: FUSE file systems can't be mounted"_s;
        return false;
    }
    if (slowfsProgram().isEmpty() || !QFileInfo(slowfsProgram()).isExecutable()) {
        m_skipReason = u"slowfs was not built (fuse3 not found when configuring)"_s;
        return false;
    }
    m_mountPoint = std::make_unique<QTemporaryDir>();
    if (!m_mountPoint->isValid()) {
        m_skipReason = u"no temporary folder for the mount point"_s;
        return false;
    }
    m_state = std::make_unique<QTemporaryDir>();
    if (!m_state->isValid()) {
        m_skipReason = u"no temporary folder for the call counts"_s;
        return false;
    }
    QStringList arguments{u"--counts"_s, m_state->filePath(u"calls"_s)};
    if (m_callDelayMs > 0)
        arguments << u"--call-delay"_s << QString::number(m_callDelayMs);
    arguments << source << m_mountPoint->path() << QString::number(delayMs);
    if (breakAfter >= 0)
        arguments.append(QString::number(breakAfter));
    m_fileSystem.start(slowfsProgram(), arguments);
    const QDeadlineTimer deadline(MountTimeoutMs);
    while (!isMounted()) {
        if (m_fileSystem.state() == QProcess::NotRunning || deadline.hasExpired()) {
            m_fileSystem.kill();
            m_fileSystem.waitForFinished();
            m_skipReason = u"slowfs could not mount: "_s
                + QString::fromLocal8Bit(m_fileSystem.readAll()).trimmed();
            return false;
        }
        QThread::msleep(5);
    }
    m_mounted = true;
    return true;
}

void SlowMount::stopAnswering()
{
    tell(SIGUSR1, "silent\n");
}

void SlowMount::answerAgain()
{
    tell(SIGUSR2, "answering\n");
}

void SlowMount::tell(int signal, const QByteArray &line)
{
    if (!m_mounted)
        qFatal("slowfs is not mounted");
    m_fileSystem.readAll();
    ::kill(pid_t(m_fileSystem.processId()), signal);
    QByteArray said;
    const QDeadlineTimer deadline(MountTimeoutMs);
    while (!said.contains(line)) {
        if (deadline.hasExpired() || !m_fileSystem.waitForReadyRead(int(deadline.remainingTime())))
            qFatal("slowfs did not take the signal: %s", said.constData());
        said += m_fileSystem.readAll();
    }
}

QString SlowMount::mountPoint() const
{
    return m_mounted ? m_mountPoint->path() : QString();
}

SlowMount::Calls SlowMount::calls() const
{
    if (!m_mounted)
        return {};
    // slowfs keeps the counts in its order of Calls' members, each a
    // 64-bit number of this machine's byte order.
    QFile file(m_state->filePath(u"calls"_s));
    std::array<quint64, 6> counts{};
    if (!file.open(QIODevice::ReadOnly)
        || file.read(reinterpret_cast<char *>(counts.data()), qint64(sizeof counts)) != qint64(sizeof counts))
        qFatal("slowfs keeps no call counts in %s", qPrintable(file.fileName()));
    return {counts[0], counts[1], counts[2], counts[3], counts[4], counts[5]};
}

QString SlowMount::skipReason() const
{
    return m_skipReason;
}

bool SlowMount::isMounted() const
{
    struct statfs status;
    return ::statfs(QFile::encodeName(m_mountPoint->path()).constData(), &status) == 0
        && status.f_type == FuseMagic;
}
