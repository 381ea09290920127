#include "testsupport/controls.h"
#include "testsupport/testfiles.h"
#include "testsupport/windowdriver.h"
#include "window/browsablevolumes.h"
#include "window/drivecombobox.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

#ifdef Q_OS_LINUX
QByteArray mountsFile()
{
    QFile file(u"/proc/self/mounts"_s);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each line's mount point, its blanks and backslashes undone from the
// kernel's octal escapes ("\040"), cleaned.
QStringList mountPoints(const QByteArray &table)
{
    QStringList points;
    for (const QByteArray &line : table.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 2)
            continue;
        const QByteArray &escaped = fields.at(1);
        QByteArray point;
        for (qsizetype i = 0; i < escaped.size(); ++i) {
            if (escaped.at(i) == '\\' && i + 3 < escaped.size()) {
                point += char(escaped.mid(i + 1, 3).toInt(nullptr, 8));
                i += 3;
            } else {
                point += escaped.at(i);
            }
        }
        points.append(QDir::cleanPath(QFile::decodeName(point)));
    }
    return points;
}

QStringList rootPaths(const QList<MountedVolume> &mounts)
{
    QStringList paths;
    for (const MountedVolume &mount : mounts)
        paths.append(mount.rootPath);
    return paths;
}
#endif

QStringList itemTexts(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// A server that has gone: looking at its volume's root waits until the test
// lets it answer (or a minute has passed, as a guard against a hung run).
struct DeadServer
{
    void answer()
    {
        const std::lock_guard lock(mutex);
        answering = true;
        answered.notify_all();
    }

    std::mutex mutex;
    std::condition_variable answered;
    bool answering = false;
    std::atomic<bool> guardRanOut = false;
    std::atomic<bool> askedOnWindowThread = false;
};

} // namespace

class tst_Drives : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void browsableVolumes_data();
    void browsableVolumes();
    void popupReadsVolumesAgain();
    void vanishedVolumeLeavesBrowserWhereItWas_data();
    void vanishedVolumeLeavesBrowserWhereItWas();
    void wheelNeedsFocus_data();
    void wheelNeedsFocus();
    void silentVolumeHoldsNothingUp();
    void mountTableWithoutLooking();

private:
    // A folder standing in for a mounted volume, with one drawing and one
    // sub-folder; empty when it can't be made, and the driver then refuses
    // to start the window there.
    QString makeVolume(const QString &name);
    void openWindow(const QString &startFolder);
    QComboBox *drives() const { return m_driver->control<QComboBox>(Controls::DriveBox); }

    std::unique_ptr<QTemporaryDir> m_tmp;
    // What the system reports as mounted, changed by the tests at will.
    QStringList m_mounted;
    std::unique_ptr<WindowDriver> m_driver;
};

void tst_Drives::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_mounted.clear();
}

void tst_Drives::cleanup()
{
    m_driver.reset();
    m_tmp.reset();
}

QString tst_Drives::makeVolume(const QString &name)
{
    const QString root = QDir::toNativeSeparators(m_tmp->filePath(name));
    const bool made = QDir().mkpath(QDir(root).filePath(u"sub"_s))
        && writeFile(QDir(root).filePath(name + u".dwg"_s), QByteArray());
    return made ? root : QString();
}

void tst_Drives::openWindow(const QString &startFolder)
{
    m_driver = std::make_unique<WindowDriver>(startFolder, [this] { return m_mounted; });
}

void tst_Drives::browsableVolumes_data()
{
    QTest::addColumn<QList<MountedVolume>>("mounts");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("desktop") << QList<MountedVolume>{
        {u"/"_s, "/dev/sda2"}, {u"/proc"_s, "proc"}, {u"/sys"_s, "sysfs"},
        {u"/sys/fs/cgroup"_s, "cgroup2"}, {u"/dev"_s, "udev"}, {u"/dev/shm"_s, "tmpfs"},
        {u"/run"_s, "tmpfs"}, {u"/run/lock"_s, "tmpfs"}, {u"/run/user/1000"_s, "tmpfs"},
        {u"/run/user/1000/gvfs"_s, "gvfsd-fuse"}, {u"/run/user/1000/doc"_s, "portal"},
        {u"/boot/efi"_s, "/dev/sda1"}, {u"/home"_s, "/dev/sda3"},
        {u"/snap/core22/1380"_s, "/dev/loop0"}, {u"/snap/firefox/4173"_s, "/dev/loop1"},
        {u"/media/jana/STICK"_s, "/dev/sdb1"}, {u"/run/media/jana/DISK"_s, "/dev/sdc1"},
        {u"/mnt/nas"_s, "nas:/export"}}
        << QStringList{u"/"_s, u"/boot/efi"_s, u"/home"_s, u"/media/jana/STICK"_s,
                       u"/mnt/nas"_s, u"/run/media/jana/DISK"_s};
    QTest::newRow("bind mount of a disk") << QList<MountedVolume>{
        {u"/srv/www/data"_s, "/dev/sdb1"}, {u"/"_s, "/dev/sda1"}, {u"/data"_s, "/dev/sdb1"}}
        << QStringList{u"/"_s, u"/data"_s};
    QTest::newRow("subvolumes of one disk") << QList<MountedVolume>{
        {u"/"_s, "/dev/nvme0n1p2"}, {u"/home"_s, "/dev/nvme0n1p2"}, {u"/var"_s, "/dev/nvme0n1p2"}}
        << QStringList{u"/"_s};
    QTest::newRow("names that only start alike") << QList<MountedVolume>{
        {u"/process"_s, "/dev/sdd1"}, {u"/system"_s, "/dev/sdd2"}, {u"/devel"_s, "/dev/sdd3"},
        {u"/running"_s, "/dev/sdd4"}, {u"/snapshots"_s, "/dev/sdd5"}}
        << QStringList{u"/devel"_s, u"/process"_s, u"/running"_s, u"/snapshots"_s, u"/system"_s};
    QTest::newRow("drive letters") << QList<MountedVolume>{
        {u"D:/"_s, "\\\\?\\Volume{2}\\"}, {u"C:/"_s, "\\\\?\\Volume{1}\\"}}
        << QStringList{u"C:/"_s, u"D:/"_s};
}

void tst_Drives::browsableVolumes()
{
    QFETCH(QList<MountedVolume>, mounts);
    QFETCH(QStringList, expected);
    QCOMPARE(::browsableVolumes(mounts, NameOrder()), expected);
}

void tst_Drives::popupReadsVolumesAgain()
{
    const QString first = makeVolume(u"first"_s);
    const QString second = makeVolume(u"second"_s);
    m_mounted = {first, second};
    openWindow(first);
    QCOMPARE(itemTexts(drives()), (QStringList{first, second}));

    // A stick plugged in: listed once the box is opened.
    const QString stick = makeVolume(u"stick"_s);
    m_mounted.append(stick);
    QCOMPARE(drives()->count(), 2);
    drives()->showPopup();
    drives()->hidePopup();
    QCOMPARE(itemTexts(drives()), (QStringList{first, second, stick}));
    QCOMPARE(drives()->currentText(), first);

    // Each volume still remembers where the user was on it.
    m_driver->openFolder(u"sub"_s);
    m_driver->stepDrive(true);
    QCOMPARE(m_driver->browserFolder(), second);

    // The first volume unmounted and gone, a second one pulled out: both
    // go, and the one the browser shows stays as long as it is shown.
    m_mounted = {first, stick};
    QVERIFY(QDir(second).removeRecursively());
    drives()->showPopup();
    drives()->hidePopup();
    QCOMPARE(itemTexts(drives()), (QStringList{first, stick, second}));
    QCOMPARE(drives()->currentText(), second);
    m_driver->stepDrive(false);
    QCOMPARE(drives()->currentText(), stick);
    m_driver->stepDrive(false);
    QCOMPARE(m_driver->browserFolder(), QDir::toNativeSeparators(QDir(first).filePath(u"sub"_s)));
    drives()->showPopup();
    drives()->hidePopup();
    QCOMPARE(itemTexts(drives()), (QStringList{first, stick}));
}

void tst_Drives::vanishedVolumeLeavesBrowserWhereItWas_data()
{
    QTest::addColumn<bool>("folderRemoved");
    QTest::newRow("unmounted, folder removed") << true;
    QTest::newRow("unmounted, empty folder left") << false;
}

void tst_Drives::vanishedVolumeLeavesBrowserWhereItWas()
{
    QFETCH(bool, folderRemoved);
    const QString first = makeVolume(u"first"_s);
    const QString second = makeVolume(u"second"_s);
    m_mounted = {first, second};
    openWindow(first);
    m_driver->addAll();
    const QStringList collected = m_driver->entries();
    QCOMPARE(collected.size(), 1);

    // Gone between reading the list and choosing from it.
    m_mounted = {first};
    if (folderRemoved)
        QVERIFY(QDir(second).removeRecursively());
    const QStringList boxes = m_driver->stepDrive(true);
    const QString why = u"Svazek %1 už není připojen."_s.arg(second);
    QCOMPARE(boxes, QStringList{WindowDriver::box(why)});
    QCOMPARE(m_driver->browserFolder(), first);
    QCOMPARE(m_driver->entries(), collected);
    QCOMPARE(drives()->currentText(), first);
    QCOMPARE(itemTexts(drives()), QStringList{first});
}

void tst_Drives::wheelNeedsFocus_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("drive box") << Controls::DriveBox;
    QTest::newRow("mask box") << Controls::MaskBox;
}

void tst_Drives::wheelNeedsFocus()
{
    QFETCH(QString, box);
    const QString first = makeVolume(u"first"_s);
    const QString second = makeVolume(u"second"_s);
    m_mounted = {first, second};
    openWindow(first);
    m_driver->addAll();
    auto *combo = m_driver->control<QComboBox>(box);
    m_driver->control<QWidget>(Controls::FolderList)->setFocus();

    // Scrolled over on the way: nothing changes, and the wheel takes no focus.
    QVERIFY(m_driver->turnWheel(box, -1).isEmpty());
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(m_driver->browserFolder(), first);
    QCOMPARE(m_driver->entryCount(), 1);
    QCOMPARE(m_driver->fileNames(), QStringList{u"first.dwg"_s});
    QVERIFY((combo->focusPolicy() & Qt::WheelFocus) != Qt::WheelFocus);

    // Once the user has put the focus there, the wheel works as ever.
    combo->setFocus();
    QVERIFY(m_driver->turnWheel(box, -1).isEmpty());
    QCOMPARE(combo->currentIndex(), 1);
    if (box == Controls::DriveBox)
        QCOMPARE(m_driver->browserFolder(), second);
    else
        QCOMPARE(combo->currentText(), u"*.acd"_s);
}

// A volume whose server has gone is neither waited for nor dropped: the
// window opens its popup at once, offers the volume marked, and choosing it
// is an ordinary change of folder.
void tst_Drives::silentVolumeHoldsNothingUp()
{
    const QString first = makeVolume(u"first"_s);
    const QString second = makeVolume(u"second"_s);
    const QString silent = makeVolume(u"silent"_s);
    const QString pulled = makeVolume(u"pulled"_s);
    m_mounted = {first, second};
    openWindow(first);
    auto server = std::make_shared<DeadServer>();
    const auto letItAnswer = qScopeGuard([server] { server->answer(); });
    const QString silentRoot = QDir::fromNativeSeparators(silent);
    const QString pulledRoot = QDir::fromNativeSeparators(pulled);
    auto *box = m_driver->control<DriveComboBox>(Controls::DriveBox);
    box->setProbe([server, silentRoot, pulledRoot](const QString &root) {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            server->askedOnWindowThread = true;
        if (root == pulledRoot)
            return false;
        if (root == silentRoot) {
            std::unique_lock lock(server->mutex);
            if (!server->answered.wait_for(lock, std::chrono::minutes(1), [&server] { return server->answering; }))
                server->guardRanOut = true;
        }
        return QFileInfo(root).isDir();
    });

    // Still listed by the system, but its root is no folder any more.
    m_mounted = {first, second, silent, pulled};
    drives()->showPopup();
    drives()->hidePopup();
    const QString marked = silent + u" (neodpovídá)"_s;
    QCOMPARE(itemTexts(drives()), (QStringList{first, second, marked}));
    QCOMPARE(drives()->currentText(), first);

    m_driver->stepDrive(true);
    QCOMPARE(m_driver->browserFolder(), second);
    QCOMPARE(m_driver->stepDrive(true), QStringList());
    QCOMPARE(m_driver->browserFolder(), silent);
    QCOMPARE(m_driver->fileNames(), QStringList{u"silent.dwg"_s});
    QCOMPARE(m_driver->entries(), QStringList{QDir::toNativeSeparators(QDir(silent).filePath(u"silent.dwg"_s))});
    QCOMPARE(drives()->currentText(), marked);
    QVERIFY2(!server->guardRanOut, "the window waited for the server");

    // The server is back: its late answer counts at the next look.
    server->answer();
    const auto listedPlain = [&] {
        drives()->showPopup();
        drives()->hidePopup();
        return itemTexts(drives()).contains(silent);
    };
    QTRY_VERIFY_WITH_TIMEOUT(listedPlain(), 60000);
    QCOMPARE(itemTexts(drives()), (QStringList{first, second, silent}));
    QVERIFY2(!server->askedOnWindowThread, "a volume was looked at on the window's thread");
}

// The volumes come from the mount table alone; whether they answer is the
// probe's to find out. What the table holds is the machine's affair: in a
// chroot "/" need be no mount point of its own.
void tst_Drives::mountTableWithoutLooking()
{
    const NameOrder order;
#ifdef Q_OS_LINUX
    // Other tests mount and unmount beside this one: the table is taken
    // again until it held still around the reads.
    QList<MountedVolume> mounts;
    QStringList volumes;
    QByteArray table;
    for (int attempt = 0; attempt < 20; ++attempt) {
        table = mountsFile();
        mounts = mountTable();
        volumes = DriveComboBox::mountedVolumes(order);
        if (mountsFile() == table)
            break;
    }
    QCOMPARE(rootPaths(mounts), mountPoints(table));
#else
    const QList<MountedVolume> mounts = mountTable();
    const QStringList volumes = DriveComboBox::mountedVolumes(order);
    // The system's drive is a letter of its own.
    QVERIFY(volumes.contains(QDir::rootPath()));
#endif
    for (const MountedVolume &mount : mounts)
        QVERIFY2(QDir::isAbsolutePath(mount.rootPath) && mount.rootPath == QDir::cleanPath(mount.rootPath),
                 qPrintable(mount.rootPath));
    QCOMPARE(volumes, ::browsableVolumes(mounts, order));
}

QTEST_MAIN(tst_Drives)
#include "tst_drives.moc"
