#include "script/ioerror.h"
#include "script/scriptfile.h"
#include "script/scriptwriter.h"
#include "testsupport/permissionbits.h"
#include "testsupport/testfiles.h"
#include "testsupport/testfiles_posix.h"
#include "testsupport/testuser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QStringList Drawings { u"/srv/výkresy/A 1.dwg"_s, u"//root.dwg"_s };

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

// Where the link a save is given lies, and whose it is.
enum class Place {
    Own,
    OthersLinkInStickyFolder,
    OwnLinkInOthersStickyFolder,
    OwnersLinkInStickyFolder,
    OthersLinkInOpenFolder,
};

// While alive, the kernel's own rule for links in sticky folders
// (fs.protected_symlinks) is on where the test may switch it on; the
// setting is put back afterwards.
class KernelLinkRule final
{
public:
    KernelLinkRule()
    {
        m_previous = setting();
        if (m_previous == "0")
            m_set = write("1");
    }
    ~KernelLinkRule()
    {
        if (m_set)
            write(m_previous);
    }
    KernelLinkRule(const KernelLinkRule &) = delete;
    KernelLinkRule &operator=(const KernelLinkRule &) = delete;

    bool isOn() const { return setting() == "1"; }

private:
    static constexpr const char *Setting = "/proc/sys/fs/protected_symlinks";
    static QByteArray setting()
    {
        QFile file(QString::fromLatin1(Setting));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
    }
    static bool write(const QByteArray &value)
    {
        QFile file(QString::fromLatin1(Setting));
        return file.open(QIODevice::WriteOnly) && file.write(value + '\n') == value.size() + 1;
    }

    // Other tests switch these settings too, each under this lock.
    KernelGuardsLock m_lock;
    QByteArray m_previous;
    bool m_set = false;
};

// Whether a shell's "echo x > path" gets through: what the kernel allows.
bool shellCanWriteThrough(const QString &path)
{
    QProcess shell;
    shell.start(u"sh"_s, {u"-c"_s, u"echo x > \"$1\""_s, u"sh"_s, path});
    return shell.waitForFinished() && shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
}

mode_t modeOf(const QString &path)
{
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

// Why a folder takes no new file.
enum class Refusal {
    // No write bit: the usual project folder on a file server.
    NoWriteBit,
    // chattr +i, which holds root too, and fails the creation with EPERM.
    Immutable,
};

// What the script of a folder that takes no new file is, before the save.
enum class Existing {
    Writable,
    ReadOnly,
    OthersOwnerOnly,
    Missing,
    // A link beside it, named by the save, leads to the writable script.
    WritableThroughLink,
};

// Sets the umask for one test and puts the old one back.
class UmaskScope
{
public:
    explicit UmaskScope(mode_t mask) : m_previous(::umask(mask)) { }
    ~UmaskScope() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

} // namespace

class tst_ScriptFile final : public QObject
{
    Q_OBJECT

private slots:
    void errorTexts_data();
    void errorTexts();
    void fullStop_data();
    void fullStop();

    void newFileGetsUmaskPermissions_data();
    void newFileGetsUmaskPermissions();
    void replacedFileKeepsPermissions();
    void symbolicLinkNamesTheFileToWrite_data();
    void symbolicLinkNamesTheFileToWrite();
    void failureKeepsTarget_data();
    void failureKeepsTarget();
    void fileSizeLimitKeepsOldContent();
    void fifoIsWrittenInPlace();
    void readerLeavingFifoIsAnError();
    void interruptedSaveLeavesNoTemporaryFile_data();
    void interruptedSaveLeavesNoTemporaryFile();
    void folderTakingNoNewFile_data();
    void folderTakingNoNewFile();
};

void tst_ScriptFile::errorTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    QTest::newRow("ENOENT") << ENOENT << u"File not found"_s;
    QTest::newRow("ENOTDIR") << ENOTDIR << u"File not found"_s;
    QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << u"Invalid filename"_s;
    QTest::newRow("EINVAL") << EINVAL << u"Invalid filename"_s;
    QTest::newRow("EMFILE") << EMFILE << u"Too many open files"_s;
    QTest::newRow("ENFILE") << ENFILE << u"Too many open files"_s;
    QTest::newRow("EACCES") << EACCES << u"File access denied"_s;
    QTest::newRow("EPERM") << EPERM << u"File access denied"_s;
    QTest::newRow("EROFS") << EROFS << u"File access denied"_s;
    QTest::newRow("EISDIR") << EISDIR << u"File access denied"_s;
    QTest::newRow("ENOSPC") << ENOSPC << u"I/O error %1"_s.arg(ENOSPC);
    QTest::newRow("EFBIG") << EFBIG << u"I/O error %1"_s.arg(EFBIG);
    QTest::newRow("EIO") << EIO << u"I/O error %1"_s.arg(EIO);
}

void tst_ScriptFile::errorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(ioErrorText(code), text);
}

void tst_ScriptFile::fullStop_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("letter") << u"File access denied"_s << u"File access denied."_s;
    QTest::newRow("digit") << u"I/O error 28"_s << u"I/O error 28."_s;
    QTest::newRow("full stop") << u"Done."_s << u"Done."_s;
    QTest::newRow("exclamation mark") << u"Stop!"_s << u"Stop!"_s;
    QTest::newRow("closing parenthesis") << u"(x)"_s << u"(x)"_s;
    QTest::newRow("empty") << QString() << QString();
}

void tst_ScriptFile::fullStop()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(withFullStop(text), shown);
}

void tst_ScriptFile::newFileGetsUmaskPermissions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("umask");

    QTest::newRow("umask 022") << u"CISTI.scr"_s << 022;
    QTest::newRow("umask 077, no extension") << u"cisti"_s << 077;
    // The temporary name must not outgrow the longest name the target has.
    QTest::newRow("longest name") << QString(255, u'n') << 022;
}

void tst_ScriptFile::newFileGetsUmaskPermissions()
{
    QFETCH(QString, name);
    QFETCH(int, umask);

    QTemporaryDir dir;
    const QString target = dir.filePath(name);
    {
        const UmaskScope scope { mode_t(umask) };
        const OsResult<> saved = saveScript(target, Drawings);
        QCOMPARE(saved.error(), 0);
        QCOMPARE(saved.path(), target);
    }
    QCOMPARE(contentOf(target), scriptOf(Drawings));
    QCOMPARE(modeOf(target), mode_t(0666 & ~umask));
    QCOMPARE(entriesOf(dir.path()), QStringList { name });
}

void tst_ScriptFile::replacedFileKeepsPermissions()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"CISTI.scr"_s);
    QVERIFY(writeFile(target, "old script", 0640));

    QCOMPARE(saveScript(target, Drawings).error(), 0);
    QCOMPARE(contentOf(target), scriptOf(Drawings));
    QCOMPARE(modeOf(target), mode_t(0640));
    QCOMPARE(entriesOf(dir.path()), QStringList { u"CISTI.scr"_s });
}

void tst_ScriptFile::symbolicLinkNamesTheFileToWrite_data()
{
    QTest::addColumn<QString>("linkText");
    QTest::addColumn<bool>("targetExists");

    QTest::addColumn<Place>("place");
    QTest::addColumn<bool>("followed");

    QTest::newRow("relative link") << u"../real/CISTI.scr"_s << true << Place::Own << true;
    QTest::newRow("absolute link") << u"<dir>/real/CISTI.scr"_s << true << Place::Own << true;
    QTest::newRow("dangling link") << u"../real/CISTI.scr"_s << false << Place::Own << true;
    // A sticky folder open to all, as /tmp: a link planted there by another
    // user must not lead a save into the victim's own files.
    QTest::newRow("another user's link in a sticky folder")
        << u"<dir>/real/CISTI.scr"_s << true << Place::OthersLinkInStickyFolder << false;
    QTest::newRow("another user's dangling link in a sticky folder")
        << u"<dir>/real/CISTI.scr"_s << false << Place::OthersLinkInStickyFolder << false;
    QTest::newRow("own link in another user's sticky folder")
        << u"<dir>/real/CISTI.scr"_s << true << Place::OwnLinkInOthersStickyFolder << true;
    QTest::newRow("the sticky folder's owner's link")
        << u"<dir>/real/CISTI.scr"_s << true << Place::OwnersLinkInStickyFolder << true;
    QTest::newRow("another user's link in a folder that is not sticky")
        << u"<dir>/real/CISTI.scr"_s << true << Place::OthersLinkInOpenFolder << true;
}

void tst_ScriptFile::symbolicLinkNamesTheFileToWrite()
{
    QFETCH(QString, linkText);
    QFETCH(bool, targetExists);

    QFETCH(Place, place);
    QFETCH(bool, followed);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"real"_s));
    QVERIFY(QDir(dir.path()).mkdir(u"shared"_s));
    const QString real = dir.filePath(u"real/CISTI.scr"_s);
    if (targetExists)
        QVERIFY(writeFile(real, "old script", 0600));
    const QString link = dir.filePath(u"shared/link.scr"_s);
    QCOMPARE(::symlink(QFile::encodeName(linkText.replace(u"<dir>"_s, dir.path())).constData(),
                       QFile::encodeName(link).constData()),
             0);
    if (place != Place::Own) {
        // Only root can give a link and a folder to another user: the test user.
        const std::optional<UserIds> tester = testUser();
        if (!tester)
            QSKIP(qPrintable(testUserSkipReason("planting another user's link takes root")));
        const uid_t other = tester->uid;
        const QByteArray shared = QFile::encodeName(dir.filePath(u"shared"_s));
        const bool sticky = place != Place::OthersLinkInOpenFolder;
        QCOMPARE(::chmod(shared.constData(), sticky ? 01777 : 0777), 0);
        const bool othersFolder =
            place == Place::OwnLinkInOthersStickyFolder || place == Place::OwnersLinkInStickyFolder;
        const bool othersLink = place != Place::OwnLinkInOthersStickyFolder;
        QCOMPARE(::chown(shared.constData(), othersFolder ? other : ::geteuid(), uid_t(-1)), 0);
        QCOMPARE(::lchown(QFile::encodeName(link).constData(), othersLink ? other : ::geteuid(), uid_t(-1)), 0);
        // The kernel, asked to open through the link, must agree.
        const KernelLinkRule rule;
        if (rule.isOn())
            QCOMPARE(shellCanWriteThrough(link), followed);
        if (targetExists)
            QVERIFY(writeFile(real, "old script", 0600));
        else
            QFile::remove(real);
    }

    if (!followed) {
        const OsResult<> saved = saveScript(link, Drawings);
        QCOMPARE(saved.error(), EACCES);
        // The name the user gave, not where the link leads.
        QCOMPARE(saved.path(), link);
        QCOMPARE(contentOf(real), targetExists ? QByteArray("old script") : QByteArray("<unreadable>"));
        QCOMPARE(entriesOf(dir.filePath(u"real"_s)), targetExists ? QStringList{u"CISTI.scr"_s} : QStringList());
        QCOMPARE(entriesOf(dir.filePath(u"shared"_s)), QStringList{u"link.scr"_s});
        return;
    }
    QCOMPARE(saveScript(link, Drawings).error(), 0);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(contentOf(real), scriptOf(Drawings));
    if (targetExists)
        QCOMPARE(modeOf(real), mode_t(0600));
    QCOMPARE(entriesOf(dir.filePath(u"real"_s)), QStringList { u"CISTI.scr"_s });
}

void tst_ScriptFile::failureKeepsTarget_data()
{
    QTest::addColumn<QString>("target");
    // The code of the step that failed, each with its own text for the user
    // (errorTexts).
    QTest::addColumn<int>("error");

    // Root passes access() checks; the write bits must count all the same.
    QTest::newRow("read-only file") << u"<dir>/CISTI.scr"_s << EACCES;
    QTest::newRow("missing folder") << u"<dir>/missing/CISTI.scr"_s << ENOENT;
    QTest::newRow("folder") << u"<dir>"_s << EISDIR;
    QTest::newRow("full device") << u"/dev/full"_s << ENOSPC;
}

void tst_ScriptFile::failureKeepsTarget()
{
    QFETCH(QString, target);
    QFETCH(int, error);

    QTemporaryDir dir;
    const QString existing = dir.filePath(u"CISTI.scr"_s);
    QVERIFY(writeFile(existing, "old script", 0444));

    target.replace(u"<dir>"_s, dir.path());
    const OsResult<> saved = saveScript(target, Drawings);
    QCOMPARE(saved.error(), error);
    QCOMPARE(saved.path(), target);
    QCOMPARE(contentOf(existing), QByteArray("old script"));
    QCOMPARE(modeOf(existing), mode_t(0444));
    QCOMPARE(entriesOf(dir.path()), QStringList { u"CISTI.scr"_s });
}

void tst_ScriptFile::fileSizeLimitKeepsOldContent()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"CISTI.scr"_s);
    QVERIFY(writeFile(target, "old script", 0644));

    rlimit previous {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 50;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Without SIGXFSZ ignored, the limit would end this test process here.
    const OsResult<> saved = saveScript(target, Drawings);
    ::setrlimit(RLIMIT_FSIZE, &previous);

    QCOMPARE(saved.error(), EFBIG);
    QCOMPARE(contentOf(target), QByteArray("old script"));
    QCOMPARE(entriesOf(dir.path()), QStringList { u"CISTI.scr"_s });
}

void tst_ScriptFile::fifoIsWrittenInPlace()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(u"CISTI.scr"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    QByteArray received;
    std::thread reader([&] {
        QFile file(fifo);
        if (file.open(QIODevice::ReadOnly))
            received = file.readAll();
    });
    const OsResult<> saved = saveScript(fifo, Drawings);
    reader.join();

    QCOMPARE(saved.error(), 0);
    QCOMPARE(received, scriptOf(Drawings));
    QVERIFY(!QFileInfo(fifo).isFile());
    QCOMPARE(entriesOf(dir.path()), QStringList { u"CISTI.scr"_s });
}

void tst_ScriptFile::readerLeavingFifoIsAnError()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(u"CISTI.scr"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // More than a pipe holds, so the write meets the closed end for sure.
    QStringList entries;
    for (int i = 0; i < 2000; ++i)
        entries << u"/srv/drawings/%1.dwg"_s.arg(i);

    std::thread reader([&] {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY);
        if (fd >= 0)
            ::close(fd);
    });
    // Without SIGPIPE held off, this would end the test process.
    const OsResult<> saved = saveScript(fifo, entries);
    reader.join();

    QCOMPARE(saved.error(), EPIPE);
}

void tst_ScriptFile::interruptedSaveLeavesNoTemporaryFile_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("ignored");

    QTest::newRow("Ctrl+C") << SIGINT << false;
    QTest::newRow("kill") << SIGTERM << false;
    QTest::newRow("terminal closed") << SIGHUP << false;
    QTest::newRow("terminal closed under nohup") << SIGHUP << true;
}

void tst_ScriptFile::interruptedSaveLeavesNoTemporaryFile()
{
    QFETCH(int, signal);
    QFETCH(bool, ignored);

    QTemporaryDir dir;
    const QString target = dir.filePath(u"CISTI.scr"_s);
    QVERIFY(writeFile(target, "old script", 0644));

    // The save runs in a child that the signal reaches halfway through
    // writing, while the temporary file is there.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        std::signal(signal, ignored ? SIG_IGN : SIG_DFL);
        const OsResult<> saved = saveContent(target, [signal](QIODevice *device) {
            const bool first = device->write(QByteArray(4096, 'a')) == 4096;
            ::raise(signal);
            return first && device->write("end") == 3;
        });
        ::_exit(saved.ok() ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);

    QCOMPARE(entriesOf(dir.path()), QStringList{u"CISTI.scr"_s});
    if (ignored) {
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(contentOf(target), QByteArray(4096, 'a') + "end");
    } else {
        // Ended by the signal itself, as without the clean-up.
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), signal);
        QCOMPARE(contentOf(target), QByteArray("old script"));
    }
}

void tst_ScriptFile::folderTakingNoNewFile_data()
{
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<Existing>("existing");
    // A file-size limit, to fail the save halfway; 0 for none.
    QTest::addColumn<int>("sizeLimit");
    QTest::addColumn<int>("error");

    // A project folder on a file server: its scripts may be changed, but no
    // file may be added, so no temporary file either.
    QTest::newRow("writable script is rewritten") << Refusal::NoWriteBit << Existing::Writable << 0 << 0;
    QTest::newRow("link to a writable script")
        << Refusal::NoWriteBit << Existing::WritableThroughLink << 0 << 0;
    // The script itself refuses: the same code as anywhere, nothing changed.
    QTest::newRow("read-only script") << Refusal::NoWriteBit << Existing::ReadOnly << 0 << EACCES;
    QTest::newRow("another user's script, writable by its owner only")
        << Refusal::NoWriteBit << Existing::OthersOwnerOnly << 0 << EACCES;
    // No file to write in place: the folder's refusal stands.
    QTest::newRow("no script yet") << Refusal::NoWriteBit << Existing::Missing << 0 << EACCES;
    // Reported as a failure: the script is left part written.
    QTest::newRow("file-size limit halfway") << Refusal::NoWriteBit << Existing::Writable << 50 << EFBIG;
    QTest::newRow("immutable folder, writable script") << Refusal::Immutable << Existing::Writable << 0 << 0;
    QTest::newRow("immutable folder, no script yet") << Refusal::Immutable << Existing::Missing << 0 << EPERM;
}

void tst_ScriptFile::folderTakingNoNewFile()
{
    QFETCH(Refusal, refusal);
    QFETCH(Existing, existing);
    QFETCH(int, sizeLimit);
    QFETCH(int, error);

    QTemporaryDir dir;
    const QString folder = dir.filePath(u"projekt"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString script = folder + u"/CISTI.scr"_s;
    // Longer than the new script: what is not truncated shows at its end.
    const QByteArray old(4096, 'o');
    const mode_t mode = existing == Existing::ReadOnly ? 0444 : existing == Existing::OthersOwnerOnly ? 0600 : 0640;
    if (existing != Existing::Missing)
        QVERIFY(writeFile(script, old, mode));
    QString target = script;
    QStringList entries{u"CISTI.scr"_s};
    if (existing == Existing::WritableThroughLink) {
        target = folder + u"/link.scr"_s;
        QCOMPARE(::symlink("CISTI.scr", QFile::encodeName(target).constData()), 0);
        entries.append(u"link.scr"_s);
    }
    if (existing == Existing::Missing)
        entries.clear();
    if (existing == Existing::OthersOwnerOnly) {
        const std::optional<UserIds> tester = testUser();
        if (!tester)
            QSKIP(qPrintable(testUserSkipReason("giving a script to another user takes root")));
        QCOMPARE(::chown(QFile::encodeName(script).constData(), tester->uid, gid_t(-1)), 0);
    }
    if (refusal == Refusal::Immutable && !setImmutable(folder, true))
        QSKIP("the immutable attribute takes CAP_LINUX_IMMUTABLE and a file system that has it");
    if (refusal == Refusal::NoWriteBit)
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    const auto restore = qScopeGuard([&folder] {
        setImmutable(folder, false);
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    });

    OsResult<> saved;
    {
        const PermissionBits bits;
        if (refusal == Refusal::NoWriteBit && !bits.apply())
            QSKIP("can't hold root to permission bits here");
        rlimit previous{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &previous), 0);
        rlimit limited = previous;
        if (sizeLimit > 0)
            limited.rlim_cur = rlim_t(sizeLimit);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        saved = saveScript(target, Drawings);
        ::setrlimit(RLIMIT_FSIZE, &previous);
    }

    QCOMPARE(saved.error(), error);
    QCOMPARE(saved.path(), target);
    QCOMPARE(entriesOf(folder), entries);
    if (existing == Existing::Missing)
        return;
    // Still the same file, with what it had.
    QCOMPARE(modeOf(script), mode);
    const QByteArray content = contentOf(script);
    if (error == 0)
        QCOMPARE(content, scriptOf(Drawings));
    else if (sizeLimit > 0)
        QCOMPARE(content, scriptOf(Drawings).left(sizeLimit));
    else
        QCOMPARE(content, old);
}

QTEST_GUILESS_MAIN(tst_ScriptFile)
#include "tst_scriptfile.moc"
