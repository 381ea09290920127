#include "testsupport/controls.h"
#include "testsupport/lists.h"
#include "testsupport/permissionbits.h"
#include "testsupport/slowmount.h"
#include "testsupport/windowdriver.h"

#include <QDir>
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

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// What a menu command that raised no box returns.
const QStringList NoBoxes;

// Each pass over a folder of the slow server: the progress dialog shows
// after about 300 ms, while the walk's first folder is still being read.
constexpr int ServerDelayMs = 700;

void writeFile(const QString &path)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write("AC1032"), 6);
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
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_vol = QDir::toNativeSeparators(m_tmp->filePath(u"vol"_s));
    QVERIFY(QDir().mkpath(m_vol));
}

void tst_SubFolderWalk::cleanup()
{
    m_driver.reset();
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
    // A project on a file server behind a slow link: each folder takes its
    // time, so the walk still runs when the dialog shows.
    const QString source = QDir(m_vol).filePath(u"server"_s);
    writeFile(source + u"/top.dwg"_s);
    writeFile(source + u"/also top.dwg"_s);
    writeFile(source + u"/a/a.dwg"_s);
    writeFile(source + u"/b/b.dwg"_s);
    writeFile(source + u"/closed/c.dwg"_s);
    QCOMPARE(::chmod(QFile::encodeName(source + u"/closed"_s).constData(), 0), 0);
    const auto reopen = qScopeGuard([&source] {
        ::chmod(QFile::encodeName(source + u"/closed"_s).constData(), 0700);
    });
    SlowMount server;
    if (!server.mount(source, ServerDelayMs))
        QSKIP(qPrintable(server.skipReason()));
    const QString tree = server.mountPoint();

    m_driver = std::make_unique<WindowDriver>(tree, QStringList{tree});
    QCOMPARE(m_driver->addAll(), NoBoxes);
    const QStringList before = m_driver->entries();
    QCOMPARE(sorted(before), sorted(QStringList{tree + u"/top.dwg"_s, tree + u"/also top.dwg"_s}));

    // As a user without root meets the closed folder; the walk's thread,
    // started from here, is held to the bits too.
    const PermissionBits bits;
    if (!bits.apply())
        QSKIP("can't hold root to permission bits here");
    QString progressText;
    // Nor does it name a folder it skipped before the cancel.
    const QStringList cancelBoxes = m_driver->triggerAndCancel(Controls::SubFoldersCommand, how, progressText);
    QVERIFY2(cancelBoxes.isEmpty(), qPrintable(cancelBoxes.join(u'\n') + u"\nprogress: "_s + progressText));
    // The dialog showed while the walk ran, naming a folder of the tree and
    // the drawings found so far, and the cancel took effect.
    static const QRegularExpression progress(u"^Prohledávám složku:\n(.+)\n\nNalezeno výkresů: \\d+$"_s);
    const QRegularExpressionMatch shown = progress.match(progressText);
    QVERIFY2(shown.hasMatch(), qPrintable(progressText));
    QVERIFY2(shown.captured(1).startsWith(tree), qPrintable(shown.captured(1)));
    // Nothing added, not even the drawings found before the cancel.
    QCOMPARE(m_driver->entries(), before);
    QVERIFY(m_driver->saveEnabled());
    QVERIFY(!QGuiApplication::overrideCursor());

    // Left to run, the same command walks the whole tree: the cancel
    // stopped that one walk, not the command.
    QCOMPARE(m_driver->addFromSubFolders(),
             QStringList{WindowDriver::box(
                 u"Některé složky nebylo možné přečíst (1). Výkresy v nich do seznamu přidány nebyly."_s,
                 tree + u"/closed: přístup byl odepřen"_s)});
    QCOMPARE(sorted(m_driver->entries()),
             sorted(before + before + QStringList{tree + u"/a/a.dwg"_s, tree + u"/b/b.dwg"_s}));
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(tst_SubFolderWalk)
#include "tst_subfolderwalk.moc"
