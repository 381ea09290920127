#include "drawings/foldersearch.h"
#include "hardening/permissionbits.h"
#include "testsupport/controls.h"
#include "testsupport/deepfolders.h"
#include "testsupport/windowdriver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// What a menu command that raised no box returns.
const QStringList NoBoxes;

// Levels of the slow tree: its deepest folder's path stays well below the
// longest path the system opens.
constexpr int SlowTreeLevels = 1500;
// How long a walk of the slow tree must take for the cancel to come while
// it runs: the dialog shows after about 300 ms, and is cancelled as soon as
// it shows. Several times that, so a machine busier while the fixture is
// measured than during the test still walks long enough.
constexpr auto SlowWalk = 1500ms;
// Sibling folders a level of the slow tree may grow to before the test
// gives up on making the walk slow enough.
constexpr int MaxSiblings = 128;

void writeFile(const QString &path)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write("AC1032"), 6);
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Makes the walk of root slow without sleeping anywhere: a chain of
// SlowTreeLevels folders "d", each holding empty folders "s<from>" to
// "s<to - 1>" as well. The walk opens every folder by its whole path, so
// each costs a look-up of every level above it, while building it costs one
// mkdirat each. The first growth gives each level an empty folder "closed"
// that no one but root may read, too: the walk meets one among its first
// folders, or within its first few levels where the file system lists it
// after "d". The deepest
// folder holds "deepest.dwg"; returns its path, or nothing when the tree
// could not be built.
std::optional<QString> growSlowTree(const QString &root, int from, int to)
{
    int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QString deepest = root;
    for (int level = 0; fd >= 0 && level < SlowTreeLevels; ++level) {
        for (int sibling = from; sibling < to; ++sibling) {
            if (::mkdirat(fd, QByteArray("s" + QByteArray::number(sibling)).constData(), 0755) != 0) {
                ::close(fd);
                return std::nullopt;
            }
        }
        if (::mkdirat(fd, "d", 0755) != 0 && errno != EEXIST) {
            ::close(fd);
            return std::nullopt;
        }
        // After "d": a file system in memory lists the newest entry first.
        // Empty, so its owner removes it again without reading it.
        if (from == 0 && ::mkdirat(fd, "closed", 0) != 0) {
            ::close(fd);
            return std::nullopt;
        }
        const int below = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = below;
        deepest += u"/d"_s;
    }
    if (fd < 0)
        return std::nullopt;
    ::close(fd);
    return deepest + u"/deepest.dwg"_s;
}

} // namespace

// "Seznam" > "Přidat výkresy z podsložek" over trees that take their time
// or hide folders: the box that names the folders skipped, and the ways to
// cancel the progress dialog.
class tst_SubFolderWalk final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void boxNamesSkippedFolders_data();
    void boxNamesSkippedFolders();
    void cancelLeavesTheListAsItWas_data();
    void cancelLeavesTheListAsItWas();

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_vol;
    std::unique_ptr<WindowDriver> m_driver;
};

void tst_SubFolderWalk::initTestCase()
{
    // The window keeps settings of its own: the tests' go elsewhere.
    QStandardPaths::setTestModeEnabled(true);
}

void tst_SubFolderWalk::init()
{
    // In memory where the system offers it: tens of thousands of folders
    // are made and removed again far faster there than on a disk.
    const QString memory = u"/dev/shm"_s;
    m_tmp = QFileInfo(memory).isDir() ? std::make_unique<QTemporaryDir>(memory + u"/tst_subfolderwalk-XXXXXX"_s)
                                      : std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_vol = QDir::toNativeSeparators(m_tmp->filePath(u"vol"_s));
    QVERIFY(QDir().mkpath(m_vol));
}

void tst_SubFolderWalk::cleanup()
{
    m_driver.reset();
    // Faster than by paths, a level at a time.
    removeDeepTree(m_vol);
    m_tmp.reset();
}

void tst_SubFolderWalk::boxNamesSkippedFolders_data()
{
    QTest::addColumn<int>("closedFolders");
    // The box's last line; empty when it names every folder.
    QTest::addColumn<QString>("more");
    QTest::newRow("none, no box") << 0 << QString();
    QTest::newRow("one") << 1 << QString();
    QTest::newRow("twenty, all named") << 20 << QString();
    QTest::newRow("twenty-one: a 1 další") << 21 << u"a 1 další"_s;
    QTest::newRow("twenty-two: a 2 další") << 22 << u"a 2 další"_s;
    QTest::newRow("twenty-four: a 4 další") << 24 << u"a 4 další"_s;
    QTest::newRow("twenty-five: a 5 dalších") << 25 << u"a 5 dalších"_s;
    QTest::newRow("forty-two: a 22 dalších") << 42 << u"a 22 dalších"_s;
}

void tst_SubFolderWalk::boxNamesSkippedFolders()
{
    QFETCH(int, closedFolders);
    QFETCH(QString, more);
    const QString tree = QDir(m_vol).filePath(u"tree"_s);
    writeFile(tree + u"/top.dwg"_s);
    writeFile(tree + u"/open/b.dwg"_s);
    for (int i = 0; i < closedFolders; ++i)
        writeFile(tree + u"/closed %1/c.dwg"_s.arg(QString::number(i).rightJustified(2, u'0')));
    QStringList closed;
    const auto restore = qScopeGuard([&closed] {
        for (const QString &folder : std::as_const(closed))
            ::chmod(QFile::encodeName(folder).constData(), 0700);
    });
    // Named in the order the walk meets them: the file system's.
    QStringList named;
    for (const QString &name : QDir(tree).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        if (!name.startsWith(u"closed"_s))
            continue;
        closed.append(tree + u'/' + name);
        QCOMPARE(::chmod(QFile::encodeName(closed.last()).constData(), 0), 0);
        if (named.size() < 20)
            named.append(closed.last() + u": přístup byl odepřen"_s);
    }
    if (!more.isEmpty())
        named.append(more);

    m_driver = std::make_unique<WindowDriver>(tree, QStringList{m_vol});
    QStringList boxes;
    {
        // As a user without root meets them; the walk's thread, started
        // from here, is held to the bits too.
        const PermissionBits bits;
        if (!bits.apply())
            QSKIP("can't hold root to permission bits here");
        boxes = m_driver->addFromSubFolders();
    }
    if (closedFolders == 0) {
        QCOMPARE(boxes, NoBoxes);
    } else {
        QCOMPARE(boxes, QStringList{WindowDriver::box(
                            u"Některé složky nebylo možné přečíst (%1). Výkresy v nich do seznamu přidány nebyly."_s
                                .arg(closedFolders),
                            named.join(u'\n'))});
    }
    // What could be read is in the list all the same.
    QCOMPARE(sorted(m_driver->entries()), sorted(QStringList{tree + u"/top.dwg"_s, tree + u"/open/b.dwg"_s}));
    QVERIFY(m_driver->saveEnabled());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void tst_SubFolderWalk::cancelLeavesTheListAsItWas_data()
{
    QTest::addColumn<WindowDriver::CancelBy>("how");
    QTest::newRow("Zrušit") << WindowDriver::CancelBy::Button;
    QTest::newRow("Escape") << WindowDriver::CancelBy::EscapeKey;
    QTest::newRow("close box") << WindowDriver::CancelBy::CloseBox;
}

void tst_SubFolderWalk::cancelLeavesTheListAsItWas()
{
    QFETCH(WindowDriver::CancelBy, how);
    // Until the slow file system of the tests is there, a tree slow by its
    // depth, grown until its walk takes long enough on this machine.
    const QString tree = QDir(m_vol).filePath(u"tree"_s);
    QVERIFY(QDir().mkpath(tree));
    writeFile(tree + u"/top.dwg"_s);
    writeFile(tree + u"/also top.dwg"_s);
    std::optional<QString> deepest;
    qint64 walkTook = 0;
    for (int siblings = 0, grown = 2; walkTook < SlowWalk.count(); siblings = grown, grown *= 2) {
        if (siblings >= MaxSiblings)
            QSKIP("this machine walks the deepest tree the test builds faster than the dialog shows");
        deepest = growSlowTree(tree, siblings, grown);
        QVERIFY(deepest);
        QElapsedTimer walk;
        walk.start();
        QVERIFY(searchDrawingTree(tree).ok());
        walkTook = walk.elapsed();
    }
    writeFile(*deepest);

    m_driver = std::make_unique<WindowDriver>(tree, QStringList{m_vol});
    QCOMPARE(m_driver->addAll(), NoBoxes);
    const QStringList before = m_driver->entries();
    QCOMPARE(sorted(before), sorted(QStringList{tree + u"/top.dwg"_s, tree + u"/also top.dwg"_s}));

    // As a user without root meets the closed folders; the walk's thread,
    // started from here, is held to the bits too.
    const PermissionBits bits;
    if (!bits.apply())
        QSKIP("can't hold root to permission bits here");
    QString progressText;
    // Nor does it name the folders it skipped before the cancel.
    QCOMPARE(m_driver->triggerAndCancel(Controls::SubFoldersCommand, how, progressText), NoBoxes);
    // The dialog showed while the walk ran, naming a folder of the tree and
    // the drawings found so far, and the cancel took effect.
    static const QRegularExpression progress(u"^Prohledávám složku:\n(.+)\n\nNalezeno výkresů: \\d+$"_s);
    const QRegularExpressionMatch shown = progress.match(progressText);
    QVERIFY2(shown.hasMatch(), qPrintable(progressText));
    static const QRegularExpression treeFolder(u"/(d|s\\d+|closed)$"_s);
    QVERIFY2(shown.captured(1).contains(treeFolder) || shown.captured(1) == tree, qPrintable(shown.captured(1)));
    // Nothing added, not even the drawings found before the cancel.
    QCOMPARE(m_driver->entries(), before);
    QVERIFY(m_driver->saveEnabled());
    QVERIFY(!QGuiApplication::overrideCursor());

    // Left to run, the same command walks the whole tree: the cancel
    // stopped that one walk, not the command.
    const QStringList boxes = m_driver->addFromSubFolders();
    QCOMPARE(boxes.size(), 1);
    const QString skipped = WindowDriver::box(
        u"Některé složky nebylo možné přečíst (%1). Výkresy v nich do seznamu přidány nebyly."_s.arg(SlowTreeLevels));
    QVERIFY2(boxes.first().startsWith(skipped + u'|') && boxes.first().endsWith(u"\na %1 dalších"_s.arg(SlowTreeLevels - 20)),
             qPrintable(boxes.first().left(500)));
    QCOMPARE(sorted(m_driver->entries()), sorted(before + before + QStringList{*deepest}));
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(tst_SubFolderWalk)
#include "tst_subfolderwalk.moc"
