#include "cli/clitexts.h"
#include "drawings/pathjoin.h"
#include "script/scriptreader.h"
#include "testsupport/controls.h"
#include "testsupport/lists.h"
#include "testsupport/permissionbits.h"
#include "testsupport/privatemounts.h"
#include "testsupport/rawnames.h"
#include "testsupport/testfiles.h"
#include "testsupport/windowdriver.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItem>

#include <algorithm>
#include <memory>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray PreviousScript = "filedia\r\n0\r\nfiledia\r\n1 (kept)";

// The drawings a scan of folder must find, as the file system spells them:
// every entry whose name ends in ".dwg" in any case, joined to the folder.
QList<QByteArray> drawingPaths(const QByteArray &folder)
{
    QList<QByteArray> paths;
    for (const QByteArray &name : rawNames(folder)) {
        if (name.toLower().endsWith(".dwg"))
            paths.append(folder + '/' + name);
    }
    return paths;
}

} // namespace

class tst_HostileFolders final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void oddNames_data();
    void oddNames();
    void tenThousandSubFolders();
    void symbolicLinkLoops();
    void folderMountedBelowItself();
    void folderChangesWhileShown_data();
    void folderChangesWhileShown();
    void dialogsOpenInNearestFolder_data();
    void dialogsOpenInNearestFolder();

private:
    QByteArray raw(const QString &relative) const
    {
        return QFile::encodeName(m_tmp->filePath(relative));
    }
    // The save dialog answers out/CISTI.scr, which holds a previous script.
    void openWindowIn(const QString &relative);

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_target;
    std::unique_ptr<WindowDriver> m_driver;
};

void tst_HostileFolders::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    QVERIFY(QDir().mkpath(m_tmp->filePath(u"out"_s)));
    m_target = m_tmp->filePath(u"out/CISTI.scr"_s);
    QVERIFY(writeFile(m_target, PreviousScript));
}

void tst_HostileFolders::cleanup()
{
    m_driver.reset();
    // QDir can't name what isn't valid text, so it couldn't remove it.
    removeRawTree(QFile::encodeName(m_tmp->path()));
    m_tmp.reset();
}

void tst_HostileFolders::openWindowIn(const QString &relative)
{
    m_driver = std::make_unique<WindowDriver>(m_tmp->filePath(relative),
                                              QStringList{m_tmp->path()});
    m_driver->setAnswer([this](const QString &, const QString &) { return m_target; });
}

void tst_HostileFolders::oddNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("isFolder");
    // written: the script names exactly the files on disk; refused: the save
    // names the entry and writes nothing; either: one or the other, as long
    // as no other file is named; unreachable: the folder can't be opened, so
    // the list stays empty and Save off, or it isn't even listed.
    QTest::addColumn<QString>("outcome");
    // Parts of the name the refusal must show, control characters escaped.
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("line feed") << QByteArray("line\nfeed.dwg") << false << u"refused"_s
                               << QStringList{u"line\\nfeed.dwg"_s};
    QTest::newRow("carriage return") << QByteArray("carriage\rreturn.dwg") << false
                                     << u"refused"_s
                                     << QStringList{u"carriage\\rreturn.dwg"_s};
    QTest::newRow("double quote") << QByteArray("say \"hi\".dwg") << false << u"refused"_s
                                  << QStringList{u"say \"hi\".dwg"_s};
    QTest::newRow("bytes that aren't UTF-8") << QByteArray("bad\xff\xfe.dwg") << false
                                             << u"refused"_s
                                             << QStringList{u"bad"_s, u".dwg"_s};
    QTest::newRow("leading space") << QByteArray(" leading.dwg") << false << u"written"_s
                                   << QStringList();
    QTest::newRow("leading semicolon") << QByteArray(";semi.dwg") << false << u"written"_s
                                       << QStringList();
    QTest::newRow("leading tilde") << QByteArray("~tilde.dwg") << false << u"written"_s
                                   << QStringList();
    QTest::newRow("Czech") << QByteArray("\xc4\x8d\x65rven\xc3\xbd.dwg") << false << u"written"_s
                           << QStringList();
    QTest::newRow("255 bytes") << QByteArray(251, 'l') + ".dwg" << false << u"written"_s
                               << QStringList();
    // Decoding drops a leading byte-order mark: the list would name another file.
    QTest::newRow("byte-order mark first") << QByteArray("\xef\xbb\xbf" "bom.dwg") << false
                                           << u"either"_s << QStringList{u"bom.dwg"_s};
    QTest::newRow("folder with a trailing space") << QByteArray("trailing ") << true
                                                  << u"written"_s << QStringList();
    QTest::newRow("folder with a trailing dot") << QByteArray("trailing.") << true
                                                << u"written"_s << QStringList();
    QTest::newRow("folder with a line feed") << QByteArray("sub\nfolder") << true << u"refused"_s
                                             << QStringList{u"case/sub\\nfolder/plain.dwg"_s};
    QTest::newRow("folder in bytes that aren't UTF-8") << QByteArray("sub\xff") << true
                                                       << u"unreachable"_s << QStringList();
}

void tst_HostileFolders::oddNames()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, isFolder);
    QFETCH(QString, outcome);
    QFETCH(QStringList, shown);

    // A folder holding an ordinary drawing and the odd name, or holding an
    // odd-named folder with an ordinary drawing in it.
    const QByteArray folder = raw(u"case"_s);
    QVERIFY(createRawFolder(folder));
    QByteArray opened = folder;
    if (isFolder) {
        opened = folder + '/' + name;
        QVERIFY(createRawFolder(opened));
        QVERIFY(createRawFile(opened + "/plain.dwg"));
    } else {
        QVERIFY(createRawFile(folder + "/plain.dwg"));
        QVERIFY(createRawFile(folder + '/' + name));
    }

    openWindowIn(QString());
    QCOMPARE(m_driver->openFolder(u"case"_s), QStringList());
    if (isFolder) {
        QTreeWidgetItem *item = nullptr;
        for (QTreeWidgetItem *candidate : m_driver->folderItems()) {
            if (candidate->text(0) == QFile::decodeName(name))
                item = candidate;
        }
        // A name that can't be spelled as text can't be opened either; the
        // folder list may leave it out. Listed, it is opened by the text
        // shown, which names no folder: reported as one that is gone.
        if (!item && outcome == u"unreachable"_s)
            return;
        QVERIFY2(item, "the odd folder is not in the folder list");
        const QStringList boxes = m_driver->openFolder(item);
        const QString gone = u"Složka „%1“ už neexistuje."_s.arg(m_driver->browserFolder());
        QCOMPARE(boxes, outcome == u"unreachable"_s ? QStringList{WindowDriver::box(gone)}
                                                    : QStringList());
    }

    const QList<QByteArray> onDisk = drawingPaths(opened);
    if (outcome == u"unreachable"_s) {
        QVERIFY(m_driver->entries().isEmpty());
        QVERIFY(!m_driver->saveEnabled());
        return;
    }
    // The scan shows every drawing, odd name or not; the file list at least
    // every one whose name can be spelled as text.
    QCOMPARE(m_driver->entries().size(), onDisk.size());
    const qsizetype spelled = std::count_if(onDisk.cbegin(), onDisk.cend(), [](const QByteArray &path) {
        return QFile::encodeName(QFile::decodeName(path)) == path;
    });
    QVERIFY(m_driver->fileNames().size() >= spelled);
    QVERIFY(m_driver->fileNames().size() <= onDisk.size());

    const QStringList boxes = m_driver->save();
    if (boxes.isEmpty()) {
        QVERIFY2(outcome != u"refused"_s, "an unsafe name was written into the script");
        ScriptReader reader;
        QVERIFY2(reader.read(fileContent(m_target)), qPrintable(CliTexts::scriptFault(reader.fault())));
        for (const QByteArray &path : reader.paths())
            QVERIFY2(onDisk.contains(path), "the script names a file that is not in the folder: " + path);
        QCOMPARE(sorted(reader.paths()), sorted(onDisk));
    } else {
        QVERIFY2(outcome != u"written"_s, qPrintable(boxes.join(u'\n')));
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().contains(u"Cesta výkresu „"_s), qPrintable(boxes.first()));
        for (const QString &part : shown)
            QVERIFY2(boxes.first().contains(part), qPrintable(boxes.first()));
        QVERIFY2(std::none_of(boxes.first().cbegin(), boxes.first().cend(),
                              [](QChar c) { return c.unicode() < u' ' || c.unicode() == 0x7F; }),
                 qPrintable(boxes.first()));
        QCOMPARE(fileContent(m_target), PreviousScript);
        QCOMPARE(rawNames(raw(u"out"_s)), QList<QByteArray>{"CISTI.scr"});
    }
}

void tst_HostileFolders::tenThousandSubFolders()
{
    const QByteArray big = raw(u"big"_s);
    QVERIFY(createRawFolder(big));
    for (int i = 0; i < 10000; ++i)
        QVERIFY(createRawFolder(big + '/' + QByteArray::number(i).rightJustified(5, '0') + ".dwg"));

    openWindowIn(QString());
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(m_driver->openFolder(u"big"_s), QStringList());
    // Folders named like drawings are part of the scan.
    QCOMPARE(m_driver->entries().size(), 10000);
    QCOMPARE(m_driver->save(), QStringList());
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(elapsed < 30000, qPrintable(u"took %1 ms"_s.arg(elapsed)));
    QCOMPARE(m_driver->folderItems().size(), 10000 + 2);
    QCOMPARE(fileContent(m_target), scriptOf(m_driver->entries()));
}

void tst_HostileFolders::symbolicLinkLoops()
{
    const QByteArray loops = raw(u"loops"_s);
    QVERIFY(createRawFolder(loops));
    QVERIFY(createRawFile(loops + "/plain.dwg"));
    QCOMPARE(::symlink("self.dwg", loops + "/self.dwg"), 0);
    QCOMPARE(::symlink("b.dwg", loops + "/a.dwg"), 0);
    QCOMPARE(::symlink("a.dwg", loops + "/b.dwg"), 0);
    QCOMPARE(::symlink(".", loops + "/up"), 0);

    openWindowIn(QString());
    QCOMPARE(m_driver->openFolder(u"loops"_s), QStringList());
    QCOMPARE(m_driver->entries().size(), 4);
    // A link to its own folder can be entered again and again.
    for (int depth = 1; depth <= 5; ++depth) {
        // The link is the one sub-folder, listed last.
        QTreeWidgetItem *up = m_driver->folderItems().last();
        QCOMPARE(up->text(0), u"up"_s);
        QCOMPARE(m_driver->openFolder(up), QStringList());
        QVERIFY2(m_driver->browserFolder().endsWith(QString(u"/up"_s).repeated(depth)),
                 qPrintable(m_driver->browserFolder()));
        QCOMPARE(m_driver->entries().size(), 4);
    }
    QCOMPARE(m_driver->save(), QStringList());
    QCOMPARE(fileContent(m_target), scriptOf(m_driver->entries()));
}

void tst_HostileFolders::folderMountedBelowItself()
{
    // A bind mount is no link: only the walk's memory of the folders it has
    // read keeps it from walking the folder again below itself and giving
    // its drawings twice.
    const QString tree = m_tmp->filePath(u"tree"_s);
    const QString again = tree + u"/sub/again"_s;
    QVERIFY(QDir().mkpath(again));
    QVERIFY(createRawFile(QFile::encodeName(tree) + "/a.dwg"));
    QVERIFY(createRawFile(QFile::encodeName(tree) + "/sub/b.dwg"));
    if (!PrivateMounts::bindMount(tree, again))
        QSKIP("a bind mount needs a mount namespace of our own (root with CAP_SYS_ADMIN)");
    const auto unmount = qScopeGuard([&again] { PrivateMounts::unmount(again); });

    openWindowIn(u"tree"_s);
    QCOMPARE(m_driver->addFromSubFolders(), QStringList());
    QCOMPARE(m_driver->entries(),
             (QStringList{joinPath(tree, u"a.dwg"_s), joinPath(tree + u"/sub"_s, u"b.dwg"_s)}));
}

void tst_HostileFolders::folderChangesWhileShown_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("vanishes") << u"vanishes"_s;
    QTest::newRow("loses read permission") << u"unreadable"_s;
    QTest::newRow("replaced by a file") << u"file"_s;
}

void tst_HostileFolders::folderChangesWhileShown()
{
    QFETCH(QString, change);

    const QString shown = m_tmp->filePath(u"shown"_s);
    QVERIFY(QDir().mkpath(shown + u"/sub"_s));
    for (const char *name : {"/a.dwg", "/b.dwg"})
        QVERIFY(createRawFile(QFile::encodeName(shown) + name));
    openWindowIn(QString());
    QCOMPARE(m_driver->openFolder(u"shown"_s), QStringList());
    QCOMPARE(m_driver->entries().size(), 2);

    std::unique_ptr<PermissionBits> bits;
    if (change == u"unreadable"_s) {
        QVERIFY(QFile::setPermissions(shown, {}));
        bits = std::make_unique<PermissionBits>();
        if (!bits->apply()) {
            QFile::setPermissions(shown, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("can't hold root to permission bits here");
        }
    } else {
        QVERIFY(QDir(shown).removeRecursively());
        if (change == u"file"_s)
            QVERIFY(createRawFile(QFile::encodeName(shown)));
    }

    // The user goes on: another mask re-reads the folder, the stale names are
    // taken, Save writes what the list shows.
    QCOMPARE(m_driver->typeMask(u"*.*"_s), QStringList());
    QVERIFY(m_driver->fileNames().isEmpty());
    QCOMPARE(m_driver->addAll(), QStringList());
    QCOMPARE(m_driver->entries().size(), 2);
    QCOMPARE(m_driver->save(), QStringList());
    QCOMPARE(fileContent(m_target), scriptOf(m_driver->entries()));

    // The stale sub-folder still listed can be opened; that is a change of
    // folder to something that can't be read, which empties the list. Either
    // way the box says why: a folder that is gone, or one that is there but
    // can't be read, with the system's reason.
    const QString sub = QDir::toNativeSeparators(shown + u"/sub"_s);
    const QStringList reported = {WindowDriver::box(
        change == u"unreadable"_s ? u"Složku „%1“ nelze přečíst: Permission denied."_s.arg(sub)
                                  : u"Složka „%1“ už neexistuje."_s.arg(sub))};
    QCOMPARE(m_driver->openFolder(u"sub"_s), reported);
    QVERIFY(m_driver->entries().isEmpty());
    QVERIFY(!m_driver->saveEnabled());
    QVERIFY(m_driver->fileNames().isEmpty());

    // F5 there reads it again: the list is refilled, empty, and Save greyed
    // out again after "->" with nothing selected had let it back on.
    QCOMPARE(m_driver->addSelected(), QStringList());
    QVERIFY(m_driver->saveEnabled());
    QCOMPARE(m_driver->press(Controls::FolderList, Qt::Key_F5), reported);
    QCOMPARE(m_driver->browserFolder(), sub);
    QVERIFY(m_driver->entries().isEmpty());
    QVERIFY(!m_driver->saveEnabled());

    // Back up: what is left is listed as it is now.
    QCOMPARE(m_driver->openFolder(m_driver->folderItems().first()), QStringList());
    const QList<QTreeWidgetItem *> items = m_driver->folderItems();
    const bool listed = std::any_of(items.cbegin(), items.cend(), [](const QTreeWidgetItem *item) {
        return item->text(0) == u"shown"_s;
    });
    QCOMPARE(listed, change == u"unreadable"_s);

    bits.reset();
    if (change == u"unreadable"_s)
        QFile::setPermissions(shown, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void tst_HostileFolders::dialogsOpenInNearestFolder_data()
{
    QTest::addColumn<QString>("change");
    // Where the dialogs must open then, relative to the temporary folder.
    QTest::addColumn<QString>("nearest");
    QTest::newRow("opened folder removed") << u"removed"_s << u"gone"_s;
    QTest::newRow("removed with the folder above") << u"removed above"_s << QString();
    QTest::newRow("replaced by a file") << u"file"_s << u"gone"_s;
    QTest::newRow("volume above unmounted") << u"unmounted"_s << u"gone"_s;
}

void tst_HostileFolders::dialogsOpenInNearestFolder()
{
    QFETCH(QString, change);
    QFETCH(QString, nearest);

    const QString gone = m_tmp->filePath(u"gone"_s);
    const QString project = gone + u"/Projekt"_s;
    QVERIFY(QDir().mkpath(gone));
    bool mounted = false;
    const auto unmount = qScopeGuard([&] {
        if (mounted)
            PrivateMounts::unmount(gone);
    });
    if (change == u"unmounted"_s) {
        mounted = PrivateMounts::mountTmpfs(gone, 1024 * 1024);
        if (!mounted)
            QSKIP("a disk of our own needs a mount namespace of our own (root with CAP_SYS_ADMIN)");
    }
    QVERIFY(QDir().mkpath(project));
    QVERIFY(createRawFile(QFile::encodeName(project) + "/a.dwg"));
    openWindowIn(u"gone"_s);
    QCOMPARE(m_driver->openFolder(u"Projekt"_s), QStringList());

    // Each dialog is cancelled; only where it opens counts.
    QStringList offers;
    m_driver->setAnswer([&offers](const QString &folder, const QString &) {
        offers.append(folder);
        return QString();
    });
    m_driver->setOpenAnswer([&offers](const QString &folder) {
        offers.append(folder);
        return QString();
    });
    const auto openDialogs = [this] {
        QStringList boxes = m_driver->save();
        boxes += m_driver->saveList();
        boxes += m_driver->loadList();
        return boxes;
    };
    const QString opened = joinPath(QDir::toNativeSeparators(project), QString());
    QCOMPARE(openDialogs(), QStringList());
    QCOMPARE(offers, QStringList(3, opened));

    if (change == u"removed"_s) {
        QVERIFY(QDir(project).removeRecursively());
    } else if (change == u"removed above"_s) {
        QVERIFY(QDir(gone).removeRecursively());
    } else if (change == u"file"_s) {
        QVERIFY(QDir(project).removeRecursively());
        QVERIFY(createRawFile(QFile::encodeName(project)));
    } else {
        PrivateMounts::unmount(gone);
        mounted = false;
    }
    // Not the process's current folder, where Enter would save unnoticed.
    offers.clear();
    QCOMPARE(openDialogs(), QStringList());
    const QString expected = nearest.isEmpty() ? m_tmp->path() : m_tmp->filePath(nearest);
    QCOMPARE(offers, QStringList(3, joinPath(QDir::toNativeSeparators(expected), QString())));

    // Only the dialogs give way: the folder back, they open in it again.
    if (QFileInfo(project).isFile())
        QVERIFY(QFile::remove(project));
    QVERIFY(QDir().mkpath(project));
    offers.clear();
    QCOMPARE(openDialogs(), QStringList());
    QCOMPARE(offers, QStringList(3, opened));
}

int main(int argc, char **argv)
{
    // Before the first thread starts, so the whole process shares it.
    PrivateMounts::enter();
    QApplication app(argc, argv);
    tst_HostileFolders test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hostilefolders.moc"
