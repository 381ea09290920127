#include "drawings/lockfiles.h"
#include "testsupport/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

QByteArray utf16(const QString &text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

QString sinceText(const LockHolder &holder)
{
    return holder.since.isValid() ? holder.since.toString(u"yyyy-MM-dd HH:mm:ss"_s) : QString();
}

} // namespace

class tst_LockFiles final : public QObject
{
    Q_OBJECT

private slots:
    void holderRead_data();
    void holderRead();
    void staleWhenOlderThanTheDrawing_data();
    void staleWhenOlderThanTheDrawing();
    void lockFileThatCantBeRead_data();
    void lockFileThatCantBeRead();
};

void tst_LockFiles::holderRead_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("machine");
    QTest::addColumn<QString>("since");

    const QString jan = u"jnovak"_s;
    const QString pc = u"PC-042"_s;
    const QString at = u"2026-12-15 17:32:11"_s;
    QTest::newRow("three lines, CR LF, C library's time")
        << QByteArray("jnovak\r\nPC-042\r\nTue Dec 15 17:32:11 2026\r\n") << jan << pc << at;
    QTest::newRow("LF only, Czech short date") << QByteArray("jnovak\nPC-042\n15.12.2026 17:32:11\n") << jan << pc << at;
    QTest::newRow("lone CR, spaced date") << QByteArray("jnovak\rPC-042\r15. 12. 2026 17:32:11") << jan << pc << at;
    QTest::newRow("Czech long date, UTF-8")
        << QByteArray("jnovak\r\nPC-042\r\n\xc3\xbater\xc3\xbd 15. prosince 2026 17:32:11\r\n") << jan << pc << at;
    QTest::newRow("German long date") << QByteArray("jnovak\r\nPC-042\r\nDienstag, 15. Dezember 2026 17:32:11")
                                      << jan << pc << at;
    QTest::newRow("English long date, 12-hour clock")
        << QByteArray("jnovak\r\nPC-042\r\nTuesday, December 15, 2026 5:32:11 PM\r\n") << jan << pc << at;
    QTest::newRow("United States' short date") << QByteArray("jnovak\r\nPC-042\r\n12/15/2026 5:32:11 PM")
                                               << jan << pc << at;
    QTest::newRow("day first with slashes") << QByteArray("jnovak\r\nPC-042\r\n15/12/2026 17:32:11") << jan << pc
                                            << at;
    QTest::newRow("ISO date") << QByteArray("jnovak\r\nPC-042\r\n2026-12-15 17:32:11") << jan << pc << at;
    QTest::newRow("two-digit year, no seconds") << QByteArray("jnovak\r\nPC-042\r\n15.12.26 17:32") << jan << pc
                                                << u"2026-12-15 17:32:00"_s;
    QTest::newRow("12 AM is midnight") << QByteArray("jnovak\r\nPC-042\r\n12/15/2026 12:05:00 AM") << jan << pc
                                       << u"2026-12-15 00:05:00"_s;
    QTest::newRow("time first") << QByteArray("jnovak\r\nPC-042\r\n17:32:11 15.12.2026") << jan << pc << at;
    // An older CAD application on Czech Windows writes its ANSI code page.
    QTest::newRow("Windows-1250 name") << QByteArray("Jan Nov\xe1k\r\nPC-\x8a""EF\r\n15.12.2026 17:32:11\r\n")
                                       << u"Jan Novák"_s << u"PC-ŠEF"_s << at;
    QTest::newRow("UTF-16 with byte-order mark")
        << QByteArray("\xff\xfe") + utf16(u"jnovák\r\nPC\r\n"_s) << u"jnovák"_s << u"PC"_s << QString();
    QTest::newRow("UTF-16 without byte-order mark")
        << utf16(u"jnovak\r\nPC"_s) << jan << u"PC"_s << QString();
    QTest::newRow("UTF-8 with byte-order mark") << QByteArray("\xef\xbb\xbfjnov\xc3\xa1k\r\nPC-042\r\n")
                                                << u"jnovák"_s << pc << QString();
    QTest::newRow("NUL padding after the text") << QByteArrayLiteral("jnovak\r\nPC-042\r\n\0\0\0\0") << jan << pc
                                                << QString();
    QTest::newRow("domain user and blank lines") << QByteArray("\r\n  FIRMA\\jnovak  \r\n\r\nPC-042\r\n")
                                                 << u"FIRMA\\jnovak"_s << pc << QString();
    QTest::newRow("user only") << QByteArray("user") << u"user"_s << QString() << QString();
    QTest::newRow("user@host") << QByteArray("user@host") << u"user@host"_s << QString() << QString();
    // What can't be read is left out; the rest keeps its place.
    QTest::newRow("time that is none") << QByteArray("jnovak\r\nPC-042\r\nsometime\r\n") << jan << pc << QString();
    QTest::newRow("date that doesn't exist") << QByteArray("jnovak\r\nPC-042\r\n31.02.2026 17:32:11\r\n") << jan
                                             << pc << QString();
    QTest::newRow("hour past the clock") << QByteArray("jnovak\r\nPC-042\r\n15.12.2026 25:32:11\r\n") << jan << pc
                                         << QString();
    QTest::newRow("junk for a user") << QByteArray("*** ###\r\nPC-042\r\n15.12.2026 17:32:11\r\n") << QString()
                                     << pc << at;
    QTest::newRow("name too long") << QByteArray(100, 'x') + "\r\nPC-042" << QString() << pc << QString();
    QTest::newRow("XML") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<whoHasInfo><username>jnovak"
                                       "</username><machinename>PC-042</machinename><savetime>15.12.2026 "
                                       "17:32:11</savetime></whoHasInfo>")
                         << jan << pc << at;
    QTest::newRow("XML broken off") << QByteArray("<whoHasInfo><username>jnovak</username><machinena")
                                    << jan << QString() << QString();
    QTest::newRow("XML of another kind") << QByteArray("<lock/>") << QString() << QString() << QString();
    QTest::newRow("empty") << QByteArray() << QString() << QString() << QString();
    QTest::newRow("binary") << QByteArrayLiteral("AC1032\0\0\x01\x02jnovak\x03PC-042\x7f") << QString() << QString()
                            << QString();
}

void tst_LockFiles::holderRead()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, user);
    QFETCH(QString, machine);
    QFETCH(QString, since);

    const LockHolder holder = parseLockFile(content);
    QCOMPARE(holder.user, user);
    QCOMPARE(holder.machine, machine);
    QCOMPARE(sinceText(holder), since);
    QCOMPARE(holder.isEmpty(), user.isEmpty() && machine.isEmpty() && since.isEmpty());
}

void tst_LockFiles::staleWhenOlderThanTheDrawing_data()
{
    // How much older than the drawing the lock file is, in milliseconds.
    QTest::addColumn<qint64>("lockAge");
    QTest::addColumn<bool>("stale");

    QTest::newRow("taken before the drawing was saved") << qint64(60'000) << true;
    QTest::newRow("a millisecond before") << qint64(1) << true;
    QTest::newRow("same moment") << qint64(0) << false;
    QTest::newRow("taken after the drawing's last save") << qint64(-60'000) << false;
}

void tst_LockFiles::staleWhenOlderThanTheDrawing()
{
    QFETCH(qint64, lockAge);
    QFETCH(bool, stale);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString drawing = QDir::toNativeSeparators(dir.filePath(u"plan.dwg"_s));
    const QString lockFile = QDir::toNativeSeparators(dir.filePath(u"plan.dwl"_s));
    const QDateTime saved(QDate(2026, 12, 15), QTime(22, 0, 0, 500));
    QVERIFY(writeFile(drawing, "AC1032"));
    QVERIFY(writeFile(lockFile, "jnovak\r\nPC-042\r\n"));
    QVERIFY(setModified(drawing, saved));
    QVERIFY(setModified(lockFile, saved.addMSecs(-lockAge)));

    LockFiles lockFiles;
    QCOMPARE(lockFiles.besideDrawing(drawing), lockFile);
    const DrawingLock lock = readLockFile(lockFile, saved.toMSecsSinceEpoch());
    QCOMPARE(lock.path, lockFile);
    QCOMPARE(lock.holder.user, u"jnovak"_s);
    QCOMPARE(lock.probablyStale, stale);
}

// What stands in a lock file's place.
enum class InPlace { Folder, Fifo, LinkToSecret, LinkToKernelMessages };

void tst_LockFiles::lockFileThatCantBeRead_data()
{
    QTest::addColumn<InPlace>("inPlace");

    QTest::newRow("a folder") << InPlace::Folder;
#ifndef Q_OS_WIN
    QTest::newRow("a FIFO") << InPlace::Fifo;
    // Real lock files are never links: one to a file the user may read
    // must not show its first line as the holder.
    QTest::newRow("a link to a secret") << InPlace::LinkToSecret;
    // Whatever is read from it is taken from whoever else reads it.
    QTest::newRow("a link to the kernel's messages") << InPlace::LinkToKernelMessages;
#endif
}

// A lock file is a lock whatever it holds; what can't be read names no one,
// and nothing waits on it.
void tst_LockFiles::lockFileThatCantBeRead()
{
    QFETCH(InPlace, inPlace);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString drawing = QDir::toNativeSeparators(dir.filePath(u"plan.dwg"_s));
    QVERIFY(writeFile(drawing, "AC1032"));
    const QString lockPath = dir.filePath(u"plan.dwl"_s);
    switch (inPlace) {
    case InPlace::Folder: QVERIFY(QDir(dir.path()).mkdir(u"plan.dwl"_s)); break;
#ifndef Q_OS_WIN
    case InPlace::Fifo: QCOMPARE(::mkfifo(QFile::encodeName(lockPath).constData(), 0644), 0); break;
    case InPlace::LinkToSecret:
        QVERIFY(writeFile(dir.filePath(u"secret.txt"_s), "hunter2secret\r\nPC-042\r\n15.12.2026 17:32:11\r\n"));
        QCOMPARE(::symlink("secret.txt", QFile::encodeName(lockPath).constData()), 0);
        break;
    case InPlace::LinkToKernelMessages:
        QCOMPARE(::symlink("/proc/kmsg", QFile::encodeName(lockPath).constData()), 0);
        break;
#endif
    default: QFAIL("no such fixture here");
    }
    LockFiles lockFiles;
    const QString lockFile = lockFiles.besideDrawing(drawing);
    QCOMPARE(lockFile, QDir::toNativeSeparators(lockPath));
    const DrawingLock lock = readLockFile(lockFile, 0);
    QCOMPARE(lock.path, lockFile);
    QVERIFY(lock.exists());
    QCOMPARE(lock.holder.user, QString());
    QVERIFY(lock.holder.isEmpty());
    QVERIFY(!lock.probablyStale);
    QVERIFY(lockFiles.besideDrawing(QDir::toNativeSeparators(dir.filePath(u"other.dwg"_s))).isNull());
}

QTEST_GUILESS_MAIN(tst_LockFiles)
#include "tst_lockfiles.moc"
