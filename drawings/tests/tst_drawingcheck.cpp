#include "drawings/drawingcheck.h"
#include "drawings/dwgversion.h"
#include "testsupport/permissionbits.h"
#include "testsupport/problemnames.h"
#include "testsupport/slowmount.h"
#include "testsupport/testfiles.h"
#include "testsupport/testfiles_posix.h"
#include "testsupport/testuser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <initializer_list>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using Problem = DrawingCheck::Problem;

// Each finding as "row problem detail", so a table row reads like the report.
QStringList described(const DrawingCheck &check, const QString &folder)
{
    QStringList lines;
    for (const DrawingCheck::Finding &finding : check.findings()) {
        QString line = QString::number(finding.row) + u' ' + nameOf(finding.problem);
        if (finding.problem == Problem::InUse)
            line += u' ' + QString(finding.lock.path).replace(folder, u"@"_s);
        if (finding.problem == Problem::ListedTwice)
            line += u" of "_s + QString::number(finding.firstRow);
        if (finding.problem == Problem::Unreadable)
            line += u" errno "_s + QString::number(finding.read.error());
        lines.append(line);
    }
    return lines;
}

const QByteArray Drawing = QByteArray("AC1027") + QByteArray(200, '\x01');

timespec accessTime(const QString &path)
{
    struct stat status{};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        qFatal("can't stat %s", qPrintable(path));
    return status.st_atim;
}

// Sets the access time a day before the last change, where every mount
// option short of noatime ("relatime", "strictatime") has the next read
// update it.
void backdateAccess(const QString &path)
{
    struct stat status{};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    const timespec times[2] = {{status.st_mtim.tv_sec - 86400, 0}, {0, UTIME_OMIT}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

bool operator==(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

class tst_DrawingCheck final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void eachEntryOnItsOwn_data();
    void eachEntryOnItsOwn();
    void relativeEntries();
    void fileOfAnotherOwner();
    void accessTimesLeftAlone();
    void sameFileListedTwice();
    void findingsByRowThenProblem();
    void longListInParts();
    void newerThanTheCadRelease_data();
    void newerThanTheCadRelease();
    void pathTooLongForTheCadApplication_data();
    void pathTooLongForTheCadApplication();
    void oneLookPerDrawingOnAServer_data();
    void oneLookPerDrawingOnAServer();

private:
    QTemporaryDir m_dir;
    QString m_folder;
};

void tst_DrawingCheck::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_folder = m_dir.path();
    const auto at = [this](const QString &name) { return m_folder + u'/' + name; };
    QVERIFY(writeFile(at(u"ok.dwg"_s), Drawing));
    QVERIFY(writeFile(at(u"six.dwg"_s), "AC1032"));
    QVERIFY(writeFile(at(u"r14.dwg"_s), "AC1014 and more"));
    QVERIFY(writeFile(at(u"r2.dwg"_s), "AC1.50"));
    QVERIFY(writeFile(at(u"r1-4.dwg"_s), QByteArray("AC1.40") + QByteArray(26, '\0')));
    QVERIFY(writeFile(at(u"r1-2.dwg"_s), QByteArray("AC1.2\0", 6) + QByteArray(26, '\x01')));
    QVERIFY(writeFile(at(u"y.dwg"_s), "hello world\n"));
    QVERIFY(writeFile(at(u"empty.dwg"_s), ""));
    QVERIFY(writeFile(at(u"five.dwg"_s), "AC103"));
    QVERIFY(writeFile(at(u"zeros.dwg"_s), QByteArray(4096, '\0')));
    QVERIFY(writeFile(at(u"lower.dwg"_s), "ac1032"));
    QVERIFY(writeFile(at(u"r1-2-text.dwg"_s), "AC1.2 and some text"));
    QVERIFY(writeFile(at(u"beta.dwg"_s), "AC1013 of a development build"));
    QVERIFY(writeFile(at(u"say \"hi\".dwg"_s), Drawing));
    QVERIFY(writeFile(at(u"line\nbreak.dwg"_s), Drawing));
    // Folders that take no new file, whoever asks ("nowrite"), or only
    // others, not their owner ("otherswrite").
    QVERIFY(QDir(m_folder).mkdir(u"nowrite"_s));
    QVERIFY(writeFile(at(u"nowrite/in.dwg"_s), Drawing));
    QVERIFY(writeFile(at(u"nowrite/say \"all\".dwg"_s), "", 0444));
    QVERIFY(writeFile(at(u"nowrite/say \"all\".dwl"_s), ""));
    QCOMPARE(::chmod(QFile::encodeName(at(u"nowrite"_s)).constData(), 0555), 0);
    QVERIFY(QDir(m_folder).mkdir(u"otherswrite"_s));
    QVERIFY(writeFile(at(u"otherswrite/in.dwg"_s), Drawing));
    QCOMPARE(::chmod(QFile::encodeName(at(u"otherswrite"_s)).constData(), 0577), 0);
    QVERIFY(writeFile(at(u"locked.dwg"_s), Drawing));
    QVERIFY(writeFile(at(u"locked.dwl"_s), "user@host"));
    QVERIFY(writeFile(at(u"locked2.dwg"_s), Drawing));
    QVERIFY(writeFile(at(u"locked2.dwl2"_s), "<lock/>"));
    QVERIFY(writeFile(at(u"PLAN.DWG"_s), Drawing));
    QVERIFY(writeFile(at(u"PLAN.dwl"_s), ""));
    QVERIFY(writeFile(at(u"a.dwg.dwl"_s), ""));
    QVERIFY(writeFile(at(u"a.dwg"_s), Drawing));
    QVERIFY(writeFile(at(u"ro.dwg"_s), Drawing, 0444));
    QVERIFY(writeFile(at(u"everything.dwg"_s), "plain text", 0444));
    QVERIFY(writeFile(at(u"everything.dwl"_s), ""));
    QVERIFY(writeFile(at(u"noaccess.dwg"_s), Drawing, 0));
    QVERIFY(QDir(m_folder).mkdir(u"x.dwg"_s));
    QVERIFY(QDir(m_folder).mkdir(u"closed"_s));
    QVERIFY(writeFile(at(u"closed/in.dwg"_s), Drawing));
    QCOMPARE(::chmod(QFile::encodeName(at(u"closed"_s)).constData(), 0), 0);
    // Lock files in another letter case than their drawings'.
    QVERIFY(QDir(m_folder).mkdir(u"case"_s));
    for (const auto &[drawing, lockFiles] : std::initializer_list<std::pair<QString, QStringList>>{
             {u"Plan.dwg"_s, {u"plan.DWL"_s}},
             {u"x.dwg"_s, {u"X.DWL2"_s}},
             {u"Číslo.dwg"_s, {u"čÍSLO.DwL"_s}},
             {u"\U00010400.dwg"_s, {u"\U00010428.dwl"_s}},
             {u"Both.dwg"_s, {u"BOTH.DWL"_s, u"Both.dwl"_s, u"both.dwl"_s}},
             {u"Řez.dwg"_s, {u"REZ.DWL"_s, u"rez.dwl"_s}},
         }) {
        QVERIFY(writeFile(at(u"case/"_s + drawing), Drawing));
        for (const QString &lockFile : lockFiles)
            QVERIFY(writeFile(at(u"case/"_s + lockFile), ""));
    }
    // Searched, never listed: the lock file is only found as spelt.
    QVERIFY(QDir(m_folder).mkdir(u"searchonly"_s));
    QVERIFY(writeFile(at(u"searchonly/in.dwg"_s), Drawing));
    QVERIFY(writeFile(at(u"searchonly/in.dwl"_s), ""));
    QCOMPARE(::chmod(QFile::encodeName(at(u"searchonly"_s)).constData(), 0111), 0);
    QCOMPARE(::mkfifo(QFile::encodeName(at(u"fifo.dwg"_s)).constData(), 0644), 0);
    QVERIFY(QFile::link(at(u"nowhere.dwg"_s), at(u"dangling.dwg"_s)));
}

void tst_DrawingCheck::cleanupTestCase()
{
    // Or the temporary folder can't be removed.
    ::chmod(QFile::encodeName(m_folder + u"/closed"_s).constData(), 0700);
    ::chmod(QFile::encodeName(m_folder + u"/searchonly"_s).constData(), 0700);
    ::chmod(QFile::encodeName(m_folder + u"/nowrite"_s).constData(), 0700);
    ::chmod(QFile::encodeName(m_folder + u"/otherswrite"_s).constData(), 0700);
}

void tst_DrawingCheck::eachEntryOnItsOwn_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("findings");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("heldToPermissions");

    QTest::newRow("a drawing") << u"ok.dwg"_s << QStringList() << u"AC1027"_s << false;
    QTest::newRow("six bytes of AC1032") << u"six.dwg"_s << QStringList() << u"AC1032"_s << false;
    QTest::newRow("older tag") << u"r14.dwg"_s << QStringList() << u"AC1014"_s << false;
    QTest::newRow("R2.0's dotted tag") << u"r2.dwg"_s << QStringList() << u"AC1.50"_s << false;
    QTest::newRow("R1.4's dotted tag") << u"r1-4.dwg"_s << QStringList() << u"AC1.40"_s << false;
    QTest::newRow("R1.2's five-letter tag") << u"r1-2.dwg"_s << QStringList() << u"AC1.2"_s << false;
    QTest::newRow("missing") << u"gone.dwg"_s << QStringList{u"0 missing"_s} << QString() << false;
    QTest::newRow("empty entry") << QString() << QStringList{u"0 missing"_s} << QString() << false;
    QTest::newRow("link to nothing") << u"dangling.dwg"_s << QStringList{u"0 missing"_s} << QString() << false;
    QTest::newRow("below a file") << u"ok.dwg/inner.dwg"_s << QStringList{u"0 missing"_s} << QString() << false;
    QTest::newRow("folder named x.dwg") << u"x.dwg"_s << QStringList{u"0 not a file"_s} << QString() << false;
    QTest::newRow("folder named x.dwg, a separator after it")
        << u"x.dwg/"_s << QStringList{u"0 not a file"_s} << QString() << false;
    // Opened for reading, a FIFO would block the check until a writer came.
    QTest::newRow("FIFO") << u"fifo.dwg"_s << QStringList{u"0 not a file"_s} << QString() << false;
    QTest::newRow("text file y.dwg") << u"y.dwg"_s << QStringList{u"0 not a drawing"_s} << QString() << false;
    // What a crash during a save leaves.
    QTest::newRow("empty file") << u"empty.dwg"_s << QStringList{u"0 damaged"_s} << QString() << false;
    QTest::newRow("five bytes of a tag") << u"five.dwg"_s << QStringList{u"0 damaged"_s} << QString() << false;
    QTest::newRow("zero bytes only") << u"zeros.dwg"_s << QStringList{u"0 damaged"_s} << QString() << false;
    QTest::newRow("tag in lower case") << u"lower.dwg"_s << QStringList{u"0 not a drawing"_s} << QString() << false;
    QTest::newRow("five-letter tag, then text")
        << u"r1-2-text.dwg"_s << QStringList{u"0 not a drawing"_s} << QString() << false;
    QTest::newRow("development build's tag")
        << u"beta.dwg"_s << QStringList{u"0 not a drawing"_s} << QString() << false;
    // The save refuses the whole list for one such name.
    QTest::newRow("double quote in the name")
        << u"say \"hi\".dwg"_s << QStringList{u"0 not in script"_s} << u"AC1027"_s << false;
    QTest::newRow("line break in the name")
        << u"line\nbreak.dwg"_s << QStringList{u"0 not in script"_s} << u"AC1027"_s << false;
    // The system would look up only the part before the NUL, another file.
    QTest::newRow("NUL in the name")
        << u"ok.dwg\0.dwg"_s << QStringList{u"0 not in script"_s, u"0 missing"_s} << QString() << false;
    QTest::newRow("double quote in a missing name")
        << u"gone \"x\".dwg"_s << QStringList{u"0 not in script"_s, u"0 missing"_s} << QString() << false;
    // The CAD application's save writes beside the drawing; no write bit
    // stops it even when root runs it.
    QTest::newRow("folder without write bits")
        << u"nowrite/in.dwg"_s << QStringList{u"0 folder read-only"_s} << u"AC1027"_s << false;
    QTest::newRow("folder writable by others only")
        << u"otherswrite/in.dwg"_s << QStringList{u"0 folder read-only"_s} << u"AC1027"_s << true;
    QTest::newRow("five findings, in order")
        << u"nowrite/say \"all\".dwg"_s
        << QStringList{u"0 not in script"_s, u"0 damaged"_s, u"0 in use @/nowrite/say \"all\".dwl"_s,
                       u"0 read-only"_s, u"0 folder read-only"_s}
        << QString() << false;
    QTest::newRow("lock file .dwl") << u"locked.dwg"_s << QStringList{u"0 in use @/locked.dwl"_s}
                                    << u"AC1027"_s << false;
    QTest::newRow("lock file .dwl2") << u"locked2.dwg"_s << QStringList{u"0 in use @/locked2.dwl2"_s}
                                     << u"AC1027"_s << false;
    QTest::newRow("upper-case name, lock file") << u"PLAN.DWG"_s << QStringList{u"0 in use @/PLAN.dwl"_s}
                                                << u"AC1027"_s << false;
    // Windows and SMB shares take these for the drawing's own lock files; the
    // finding names the file that is there.
    QTest::newRow("lock file .dwl, whole name in another case")
        << u"case/Plan.dwg"_s << QStringList{u"0 in use @/case/plan.DWL"_s} << u"AC1027"_s << false;
    QTest::newRow("lock file .dwl2, whole name in another case")
        << u"case/x.dwg"_s << QStringList{u"0 in use @/case/X.DWL2"_s} << u"AC1027"_s << false;
    QTest::newRow("Czech name in another case")
        << u"case/Číslo.dwg"_s << QStringList{u"0 in use @/case/čÍSLO.DwL"_s} << u"AC1027"_s << false;
    QTest::newRow("name beyond 16 bits in another case")
        << u"case/\U00010400.dwg"_s << QStringList{u"0 in use @/case/\U00010428.dwl"_s} << u"AC1027"_s << false;
    QTest::newRow("several spellings, the drawing's own named")
        << u"case/Both.dwg"_s << QStringList{u"0 in use @/case/Both.dwl"_s} << u"AC1027"_s << false;
    // Letter case aside, "Ř" is no "R".
    QTest::newRow("lock of another letter") << u"case/Řez.dwg"_s << QStringList() << u"AC1027"_s << false;
    QTest::newRow("folder can't be listed, lock file as spelt")
        << u"searchonly/in.dwg"_s << QStringList{u"0 in use @/searchonly/in.dwl"_s, u"0 folder read-only"_s}
        << u"AC1027"_s << true;
    // "a.dwg.dwl" would lock a drawing named "a.dwg.dwg".
    QTest::newRow("lock of another name") << u"a.dwg"_s << QStringList() << u"AC1027"_s << false;
    // No write bit stops the CAD application's save even when root runs it.
    QTest::newRow("read-only") << u"ro.dwg"_s << QStringList{u"0 read-only"_s} << u"AC1027"_s << false;
    QTest::newRow("three findings, in order")
        << u"everything.dwg"_s
        << QStringList{u"0 not a drawing"_s, u"0 in use @/everything.dwl"_s, u"0 read-only"_s} << QString()
        << false;
    // Reading this attribute of the kernel's (a page's worth, by its size)
    // fails whoever reads it.
    QTest::newRow("read fails") << u"/sys/devices/software/power/autosuspend_delay_ms"_s
                                << QStringList{u"0 unreadable errno %1"_s.arg(EIO)} << QString() << false;
    // The files of /proc say they are empty and are read no further, as a
    // read of some (kmsg) takes their bytes from their real reader; reading
    // /proc/self/mem would fail. /proc/self takes no new file either.
    QTest::newRow("a file of /proc, not read") << u"/proc/self/mem"_s
                                               << QStringList{u"0 damaged"_s, u"0 folder read-only"_s}
                                               << QString() << false;
    QTest::newRow("no read permission")
        << u"noaccess.dwg"_s << QStringList{u"0 unreadable errno %1"_s.arg(EACCES), u"0 read-only"_s}
        << QString() << true;
    QTest::newRow("folder can't be searched")
        << u"closed/in.dwg"_s << QStringList{u"0 unreadable errno %1"_s.arg(EACCES)} << QString() << true;
}

void tst_DrawingCheck::eachEntryOnItsOwn()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, findings);
    QFETCH(QString, tag);
    QFETCH(bool, heldToPermissions);

    const QString path = entry.isEmpty() || entry.startsWith(u'/') ? entry : m_folder + u'/' + entry;
    std::optional<PermissionBits> bits;
    if (heldToPermissions) {
        bits.emplace();
        if (!bits->apply())
            QSKIP("can't hold root to permission bits here");
    }
    if (path.startsWith(u"/sys/"_s) && !QFileInfo::exists(path))
        QSKIP("no such attribute of the kernel's here");
    const DrawingCheck check = DrawingCheck::run({path});
    bits.reset();
    QStringList found = described(check, m_folder);
    // Whether /sys takes a new file is the container's business.
    if (path.startsWith(u"/sys/"_s))
        found.removeAll(u"0 folder read-only"_s);
    QCOMPARE(found, findings);
    QCOMPARE(check.versions().size(), 1);
    QCOMPARE(check.versions().first() ? check.versions().first()->tag() : QString(), tag);
}

void tst_DrawingCheck::relativeEntries()
{
    // The current folder is read for the lock files of names without one.
    const QString caller = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_folder + u"/case"_s));
    const DrawingCheck check = DrawingCheck::run({u"Plan.dwg"_s, u"x.dwg"_s, u"./x.dwg"_s});
    QVERIFY(QDir::setCurrent(caller));
    QCOMPARE(described(check, m_folder),
             (QStringList{u"0 in use plan.DWL"_s, u"1 in use X.DWL2"_s, u"2 in use ./X.DWL2"_s,
                          u"2 listed twice of 1"_s}));
}

// The file is still read where it can't be read without touching its access
// time: the system refuses that for another owner's file.
void tst_DrawingCheck::fileOfAnotherOwner()
{
    const QString path = m_folder + u"/theirs.dwg"_s;
    QVERIFY(writeFile(path, Drawing, 0666));
    const std::optional<UserIds> tester = testUser();
    if (!tester)
        QSKIP(qPrintable(testUserSkipReason("giving a file to another owner takes root")));
    if (::chown(QFile::encodeName(path).constData(), tester->uid, tester->gid) != 0)
        QSKIP("only root can give a file to another owner");
    DrawingCheck check;
    {
        const PermissionBits bits;
        if (!bits.apply())
            QSKIP("can't hold root to file ownership here");
        check = DrawingCheck::run({path});
    }
    QCOMPARE(described(check, m_folder), QStringList());
    QCOMPARE(check.versions().first()->tag(), u"AC1027"_s);
}

void tst_DrawingCheck::accessTimesLeftAlone()
{
    QVERIFY(QDir(m_folder).mkpath(u"atime/probe"_s));
    const QString probe = m_folder + u"/atime/probe/probe.dwg"_s;
    QVERIFY(writeFile(probe, Drawing));
    backdateAccess(probe);
    backdateAccess(QFileInfo(probe).path());
    // Where not even a plain read and listing change them, there is nothing
    // to see.
    const timespec probeBefore = accessTime(probe);
    const timespec probeFolderBefore = accessTime(QFileInfo(probe).path());
    {
        QFile file(probe);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(6), QByteArray("AC1027"));
        QVERIFY(!QDir(QFileInfo(probe).path()).entryList().isEmpty());
    }
    if (accessTime(probe) == probeBefore || accessTime(QFileInfo(probe).path()) == probeFolderBefore)
        QSKIP("reads leave access times alone on this file system (mounted noatime?)");

    const QString drawing = m_folder + u"/atime/Plan.dwg"_s;
    const QString lockFile = m_folder + u"/atime/PLAN.DWL"_s;
    QVERIFY(writeFile(drawing, Drawing));
    QVERIFY(writeFile(lockFile, "jnovak\r\nPC-042\r\n"));
    backdateAccess(drawing);
    backdateAccess(lockFile);
    backdateAccess(QFileInfo(drawing).path());
    const timespec before = accessTime(drawing);
    const timespec lockBefore = accessTime(lockFile);
    const timespec folderBefore = accessTime(QFileInfo(drawing).path());
    const DrawingCheck check = DrawingCheck::run({drawing});
    // Read and listed, as the findings show.
    QCOMPARE(described(check, m_folder), QStringList{u"0 in use @/atime/PLAN.DWL"_s});
    QCOMPARE(check.findings().first().lock.holder.machine, u"PC-042"_s);
    QCOMPARE(check.versions().first()->tag(), u"AC1027"_s);
    QVERIFY2(accessTime(drawing) == before, "the drawing's access time changed");
    QVERIFY2(accessTime(lockFile) == lockBefore, "the lock file's access time changed");
    QVERIFY2(accessTime(QFileInfo(drawing).path()) == folderBefore, "the folder's access time changed");
}

void tst_DrawingCheck::sameFileListedTwice()
{
    const QString a = m_folder + u"/a.dwg"_s;
    const QString link = m_folder + u"/link-to-a.dwg"_s;
    const QString hardLink = m_folder + u"/hard-a.dwg"_s;
    QVERIFY(QFile::link(a, link));
    QCOMPARE(::link(QFile::encodeName(a).constData(), QFile::encodeName(hardLink).constData()), 0);
    const QString missing = m_folder + u"/gone.dwg"_s;

    // Any other name of the same file would be cleaned a second time too.
    const DrawingCheck check = DrawingCheck::run({a, m_folder + u"/ok.dwg"_s, a, m_folder + u"//a.dwg"_s,
                                                  link, hardLink, missing, missing});
    QCOMPARE(described(check, m_folder),
             (QStringList{u"2 listed twice of 0"_s, u"3 listed twice of 0"_s, u"4 listed twice of 0"_s,
                          u"5 listed twice of 0"_s, u"6 missing"_s, u"7 missing"_s, u"7 listed twice of 6"_s}));
    // Removing the rows found leaves each file once.
    QCOMPARE(check.rowsFound(), (QList<qsizetype>{2, 3, 4, 5, 6, 7}));
    QVERIFY(QFile::remove(link));
    QVERIFY(QFile::remove(hardLink));
}

void tst_DrawingCheck::findingsByRowThenProblem()
{
    const auto at = [this](const QString &name) { return m_folder + u'/' + name; };
    const DrawingCheck check = DrawingCheck::run({at(u"ok.dwg"_s), at(u"everything.dwg"_s), at(u"six.dwg"_s),
                                                  at(u"x.dwg"_s), at(u"ok.dwg"_s), at(u"locked.dwg"_s)});
    QCOMPARE(described(check, m_folder),
             (QStringList{u"1 not a drawing"_s, u"1 in use @/everything.dwl"_s, u"1 read-only"_s,
                          u"3 not a file"_s, u"4 listed twice of 0"_s, u"5 in use @/locked.dwl"_s}));
    QCOMPARE(check.rowsFound(), (QList<qsizetype>{1, 3, 4, 5}));
    QCOMPARE(check.versions().size(), 6);
    QCOMPARE(check.versions().at(2)->release(), u"2018"_s);
    QCOMPARE(check.versions().at(4)->release(), u"2013"_s);
    QVERIFY(!check.versions().at(3));
    QStringList counts;
    for (const auto &[version, count] : check.versionCounts())
        counts.append(version.release() + u' ' + version.tag() + u' ' + QString::number(count));
    QCOMPARE(counts, (QStringList{u"2013 AC1027 3"_s, u"2018 AC1032 1"_s}));

    QVERIFY(DrawingCheck::run({}).findings().isEmpty());
}

// A long list is looked at a part at a time, each part on threads: every
// row is still told by its own entry, the same file found again across
// parts and threads.
void tst_DrawingCheck::longListInParts()
{
    constexpr int Count = 40000;
    const QStringList files = {m_folder + u"/ok.dwg"_s, m_folder + u"/gone.dwg"_s, m_folder + u"/y.dwg"_s};
    QStringList entries;
    QStringList expected;
    for (int row = 0; row < Count; ++row) {
        const int file = row % 3;
        entries.append(files.at(file));
        if (file == 1)
            expected.append(u"%1 missing"_s.arg(row));
        if (file == 2)
            expected.append(u"%1 not a drawing"_s.arg(row));
        if (row >= 3)
            expected.append(u"%1 listed twice of %2"_s.arg(row).arg(file));
    }
    const DrawingCheck check = DrawingCheck::run(entries);
    QCOMPARE(described(check, m_folder), expected);
    QCOMPARE(check.versions().at(Count - 1 - (Count - 1) % 3)->tag(), u"AC1027"_s);
}

void tst_DrawingCheck::newerThanTheCadRelease_data()
{
    QTest::addColumn<QString>("cadRelease");
    QTest::addColumn<QStringList>("findings");

    // Rows 0 to 5: R1.4, R11/R12, 2000, 2018, a text file, a read-only 2013
    // drawing in use.
    const QString lockedLast = u"5 in use @/cad/locked.dwl"_s;
    QTest::newRow("none named") << QString() << QStringList{u"4 not a drawing"_s, lockedLast, u"5 read-only"_s};
    QTest::newRow("2018 opens all") << u"2018"_s
                                    << QStringList{u"4 not a drawing"_s, lockedLast, u"5 read-only"_s};
    QTest::newRow("2013") << u"2013"_s
                          << QStringList{u"3 newer than CAD"_s, u"4 not a drawing"_s, lockedLast, u"5 read-only"_s};
    QTest::newRow("2010, among a row's other findings")
        << u"2010"_s
        << QStringList{u"3 newer than CAD"_s, u"4 not a drawing"_s, u"5 newer than CAD"_s, lockedLast,
                       u"5 read-only"_s};
    QTest::newRow("R12 opens what R11 wrote")
        << u"R12"_s
        << QStringList{u"2 newer than CAD"_s, u"3 newer than CAD"_s, u"4 not a drawing"_s, u"5 newer than CAD"_s,
                       lockedLast, u"5 read-only"_s};
    QTest::newRow("R1.4")
        << u"R1.4"_s
        << QStringList{u"1 newer than CAD"_s, u"2 newer than CAD"_s, u"3 newer than CAD"_s, u"4 not a drawing"_s,
                       u"5 newer than CAD"_s, lockedLast, u"5 read-only"_s};
}

void tst_DrawingCheck::newerThanTheCadRelease()
{
    QFETCH(QString, cadRelease);
    QFETCH(QStringList, findings);

    const QString folder = m_folder + u"/cad"_s;
    if (!QFileInfo::exists(folder)) {
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(writeFile(folder + u"/r1-4.dwg"_s, QByteArray("AC1.40") + QByteArray(20, '\0')));
        QVERIFY(writeFile(folder + u"/r12.dwg"_s, "AC1009"));
        QVERIFY(writeFile(folder + u"/2000.dwg"_s, "AC1015"));
        QVERIFY(writeFile(folder + u"/2018.dwg"_s, "AC1032"));
        QVERIFY(writeFile(folder + u"/text.dwg"_s, "some text"));
        QVERIFY(writeFile(folder + u"/locked.dwg"_s, Drawing, 0444));
        QVERIFY(writeFile(folder + u"/locked.dwl"_s, ""));
    }
    QStringList entries;
    for (const QString &name : {u"r1-4"_s, u"r12"_s, u"2000"_s, u"2018"_s, u"text"_s, u"locked"_s})
        entries.append(folder + u'/' + name + u".dwg"_s);
    const std::optional<DwgVersion> release = DwgVersion::ofRelease(cadRelease);
    QCOMPARE(release.has_value(), !cadRelease.isEmpty());

    const DrawingCheck check = DrawingCheck::run(entries, release);
    QCOMPARE(described(check, m_folder), findings);
    QCOMPARE(check.cadRelease(), release);
    // Judged anew for another release, without reading again, and back.
    const DrawingCheck other = check.forCadRelease(DwgVersion::ofRelease(u"R1.4"));
    QCOMPARE(described(other, m_folder), described(DrawingCheck::run(entries, DwgVersion::ofRelease(u"R1.4")),
                                                   m_folder));
    QCOMPARE(described(other.forCadRelease(release), m_folder), findings);
    QCOMPARE(other.forCadRelease(release).rowsFound(), check.rowsFound());

    // The versions oldest first, whatever the list's order; the release
    // doesn't change them.
    std::reverse(entries.begin(), entries.end());
    QStringList counts;
    for (const auto &[version, count] : DrawingCheck::run(entries + entries.mid(0, 3), release).versionCounts())
        counts.append(version.tag() + u' ' + QString::number(count));
    QCOMPARE(counts, (QStringList{u"AC1.40 1"_s, u"AC1009 1"_s, u"AC1015 1"_s, u"AC1027 2"_s, u"AC1032 2"_s}));
}

// The rule the Windows half applies to every entry (tst_windowscheck checks
// it there on real files).
void tst_DrawingCheck::pathTooLongForTheCadApplication_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("tooLong");

    const QString folder = u"C:\\Projekty\\"_s;
    const auto padded = [&folder](qsizetype length, const QString &name) {
        return folder + QString(length - folder.size() - name.size(), u'x') + name;
    };
    QTest::newRow("259 characters") << padded(259, u".dwg"_s) << false;
    QTest::newRow("260 characters") << padded(260, u".dwg"_s) << true;
    QTest::newRow("261 characters") << padded(261, u".dwg"_s) << true;
    QTest::newRow("259 Czech characters") << padded(259, u"čřž.dwg"_s) << false;
    // Two UTF-16 units, as Windows counts it.
    QTest::newRow("259 characters, one beyond 16 bits")
        << padded(260, u"\U00010400.dwg"_s) << true;
    QTest::newRow("empty") << QString() << false;
}

void tst_DrawingCheck::pathTooLongForTheCadApplication()
{
    QFETCH(QString, path);
    QFETCH(bool, tooLong);

    QCOMPARE(DrawingCheck::isTooLongForCad(path), tooLong);
}

void tst_DrawingCheck::oneLookPerDrawingOnAServer_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("findings");
    // What the server is asked: files opened, each read once at most (the
    // drawings' and the lock files'), folders opened and passed over, and
    // at most this many names looked up and attributes asked for by path
    // for each entry, a drawing's and its folder's (the kernel asks for them
    // before each call), and a few for the folders' own paths. Each whole
    // path walked again would ask for every part of it.
    QTest::addColumn<int>("opens");
    QTest::addColumn<int>("folders");
    QTest::addColumn<int>("nameLooksPerEntry");

    QStringList a;
    QStringList b;
    QStringList inTurn;
    for (int i = 0; i < 8; ++i) {
        a.append(u"a/%1.dwg"_s.arg(i));
        b.append(u"b/%1.dwg"_s.arg(i));
        inTurn << a.constLast() << b.constLast();
    }
    const QString aInUse = u"0 in use @/a/0.dwl"_s;
    const QString bInUse = u"8 in use @/b/0.dwl"_s;
    QTest::newRow("one folder") << a << QStringList{aInUse} << 9 << 1 << 8;
    QTest::newRow("two folders") << a + b << QStringList{aInUse, bInUse} << 18 << 2 << 8;
    // Each folder is still read once; only its own path is looked up again.
    QTest::newRow("two folders, in turn")
        << inTurn << QStringList{aInUse, u"1 in use @/b/0.dwl"_s} << 18 << 2 << 12;
    // Slow looks are made many at once, on threads (more than the first
    // few looks), and found in the list's order; each thread opens the
    // folders it comes to, so how often their paths are looked up depends on
    // how the list was cut, and isn't counted (0).
    QStringList many;
    QStringList manyFound;
    for (int round = 0; round < 3; ++round) {
        for (qsizetype i = 0; i < inTurn.size(); ++i) {
            const qsizetype row = many.size();
            many.append(inTurn.at(i));
            if (i < 2)
                manyFound.append(u"%1 in use @/%2/0.dwl"_s.arg(row).arg(i == 0 ? u"a"_s : u"b"_s));
            if (round > 0)
                manyFound.append(u"%1 listed twice of %2"_s.arg(row).arg(i));
        }
    }
    QTest::newRow("many, on threads") << many << manyFound << 48 + 6 << 2 << 0;
    // Nothing there is looked up once and never opened.
    QTest::newRow("missing, and named twice")
        << QStringList{u"a/gone.dwg"_s, u"a/1.dwg"_s, u"a/1.dwg"_s, u"a/gone.dwg"_s}
        << QStringList{u"0 missing"_s, u"2 listed twice of 1"_s, u"3 missing"_s, u"3 listed twice of 0"_s} << 2 << 1
        << 8;
}

// On a file server every call is a round trip: each drawing is looked at
// once, by its name in its folder, and read from the descriptor that look
// opened; each folder is read once for its drawings and their lock files.
void tst_DrawingCheck::oneLookPerDrawingOnAServer()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, findings);
    QFETCH(int, opens);
    QFETCH(int, folders);
    QFETCH(int, nameLooksPerEntry);

    QTemporaryDir source;
    QVERIFY(source.isValid());
    for (const QString &folder : {u"a"_s, u"b"_s}) {
        QVERIFY(QDir(source.path()).mkdir(folder));
        for (int i = 0; i < 8; ++i)
            QVERIFY(writeFile(source.filePath(u"%1/%2.dwg"_s.arg(folder).arg(i)), Drawing));
        QVERIFY(writeFile(source.filePath(folder + u"/0.dwl"_s), "jnovak"));
    }
    // Longer than the kernel keeps an answer for (a tick: 4 ms at 250 Hz),
    // so that every call the check makes reaches the server.
    SlowMount server;
    server.setCallDelay(5);
    if (!server.mount(source.path(), 5))
        QSKIP(qPrintable(server.skipReason()));
    for (QString &entry : entries)
        entry = server.mountPoint() + u'/' + entry;

    const SlowMount::Calls before = server.calls();
    const DrawingCheck check = DrawingCheck::run(entries);
    const SlowMount::Calls calls = server.calls();
    QCOMPARE(described(check, server.mountPoint()), findings);
    QCOMPARE(calls.fileOpens - before.fileOpens, quint64(opens));
    // A file opened again may be read from the kernel's cache.
    QVERIFY(calls.fileReads - before.fileReads <= quint64(opens));
    QVERIFY(calls.fileReads - before.fileReads > 0);
    QCOMPARE(calls.folderOpens - before.folderOpens, quint64(folders));
    QCOMPARE(calls.folderPasses - before.folderPasses, quint64(folders));
    const quint64 nameLooks = calls.nameLooks - before.nameLooks;
    QVERIFY2(nameLooksPerEntry == 0 || nameLooks <= quint64(nameLooksPerEntry * entries.size() + 8),
             qPrintable(u"%1 names looked up for %2 entries"_s.arg(nameLooks).arg(entries.size())));
}

QTEST_GUILESS_MAIN(tst_DrawingCheck)
#include "tst_drawingcheck.moc"
