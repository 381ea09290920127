#include "script/scriptfile.h"
#include "testsupport/testfiles.h"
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

QStringList rows(const QAbstractItemModel *model)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, 0).data().toString());
    return texts;
}

} // namespace

// The browser on Windows: volumes are drive letters, and a drive's root is
// joined to its names with a second backslash.
class tst_WindowsDrives final : public QObject
{
    Q_OBJECT

private slots:
    void driveBoxListsDriveLetters();
    void rootEntriesGetTwoBackslashes();
};

void tst_WindowsDrives::driveBoxListsDriveLetters()
{
    const QStringList roots = DriveComboBox::mountedVolumes(NameOrder());
    const QRegularExpression driveRoot(u"^[A-Z]:/$"_s);
    for (const QString &root : roots)
        QVERIFY2(driveRoot.match(root).hasMatch(), qPrintable(root));
    QVERIFY2(roots.contains(QDir::rootPath()), qPrintable(roots.join(u' ')));

    TForm1 window(QDir::tempPath());
    const QStringList shown = rows(window.findChild<QComboBox *>(u"DriveComboBox1"_s)->model());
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
    auto *folders = window.findChild<DirectoryListBox *>(u"DirectoryListBox1"_s);
    auto *browser = window.findChild<FolderBrowser *>();
    QSignalSpy changed(browser, &FolderBrowser::folderChanged);
    browser->changeFolder(QDir::rootPath(), QDir::rootPath());
    QVERIFY(changed.wait(30000));
    QCOMPARE(folders->folder(), root);

    const QString entry = root + u'\\' + drawing;
    const QStringList entries = rows(window.findChild<QListView *>(u"lbxSoubor"_s)->model());
    QVERIFY2(entries.contains(entry), qPrintable(entries.join(u'|')));
    QTemporaryDir dir;
    const QString script = dir.filePath(u"CISTI.scr"_s);
    QCOMPARE(saveScript(script, { entry }).error(), 0);
    QVERIFY(fileContent(script).contains("_open\r\n\"" + root.toLatin1() + "\\" + drawing.toLatin1()
                                         + "\"\r\n"));
}

QTEST_MAIN(tst_WindowsDrives)
#include "tst_windowsdrives.moc"
