#include "testsupport/permissionbits.h"
#include "testsupport/privatemounts.h"
#include "testsupport/rawnames.h"
#include "testsupport/testfiles.h"
#include "testsupport/testuser.h"
#include "testsupport/windowdriver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray PreviousScript = "filedia\r\n0\r\nfiledia\r\n1 (the script from last week)";

// Every file of a folder with its content: what a failed save must leave.
QMap<QByteArray, QByteArray> snapshot(const QString &folder)
{
    QMap<QByteArray, QByteArray> files;
    const QByteArray base = QFile::encodeName(folder) + '/';
    for (const QByteArray &name : rawNames(QFile::encodeName(folder))) {
        // A link as what it says: reading through one to a FIFO would wait.
        const QFileInfo info(QFile::decodeName(base + name));
        if (info.isSymLink()) {
            files.insert(name, "<link to " + QFile::encodeName(info.symLinkTarget()) + '>');
            continue;
        }
        QFile file(QFile::decodeName(base + name));
        files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : "<not a file>");
    }
    return files;
}

// The soft file-size limit of the process, for one save.
class FileSizeLimit final
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limited = m_previous;
        limited.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_previous); }
    bool isSet() const { return m_set; }

private:
    rlimit m_previous{};
    bool m_set = false;
};

} // namespace

class tst_SaveFaults final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void failedSaveKeepsEverything_data();
    void failedSaveKeepsEverything();
    void longestNameSaves();
    void folderTakingNoNewFile_data();
    void folderTakingNoNewFile();

private:
    // The previous script and a file of someone else's in the save's folder.
    [[nodiscard]] bool writeOutFiles();

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_out;
    bool m_mounted = false;
    std::unique_ptr<WindowDriver> m_driver;
};

void tst_SaveFaults::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    // A hundred drawings with long names: three "Vše ->" make a script of
    // about 85 KB, more than the small disk below holds.
    const QString drawings = m_tmp->filePath(u"drawings"_s);
    QVERIFY(QDir().mkpath(drawings));
    for (int i = 0; i < 100; ++i) {
        QFile file(drawings + u'/' + QString::number(i).rightJustified(3, u'0') + u' '
                   + QString(200, u'v') + u".dwg"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    m_out = m_tmp->filePath(u"out"_s);
    QVERIFY(QDir().mkpath(m_out));
    m_driver = std::make_unique<WindowDriver>(drawings, QStringList{m_tmp->path()});
    for (int i = 0; i < 3; ++i)
        QVERIFY(m_driver->addAll().isEmpty());
    QCOMPARE(m_driver->entries().size(), 300);
}

void tst_SaveFaults::cleanup()
{
    m_driver.reset();
    if (m_mounted)
        PrivateMounts::unmount(m_out);
    m_mounted = false;
    if (QFileInfo::exists(m_out))
        QFile::setPermissions(m_out, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_tmp.reset();
}

void tst_SaveFaults::failedSaveKeepsEverything_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");

    QTest::newRow("disk full in the middle") << u"disk full"_s << u"I/O error 28."_s;
    QTest::newRow("file-size limit") << u"size limit"_s << u"I/O error 27."_s;
    QTest::newRow("folder removed while the dialog was open") << u"folder removed"_s
                                                              << u"File not found."_s;
    // As a desktop unmounts a stick: its mount point goes with it.
    QTest::newRow("volume unmounted while the dialog was open") << u"unmounted"_s
                                                                << u"File not found."_s;
    QTest::newRow("target is a folder") << u"target is a folder"_s << u"File access denied."_s;
    // A folder that takes no new file gets its script rewritten in place
    // (folderTakingNoNewFile), unless the script can't be written either.
    QTest::newRow("read-only folder and script") << u"read-only folder"_s << u"File access denied."_s;
    QTest::newRow("name too long") << u"name too long"_s << u"Invalid filename."_s;
    // Another user's link in a folder open to all, as /tmp, named as the
    // user saves: it must not lead the save into the user's own script.
    QTest::newRow("another user's link in a sticky folder") << u"planted link"_s
                                                            << u"File access denied."_s;
    // Whatever the link ends at: the user's own FIFO, read by someone.
    QTest::newRow("another user's link to a FIFO in a sticky folder") << u"planted link to a FIFO"_s
                                                                      << u"File access denied."_s;
}

void tst_SaveFaults::failedSaveKeepsEverything()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);

    if (fault == u"disk full"_s || fault == u"unmounted"_s) {
        m_mounted = PrivateMounts::mountTmpfs(m_out, 64 * 1024);
        if (!m_mounted)
            QSKIP("a disk of our own needs a mount namespace of our own (root with CAP_SYS_ADMIN)");
    }
    const QString target = m_out + u"/CISTI.scr"_s;
    QVERIFY(writeOutFiles());
    const bool planted = fault.startsWith(u"planted link"_s);
    QTemporaryDir fifoFolder;
    const QByteArray fifo = QFile::encodeName(fifoFolder.filePath(u"fifo"_s));
    int reader = -1;
    const auto closeReader = qScopeGuard([&reader] {
        if (reader >= 0)
            ::close(reader);
    });
    if (planted) {
        const std::optional<UserIds> other = testUser();
        if (!other)
            QSKIP(qPrintable(testUserSkipReason("planting another user's link takes root")));
        const QByteArray link = QFile::encodeName(m_out + u"/planted.scr"_s);
        QByteArray linkTarget = QFile::encodeName(target);
        if (fault == u"planted link to a FIFO"_s) {
            QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
            // Someone reads, without waiting: whatever came through stays in the pipe.
            reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            QVERIFY(reader >= 0);
            linkTarget = fifo;
        }
        QCOMPARE(::symlink(linkTarget.constData(), link.constData()), 0);
        QCOMPARE(::lchown(link.constData(), other->uid, gid_t(-1)), 0);
        QCOMPARE(::chmod(QFile::encodeName(m_out).constData(), 01777), 0);
    }
    const QMap<QByteArray, QByteArray> outBefore = snapshot(m_out);
    const QMap<QByteArray, QByteArray> tmpBefore = snapshot(m_tmp->path());
    const QStringList entries = m_driver->entries();

    QString answer = target;
    const bool folderGone = fault == u"folder removed"_s || fault == u"unmounted"_s;
    if (fault == u"folder removed"_s) {
        m_driver->setAnswer([this, answer](const QString &, const QString &) {
            QDir(m_out).removeRecursively();
            return answer;
        });
    } else if (fault == u"unmounted"_s) {
        m_driver->setAnswer([this, answer](const QString &, const QString &) {
            PrivateMounts::unmount(m_out);
            m_mounted = false;
            QDir().rmdir(m_out);
            return answer;
        });
    } else {
        if (fault == u"target is a folder"_s)
            answer = m_out;
        else if (fault == u"name too long"_s)
            answer = m_out + u'/' + QString(256, u'n');
        else if (planted)
            answer = m_out + u"/planted.scr"_s;
        m_driver->setAnswer([answer](const QString &, const QString &) { return answer; });
    }

    QStringList boxes;
    if (fault == u"size limit"_s) {
        const FileSizeLimit limit(16 * 1024);
        QVERIFY(limit.isSet());
        boxes = m_driver->save();
    } else if (fault == u"read-only folder"_s) {
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(QFile::setPermissions(m_out, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                 | QFile::ExeGroup | QFile::ReadOther
                                                 | QFile::ExeOther));
        const PermissionBits bits;
        if (!bits.apply())
            QSKIP("can't hold root to permission bits here");
        boxes = m_driver->save();
    } else {
        boxes = m_driver->save();
    }

    // The run time's text, and below it the file that was not written.
    QCOMPARE(boxes, QStringList{WindowDriver::box(message, u"Soubor: "_s + answer)});
    if (folderGone) {
        // Nothing may appear where the folder was, nor beside it.
        QMap<QByteArray, QByteArray> tmpAfter = tmpBefore;
        tmpAfter.remove("out");
        QCOMPARE(snapshot(m_tmp->path()), tmpAfter);
    } else {
        // The previous script byte for byte, and no temporary file.
        QCOMPARE(snapshot(m_out), outBefore);
        QCOMPARE(fileContent(target), PreviousScript);
    }
    char byte = 0;
    if (reader >= 0)
        QCOMPARE(::read(reader, &byte, 1), ssize_t(0));
    // A failed save changes nothing in the window either.
    QCOMPARE(m_driver->entries(), entries);
    QVERIFY(m_driver->saveEnabled());
}

void tst_SaveFaults::longestNameSaves()
{
    // A name as long as the file system allows leaves no room for a longer
    // temporary name beside it; the save must still work.
    const QString target = m_out + u'/' + QString(255, u'n');
    m_driver->setAnswer([target](const QString &, const QString &) { return target; });
    QCOMPARE(m_driver->save(), QStringList());
    QCOMPARE(fileContent(target), scriptOf(m_driver->entries()));
    QCOMPARE(rawNames(QFile::encodeName(m_out)), QList<QByteArray>{QFile::encodeName(target).mid(m_out.size() + 1)});
}

bool tst_SaveFaults::writeOutFiles()
{
    return writeFile(m_out + u"/CISTI.scr"_s, PreviousScript)
        && writeFile(m_out + u"/notes.txt"_s, "not ours");
}

void tst_SaveFaults::folderTakingNoNewFile_data()
{
    QTest::addColumn<QString>("folder");
    // The size of a disk of the folder's own; 0 for none.
    QTest::addColumn<qint64>("disk");
    // The error box, none for a save that worked.
    QTest::addColumn<QString>("message");

    // A project folder on a file server: the script may be changed, but no
    // file may be added beside it.
    QTest::newRow("read-only folder: script replaced") << u"read-only folder"_s << qint64(0) << QString();
    // What the rewrite gives up: a failure halfway is reported and leaves a
    // part of the new script (about 85 KB).
    QTest::newRow("read-only folder, disk full halfway")
        << u"read-only folder"_s << qint64(64 * 1024) << u"I/O error 28."_s;
    // The script mounted on its own over a read-only volume, as containers
    // hand a file in.
    QTest::newRow("script mounted over a read-only volume")
        << u"read-only volume"_s << qint64(1024 * 1024) << QString();
}

void tst_SaveFaults::folderTakingNoNewFile()
{
    QFETCH(QString, folder);
    QFETCH(qint64, disk);
    QFETCH(QString, message);

    if (disk > 0) {
        m_mounted = PrivateMounts::mountTmpfs(m_out, disk);
        if (!m_mounted)
            QSKIP("a disk of our own needs a mount namespace of our own (root with CAP_SYS_ADMIN)");
    }
    const QString target = m_out + u"/CISTI.scr"_s;
    QVERIFY(writeOutFiles());
    if (folder == u"read-only volume"_s) {
        QVERIFY(PrivateMounts::bindMount(target, target));
        QCOMPARE(::mount(nullptr, QFile::encodeName(m_out).constData(), nullptr,
                         MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr),
                 0);
    } else {
        QVERIFY(QFile::setPermissions(m_out, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                 | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    }
    m_driver->setAnswer([target](const QString &, const QString &) { return target; });
    const QStringList entries = m_driver->entries();

    QStringList boxes;
    {
        const PermissionBits bits;
        if (!bits.apply())
            QSKIP("can't hold root to permission bits here");
        boxes = m_driver->save();
    }

    const QByteArray script = scriptOf(entries);
    const QMap<QByteArray, QByteArray> after = snapshot(m_out);
    QCOMPARE(after.keys(), (QList<QByteArray>{"CISTI.scr", "notes.txt"}));
    QCOMPARE(after.value("notes.txt"), QByteArray("not ours"));
    if (message.isEmpty()) {
        QCOMPARE(boxes, QStringList());
        QCOMPARE(after.value("CISTI.scr"), script);
    } else {
        QCOMPARE(boxes, QStringList{WindowDriver::box(message, u"Soubor: "_s + target)});
        const QByteArray left = after.value("CISTI.scr");
        QVERIFY2(left.size() < script.size() && script.startsWith(left), left.right(40).constData());
    }
    QCOMPARE(m_driver->entries(), entries);
    QVERIFY(m_driver->saveEnabled());
}

int main(int argc, char **argv)
{
    // Before the first thread starts, so the whole process shares it.
    PrivateMounts::enter();
    QApplication app(argc, argv);
    tst_SaveFaults test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savefaults.moc"
