#include "script/scriptfile.h"
#include "testsupport/controls.h"
#include "testsupport/lists.h"
#include "testsupport/testfiles.h"
#include "window/browsablevolumes.h"
#include "window/directorylistbox.h"
#include "window/drivecombobox.h"
#include "window/folderbrowser.h"
#include "window/tform1.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

} // namespace

// The browser on Windows: volumes are drive letters, and a drive's root is
// joined to its names with a second backslash.
class tst_WindowsDrives final : public QObject
{
    Q_OBJECT

private slots:
    void driveBoxListsDriveLetters();
    void rootEntriesGetTwoBackslashes();
    void networkDriveOffered();
    void shareBrowsedLikeADrive();
};

void tst_WindowsDrives::driveBoxListsDriveLetters()
{
    const QStringList roots = DriveComboBox::mountedVolumes(NameOrder());
    const QRegularExpression driveRoot(u"^[A-Z]:/$"_s);
    for (const QString &root : roots)
        QVERIFY2(driveRoot.match(root).hasMatch(), qPrintable(root));
    QVERIFY2(roots.contains(QDir::rootPath()), qPrintable(roots.join(u' ')));

    TForm1 window(QDir::tempPath());
    const QStringList shown = rows(window.findChild<QComboBox *>(Controls::DriveBox)->model());
    QCOMPARE(shown.size(), roots.size());
    for (const QString &drive : shown)
        QVERIFY2(QRegularExpression(u"^[A-Z]:\\\\$"_s).match(drive).hasMatch(), qPrintable(drive));
    QVERIFY(shown.contains(QDir::toNativeSeparators(QDir::rootPath())));
}

void tst_WindowsDrives::rootEntriesGetTwoBackslashes()
{
    const QString drawing = u"tarvolin root test.dwg"_s;
    QFile probe(QDir::rootPath() + drawing);
    if (!probe.open(QIODevice::WriteOnly))
        QSKIP("the system drive's root can't be written to here");
    probe.close();
    const auto removeProbe = qScopeGuard([&probe] { probe.remove(); });

    TForm1 window(QStringList { QDir::rootPath() }, QDir::tempPath());
    const QString root = QDir::toNativeSeparators(QDir::rootPath());
    QCOMPARE(root.size(), 3);
    auto *folders = window.findChild<DirectoryListBox *>(Controls::FolderList);
    auto *browser = window.findChild<FolderBrowser *>();
    QSignalSpy changed(browser, &FolderBrowser::folderChanged);
    browser->changeFolder(QDir::rootPath(), QDir::rootPath());
    QVERIFY(changed.wait(30000));
    QCOMPARE(folders->folder(), root);

    const QString entry = root + u'\\' + drawing;
    const QStringList entries = rows(window.findChild<QListView *>(Controls::DrawingList)->model());
    QVERIFY2(entries.contains(entry), qPrintable(entries.join(u'|')));
    QTemporaryDir dir;
    const QString script = dir.filePath(u"CISTI.scr"_s);
    QCOMPARE(saveScript(script, { entry }).error(), 0);
    QVERIFY(fileContent(script).contains("_open\r\n\"" + root.toLatin1() + "\\" + drawing.toLatin1()
                                         + "\"\r\n"));
}

// tools/windows/test.sh maps a network drive (TARVOLIN_TEST_NETWORK_DRIVE,
// "N:") and a share (TARVOLIN_TEST_SHARE, "\\localhost\vykresy") in Wine;
// a Windows machine without them skips these.
void tst_WindowsDrives::networkDriveOffered()
{
    const QString drive = qEnvironmentVariable("TARVOLIN_TEST_NETWORK_DRIVE");
    if (drive.isEmpty())
        QSKIP("no mapped network drive named in TARVOLIN_TEST_NETWORK_DRIVE");
    const QString root = drive + u'/';
    bool listedAsNetwork = false;
    for (const MountedVolume &mount : mountTable())
        listedAsNetwork |= mount.rootPath == root && mount.device == "network";
    QVERIFY2(listedAsNetwork, qPrintable(root));
    QVERIFY(DriveComboBox::mountedVolumes(NameOrder()).contains(root));

    TForm1 window(QDir::tempPath());
    auto *box = window.findChild<DriveComboBox *>(Controls::DriveBox);
    box->showPopup();
    box->hidePopup();
    QVERIFY2(rows(box->model()).contains(drive + u'\\'), qPrintable(rows(box->model()).join(u' ')));

    // Chosen, it is a change of folder like any drive's.
    QFile drawing(drive + u"\\tarvolin network test.dwg"_s);
    QVERIFY(drawing.open(QIODevice::WriteOnly));
    drawing.close();
    const auto removeDrawing = qScopeGuard([&drawing] { drawing.remove(); });
    emit box->activated(int(rows(box->model()).indexOf(drive + u'\\')));
    // Read on a thread of its own, then shown.
    QTRY_COMPARE(window.findChild<DirectoryListBox *>(Controls::FolderList)->folder(), drive + u'\\');
    QTRY_VERIFY(rows(window.findChild<QListView *>(Controls::DrawingList)->model())
                    .contains(drive + u"\\\\tarvolin network test.dwg"_s));
}

// A share's root is a root like a drive's: the browser starts below it,
// goes up no further than it, and joins names to it with a second backslash.
void tst_WindowsDrives::shareBrowsedLikeADrive()
{
    const QString share = qEnvironmentVariable("TARVOLIN_TEST_SHARE");
    if (share.isEmpty())
        QSKIP("no share named in TARVOLIN_TEST_SHARE");
    const QString root = share + u'\\';
    const QString folder = root + u"Výkresy"_s;
    QVERIFY(QDir().mkpath(folder));
    const auto removeFolder = qScopeGuard([&folder] { QDir(folder).removeRecursively(); });
    for (const QString &drawing : {folder + u"\\a.dwg"_s, root + u"tarvolin share test.dwg"_s}) {
        QFile file(drawing);
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(drawing));
    }
    const auto removeDrawing = qScopeGuard([&root] { QFile::remove(root + u"tarvolin share test.dwg"_s); });

    TForm1 window(QStringList{QDir::rootPath()}, folder + u"\\.\\"_s);
    auto *box = window.findChild<DriveComboBox *>(Controls::DriveBox);
    auto *folders = window.findChild<DirectoryListBox *>(Controls::FolderList);
    const QAbstractItemModel *drawings = window.findChild<QListView *>(Controls::DrawingList)->model();
    // Each folder is read on a thread of its own, then shown.
    QTRY_COMPARE(folders->folder(), folder);
    QCOMPARE(box->currentText(), root);
    QCOMPARE(box->shownRoot(), QDir::fromNativeSeparators(root));
    folders->setFocus();
    QTest::keyClick(folders, Qt::Key_F5);
    QTRY_COMPARE(rows(drawings), QStringList{folder + u"\\a.dwg"_s});

    QTest::keyClick(folders, Qt::Key_Backspace);
    QTRY_COMPARE(folders->folder(), root);
    const QString atRoot = root + u"\\tarvolin share test.dwg"_s;
    QTRY_VERIFY2(rows(drawings).contains(atRoot), qPrintable(rows(drawings).join(u'|')));
    QTest::keyClick(folders, Qt::Key_Backspace);
    QCOMPARE(folders->folder(), root);
    QCOMPARE(box->currentText(), root);

    QTemporaryDir dir;
    const QString script = dir.filePath(u"CISTI.scr"_s);
    QCOMPARE(saveScript(script, {atRoot}).error(), 0);
    QVERIFY(fileContent(script).contains("_open\r\n\"" + atRoot.toLatin1() + "\"\r\n"));
}

QTEST_MAIN(tst_WindowsDrives)
#include "tst_windowsdrives.moc"
