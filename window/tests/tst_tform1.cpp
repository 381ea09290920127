#include "drawings/pathjoin.h"
#include "testsupport/controls.h"
#include "testsupport/lists.h"
#include "testsupport/testfiles.h"
#include "testsupport/windowdriver.h"
#include "window/applicationtitle.h"
#include "window/directorylistbox.h"
#include "window/drawinglistmodel.h"
#include "window/filelistbox.h"
#include "window/folderbrowser.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>
#include <tuple>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Two "volumes" of plain folders. vol holds three drawings in mixed case, a
// text file, a hidden drawing, a folder named like a drawing, a sub-folder
// with one drawing, one without any, and a hidden folder.
const QStringList VolFiles = {u"A.dwg"_s, u"b.dwg"_s, u"c.DWG"_s, u"notes.txt"_s,
                              u".hidden.dwg"_s, u"sub/inner.dwg"_s, u"empty/readme.txt"_s,
                              u"x.dwg/keep.txt"_s, u".git/HEAD.dwg"_s};
#ifdef Q_OS_WIN
// Windows forbids '"' in a name; there the drawing the script must refuse is
// one the ANSI code page can't hold.
const QString RefusedName = u"日本.dwg"_s;
#else
const QString RefusedName = u"say \"hi\".dwg"_s;
#endif
const QStringList OtherFiles = {u"far.dwg"_s, RefusedName};
// The folder the save dialog gets before one is opened: the start value as
// it stands, wherever the platform then opens the dialog.
const QString StartOffer = u"c:\\000\\"_s;
// What an action that raised no error box returns.
const QStringList NoBoxes;

} // namespace

class tst_TForm1 final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUp();
    void designedLayout();
    void addAllAndSelected();
    void removeCurrent();
    void sortingWithEntriesArriving();
    void oneOrderFromTheStart();
    void maskBoxFiltersOnEveryKeystroke();
    void subFolderAndBackUp();
    void changeOfFolderScansDrawings();
    void driveChangeScansRememberedFolder();
    void rootFolderGetsTwoSeparators();
    void folderLabelFitsFolderList();
    void hostileNamesShownVisibly();
    void saveRightAfterStart();
    void saveAfterAddAllMatchesGolden();
    void saveCancelOverwriteAndOffer();
    void saveFailureShowsOneBox_data();
    void saveFailureShowsOneBox();
    void busyCursorOnlyWhileWorking();
    void exitEndsProgram_data();
    void exitEndsProgram();

private:
    // Starts the window in startFolder on volumes (vol and other unless
    // given); the save dialog notes what it offers and answers m_answer.
    WindowDriver &openWindow(const QString &startFolder, const QStringList &volumes = {});

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_vol;
    QString m_other;
    std::unique_ptr<WindowDriver> m_driver;
    QString m_answer;
    QList<QStringList> m_offers;
};

void tst_TForm1::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_vol = QDir::toNativeSeparators(m_tmp->filePath(u"vol"_s));
    m_other = QDir::toNativeSeparators(m_tmp->filePath(u"other"_s));
    for (const QString &file : VolFiles)
        QVERIFY(writeFile(QDir(m_vol).filePath(file), "x"));
    for (const QString &file : OtherFiles)
        QVERIFY(writeFile(QDir(m_other).filePath(file), "x"));
#ifdef Q_OS_WIN
    // Windows hides by attribute, not by a leading dot.
    for (const QString &name : {u".hidden.dwg"_s, u".git"_s}) {
        const QString path = QDir(m_vol).filePath(name);
        QVERIFY(::SetFileAttributesW(reinterpret_cast<const wchar_t *>(path.utf16()),
                                     FILE_ATTRIBUTE_HIDDEN));
    }
#endif
    m_answer.clear();
    m_offers.clear();
}

void tst_TForm1::cleanup()
{
    m_driver.reset();
    m_tmp.reset();
}

WindowDriver &tst_TForm1::openWindow(const QString &startFolder, const QStringList &volumes)
{
    m_driver = std::make_unique<WindowDriver>(
        startFolder, volumes.isEmpty() ? QStringList{m_vol, m_other} : volumes);
    m_driver->setAnswer([this](const QString &folder, const QString &name) {
        m_offers.append({folder, name});
        return m_answer;
    });
    return *m_driver;
}

void tst_TForm1::startUp()
{
    WindowDriver &driver = openWindow(m_vol);
    QCOMPARE(driver.window()->windowTitle(), u"Tarvolin"_s);
    QCOMPARE(driver.window()->objectName(), Controls::Window);
    for (const QString &name : {Controls::BottomBar, Controls::TopBar, Controls::TransferColumn,
                                Controls::FolderLabel, Controls::StatusBar, Controls::DriveBox,
                                Controls::MaskBox, Controls::Save, Controls::Sort, Controls::Quit,
                                Controls::FolderList, Controls::FileSplitter,
                                Controls::DrawingSplitter, Controls::FolderSplitter,
                                Controls::FileList, Controls::AddAll, Controls::AddSelected,
                                Controls::ClearAll, Controls::RemoveSelected, Controls::DrawingList,
                                Controls::MenuBar, Controls::ProgramMenu, Controls::QuitCommand,
                                Controls::ProgramSeparator})
        QVERIFY2(driver.control<QObject>(name), qPrintable(name));
    QCOMPARE(driver.control<QPushButton>(Controls::AddAll)->text(), u"Vše ->"_s);
    QCOMPARE(driver.control<QPushButton>(Controls::ClearAll)->text(), u"Smaž vše"_s);
    QCOMPARE(driver.control<QPushButton>(Controls::Save)->text(), u"Ulož"_s);
    QCOMPARE(driver.control<QAction>(Controls::QuitCommand)->text(), u"&Konec"_s);
    QVERIFY(driver.control<QAction>(Controls::ProgramSeparator)->isSeparator());

    QVERIFY(driver.entries().isEmpty());
    QVERIFY(driver.saveEnabled());
    QCOMPARE(driver.control<QPushButton>(Controls::Sort)->text(), u"Třídit"_s);
    auto *mask = driver.control<QComboBox>(Controls::MaskBox);
    QVERIFY(mask->isEditable());
    QCOMPARE(mask->currentText(), u"*.dwg"_s);
    QStringList masks;
    for (int i = 0; i < mask->count(); ++i)
        masks.append(mask->itemText(i));
    QCOMPARE(masks, (QStringList{u"*.dwg"_s, u"*.acd"_s, u"*.*"_s}));

    // The browser shows the current folder; hidden and folder entries stay out.
    QCOMPARE(driver.browserFolder(), m_vol);
    QCOMPARE(driver.fileNames(), (QStringList{u"A.dwg"_s, u"b.dwg"_s, u"c.DWG"_s}));
    QCOMPARE(driver.control<QComboBox>(Controls::DriveBox)->currentText(), m_vol);
    auto *selection = driver.control<QListView>(Controls::FileList);
    QCOMPARE(selection->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(driver.control<QListView>(Controls::DrawingList)->selectionMode(),
             QAbstractItemView::SingleSelection);
}

void tst_TForm1::designedLayout()
{
    WindowDriver &driver = openWindow(m_vol);
    QCOMPARE(driver.window()->centralWidget()->width(), 1043);
    QCOMPARE(driver.window()->centralWidget()->height()
                 + driver.control<QStatusBar>(Controls::StatusBar)->height(),
             375);
    QCOMPARE(driver.control<QWidget>(Controls::TopBar)->height(), 25);
    QCOMPARE(driver.control<QWidget>(Controls::BottomBar)->height(), 41);
    QCOMPARE(driver.control<QWidget>(Controls::StatusBar)->height(), 19);
    // The panes of the middle band with the splitters between them: 2, 1 and 1 wide.
    const QList<std::tuple<QString, int, int>> band = {{Controls::FolderList, 0, 191},
                                                       {Controls::FileList, 193, 320},
                                                       {Controls::TransferColumn, 514, 81},
                                                       {Controls::DrawingList, 596, 447}};
    for (const auto &[name, left, width] : band) {
        auto *widget = driver.control<QWidget>(name);
        QCOMPARE(widget->mapTo(driver.window()->centralWidget(), QPoint(0, 0)).x(), left);
        QCOMPARE(widget->width(), width);
        QCOMPARE(widget->height(), 290);
    }

    // Tab order, as far as the controls take focus.
    const QStringList expected = {Controls::Sort, Controls::Save, Controls::Quit,
                                  Controls::DriveBox, Controls::MaskBox, Controls::FolderList,
                                  Controls::DrawingList, Controls::FileList, Controls::RemoveSelected,
                                  Controls::AddSelected, Controls::ClearAll, Controls::AddAll};
    QStringList chain;
    QWidget *widget = driver.control<QWidget>(expected.first());
    do {
        if (expected.contains(widget->objectName()) && !chain.contains(widget->objectName()))
            chain.append(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != driver.control<QWidget>(expected.first()));
    QCOMPARE(chain, expected);
}

void tst_TForm1::addAllAndSelected()
{
    WindowDriver &driver = openWindow(m_vol);
    const QStringList all = joined(m_vol, {u"A.dwg"_s, u"b.dwg"_s, u"c.DWG"_s});
    QCOMPARE(driver.addAll(), NoBoxes);
    QCOMPARE(driver.entries(), all);
    QCOMPARE(driver.addAll(), NoBoxes);
    QCOMPARE(driver.entries(), all + all);

    QCOMPARE(driver.clearAll(), NoBoxes);
    QVERIFY(driver.entries().isEmpty());
    QVERIFY(!driver.saveEnabled());
    // Nothing selected: nothing added, yet Save comes back.
    QCOMPARE(driver.addSelected(), NoBoxes);
    QVERIFY(driver.entries().isEmpty());
    QVERIFY(driver.saveEnabled());

    driver.selectFiles({u"A.dwg"_s, u"c.DWG"_s});
    QCOMPARE(driver.addSelected(), NoBoxes);
    QCOMPARE(driver.entries(), joined(m_vol, {u"A.dwg"_s, u"c.DWG"_s}));
}

void tst_TForm1::removeCurrent()
{
    WindowDriver &driver = openWindow(m_vol);
    auto *list = driver.control<QListView>(Controls::DrawingList);
    QCOMPARE(driver.addAll(), NoBoxes);
    // Without a selected entry nothing goes, not even the focused row.
    list->setFocus();
    QCOMPARE(driver.removeSelected(), NoBoxes);
    QCOMPARE(driver.entries().size(), 3);

    driver.selectEntry(1);
    QCOMPARE(driver.removeSelected(), NoBoxes);
    QCOMPARE(driver.entries(), joined(m_vol, {u"A.dwg"_s, u"c.DWG"_s}));

    QCOMPARE(driver.clearAll(), NoBoxes);
    driver.selectFiles({u"b.dwg"_s});
    QCOMPARE(driver.addSelected(), NoBoxes);
    driver.selectEntry(0);
    QCOMPARE(driver.removeSelected(), NoBoxes);
    QVERIFY(driver.entries().isEmpty());
    QVERIFY(driver.saveEnabled());
}

void tst_TForm1::sortingWithEntriesArriving()
{
    WindowDriver &driver = openWindow(m_vol);
    auto *sort = driver.control<QPushButton>(Controls::Sort);
    driver.selectFiles({u"c.DWG"_s});
    QCOMPARE(driver.addSelected(), NoBoxes);
    driver.selectFiles({u"A.dwg"_s});
    QCOMPARE(driver.addSelected(), NoBoxes);
    QCOMPARE(driver.entries(), joined(m_vol, {u"c.DWG"_s, u"A.dwg"_s}));

    QCOMPARE(driver.toggleSorting(), NoBoxes);
    QCOMPARE(sort->text(), u"Netřídit"_s);
    QCOMPARE(driver.entries(), joined(m_vol, {u"A.dwg"_s, u"c.DWG"_s}));
    driver.selectFiles({u"b.dwg"_s});
    QCOMPARE(driver.addSelected(), NoBoxes);
    QCOMPARE(driver.entries(), joined(m_vol, {u"A.dwg"_s, u"b.dwg"_s, u"c.DWG"_s}));

    // Off again: the order stays, newcomers go to the end.
    QCOMPARE(driver.toggleSorting(), NoBoxes);
    QCOMPARE(sort->text(), u"Třídit"_s);
    driver.selectFiles({u"A.dwg"_s});
    QCOMPARE(driver.addSelected(), NoBoxes);
    QCOMPARE(driver.entries(), joined(m_vol, {u"A.dwg"_s, u"b.dwg"_s, u"c.DWG"_s, u"A.dwg"_s}));
    QVERIFY(driver.saveEnabled());
}

void tst_TForm1::oneOrderFromTheStart()
{
    // Every view sorts by the one order the window made when it started, in
    // the locale of the start: Czech here, "ch" after "h". A locale changed
    // later (which only a test does) reaches none of them.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    const QString folder = QDir::toNativeSeparators(m_tmp->filePath(u"czech"_s));
    for (const QString &name : {u"i"_s, u"ch"_s, u"h"_s}) {
        QVERIFY(writeFile(QDir(folder).filePath(name + u".dwg"_s), "x"));
        QVERIFY(QDir(folder).mkdir(name));
    }
    WindowDriver &driver = openWindow(folder, {folder});
    QLocale::setDefault(QLocale::c());
    // F5 reads the folder again, and each list sorts what it finds anew.
    QCOMPARE(driver.press(Controls::FolderList, Qt::Key_F5), NoBoxes);
    const QStringList czech = {u"h"_s, u"ch"_s, u"i"_s};
    QStringList subFolders;
    for (const QTreeWidgetItem *item : driver.folderItems().last(3))
        subFolders.append(item->text(0));
    QCOMPARE(subFolders, czech);
    QCOMPARE(driver.fileNames(), (QStringList{u"h.dwg"_s, u"ch.dwg"_s, u"i.dwg"_s}));
    QCOMPARE(driver.toggleSorting(), NoBoxes);
    QCOMPARE(driver.entries(), joined(folder, {u"h.dwg"_s, u"ch.dwg"_s, u"i.dwg"_s}));
}

void tst_TForm1::maskBoxFiltersOnEveryKeystroke()
{
    WindowDriver &driver = openWindow(m_vol);
    QCOMPARE(driver.addAll(), NoBoxes);
    auto *mask = driver.control<QComboBox>(Controls::MaskBox);
    mask->lineEdit()->clear();
    QVERIFY(driver.fileNames().isEmpty());

    const QStringList everything = {u"A.dwg"_s, u"b.dwg"_s, u"c.DWG"_s, u"notes.txt"_s};
    const QList<QPair<char, QStringList>> keystrokes = {
        {'*', everything}, {'.', {}}, {'t', {}}, {'x', {}}, {'t', {u"notes.txt"_s}},
        {';', {u"notes.txt"_s}}, {'b', {u"notes.txt"_s}}, {'*', {u"b.dwg"_s, u"notes.txt"_s}}};
    QString typed;
    for (const auto &[key, expected] : keystrokes) {
        QTest::keyClick(mask->lineEdit(), key);
        typed += QLatin1Char(key);
        QCOMPARE(mask->currentText(), typed);
        QCOMPARE(driver.fileNames(), expected);
    }

    mask->setCurrentIndex(2);
    QCOMPARE(driver.fileNames(), everything);
    // The mask box only ever filters the file list.
    QCOMPARE(driver.entries(), joined(m_vol, {u"A.dwg"_s, u"b.dwg"_s, u"c.DWG"_s}));
}

void tst_TForm1::subFolderAndBackUp()
{
    WindowDriver &driver = openWindow(m_vol);
    auto *folders = driver.control<DirectoryListBox>(Controls::FolderList);
    auto *label = driver.control<QLabel>(Controls::FolderLabel);
    // A handler of the change must find the file list and the label there already.
    QStringList seenOnChange;
    connect(driver.window()->findChild<FolderBrowser *>(), &FolderBrowser::folderChanged, this, [&] {
        seenOnChange.append(driver.control<FileListBox>(Controls::FileList)->folder() + u'|'
                            + driver.fileNames().join(u',') + u'|' + label->text().right(3));
    });
    QCOMPARE(driver.folderItem(QDir::toNativeSeparators(m_vol))->childCount(), 3);
    QCOMPARE(folders->topLevelItemCount(), 1);
    QStringList subFolders;
    for (int i = 0; i < driver.folderItem(m_vol)->childCount(); ++i)
        subFolders.append(driver.folderItem(m_vol)->child(i)->text(0));
    QCOMPARE(subFolders, (QStringList{u"empty"_s, u"sub"_s, u"x.dwg"_s}));

    const QString sub = QDir::toNativeSeparators(QDir(m_vol).filePath(u"sub"_s));
    QCOMPARE(driver.doubleClickFolder(u"sub"_s), NoBoxes);
    QCOMPARE(driver.browserFolder(), sub);
    QCOMPARE(driver.fileNames(), QStringList{u"inner.dwg"_s});
    QCOMPARE(seenOnChange, QStringList{sub + u"|inner.dwg|sub"_s});

    QCOMPARE(driver.openFolder(m_vol), NoBoxes);
    QCOMPARE(driver.browserFolder(), m_vol);
    QCOMPARE(driver.fileNames(), (QStringList{u"A.dwg"_s, u"b.dwg"_s, u"c.DWG"_s}));
    QCOMPARE(seenOnChange.size(), 2);
    QCOMPARE(seenOnChange.last(), m_vol + u"|A.dwg,b.dwg,c.DWG|vol"_s);
    QCOMPARE(driver.folderItem(u"sub"_s)->parent(), driver.folderItem(m_vol));

    // Opening the folder already shown is no change.
    QCOMPARE(driver.openFolder(m_vol), NoBoxes);
    QCOMPARE(seenOnChange.size(), 2);
}

void tst_TForm1::changeOfFolderScansDrawings()
{
    const QString sub = QDir::toNativeSeparators(QDir(m_vol).filePath(u"sub"_s));
    WindowDriver &driver = openWindow(sub);
    // No scan at start, so entries collected by hand are what the list holds.
    QVERIFY(driver.entries().isEmpty());
    QCOMPARE(driver.addAll(), NoBoxes);
    QCOMPARE(driver.entries(), joined(sub, {u"inner.dwg"_s}));
    driver.control<QComboBox>(Controls::MaskBox)->setCurrentIndex(2);

    QCOMPARE(driver.openFolder(m_vol), NoBoxes);
    // The scan takes hidden drawings and folders named like drawings, and
    // never the mask box's "*.*"; the file list does the opposite.
    QCOMPARE(sorted(driver.entries()), sorted(joined(m_vol, {u".hidden.dwg"_s, u"A.dwg"_s,
                                                             u"b.dwg"_s, u"c.DWG"_s, u"x.dwg"_s})));
    QCOMPARE(driver.fileNames(), (QStringList{u"A.dwg"_s, u"b.dwg"_s, u"c.DWG"_s, u"notes.txt"_s}));
    QVERIFY(driver.saveEnabled());
    QCOMPARE(driver.save(), NoBoxes);
    QCOMPARE(m_offers.last(), (QStringList{joinPath(m_vol, QString()), u"CISTI.scr"_s}));

    QCOMPARE(driver.doubleClickFolder(u"empty"_s), NoBoxes);
    QVERIFY(driver.entries().isEmpty());
    QVERIFY(!driver.saveEnabled());
}

void tst_TForm1::driveChangeScansRememberedFolder()
{
    const QString sub = QDir::toNativeSeparators(QDir(m_vol).filePath(u"sub"_s));
    WindowDriver &driver = openWindow(sub);
    auto *drives = driver.control<QComboBox>(Controls::DriveBox);
    QCOMPARE(drives->currentText(), m_vol);

    QCOMPARE(driver.stepDrive(true), NoBoxes);
    QCOMPARE(drives->currentText(), m_other);
    QCOMPARE(driver.browserFolder(), m_other);
    QCOMPARE(driver.fileNames(), (QStringList{u"far.dwg"_s, RefusedName}));
    QCOMPARE(sorted(driver.entries()), joined(m_other, {u"far.dwg"_s, RefusedName}));

    // Back on the first volume, the browser returns to where it was there.
    QCOMPARE(driver.stepDrive(false), NoBoxes);
    QCOMPARE(driver.browserFolder(), sub);
    QCOMPARE(driver.entries(), joined(sub, {u"inner.dwg"_s}));
}

void tst_TForm1::rootFolderGetsTwoSeparators()
{
    WindowDriver &driver = openWindow(m_vol, {QDir::rootPath()});
    const QString root = QDir::toNativeSeparators(QDir::rootPath());
    QCOMPARE(driver.openFolder(root), NoBoxes);
    QCOMPARE(driver.browserFolder(), root);
    // "->" with nothing selected allows Save whatever the root holds.
    QCOMPARE(driver.addSelected(), NoBoxes);
    QCOMPARE(driver.save(), NoBoxes);
    QCOMPARE(m_offers.last().first(), root + QDir::separator());
    for (const QString &entry : driver.entries())
        QVERIFY2(entry.startsWith(root + QDir::separator()), qPrintable(entry));
}

void tst_TForm1::folderLabelFitsFolderList()
{
    const QString deep = QDir::toNativeSeparators(
        QDir(m_vol).filePath(u"a-rather-long-folder/another-long-folder/and-the-last-one"_s));
    QVERIFY(QDir().mkpath(deep));
    WindowDriver &driver = openWindow(deep);
    auto *label = driver.control<QLabel>(Controls::FolderLabel);
    auto *folders = driver.control<QWidget>(Controls::FolderList);
    QVERIFY2(label->text().contains(u"..."_s), qPrintable(label->text()));
    QVERIFY(label->text().endsWith(u"and-the-last-one"_s));
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= folders->width());
#ifdef Q_OS_WIN
    // Offscreen on Windows knows only the font files of QT_QPA_FONTDIR and
    // resolves no style hint; the Windows platform finds Courier New.
    if (QGuiApplication::platformName() != u"offscreen")
#endif
        QVERIFY(QFontInfo(label->font()).fixedPitch());

    // Widening the folder list makes room for the whole path.
    auto *band = qobject_cast<QSplitter *>(folders->parentWidget());
    QVERIFY(band);
    band->setSizes({900, 143});
    QTRY_COMPARE(label->text(), deep);
}

// A right-to-left override shows "plan\u202Egwd.exe.dwg" as "planexe.dwg..."
// reversed; a line break would break a row or the label's line. The lists
// show them escaped, the names themselves stay as they are.
void tst_TForm1::hostileNamesShownVisibly()
{
#ifdef Q_OS_WIN
    QSKIP("Windows forbids line breaks in names");
#else
    const QString folder = QDir(m_vol).filePath(u"a\nb\u2067c"_s);
    const QString name = u"plan\u202Egwd.exe.dwg"_s;
    QVERIFY(writeFile(QDir(folder).filePath(name), "x"));
    QVERIFY(QDir(folder).mkdir(u"d\u202Ee"_s));
    WindowDriver &driver = openWindow(folder);
    QVERIFY(driver.addAll().isEmpty());
    QCOMPARE(driver.entries(), QStringList{QDir(folder).filePath(name)});

    const auto shown = [](QAbstractItemView *view, const QString &text) {
        return static_cast<QStyledItemDelegate *>(view->itemDelegate())
                                                         ->displayText(text, QLocale());
    };
    auto *drawings = driver.control<QAbstractItemView>(Controls::DrawingList);
    QCOMPARE(shown(drawings, drawings->model()->index(0, 0).data().toString()),
             m_vol + u"/a\\nb\\u2067c/plan\\u202egwd.exe.dwg"_s);
    auto *files = driver.control<QAbstractItemView>(Controls::FileList);
    QCOMPARE(shown(files, files->model()->index(0, 0).data().toString()), u"plan\\u202egwd.exe.dwg"_s);
    auto *folders = driver.control<QAbstractItemView>(Controls::FolderList);
    QCOMPARE(shown(folders, u"d\u202Ee"_s), u"d\\u202ee"_s);
    auto *label = driver.control<QLabel>(Controls::FolderLabel);
    QVERIFY2(!label->text().contains(u'\n') && !label->text().contains(QChar(0x2067)), qPrintable(label->text()));
    QVERIFY2(label->text().endsWith(u"a\\nb\\u2067c"_s), qPrintable(label->text()));
    QCOMPARE(label->textFormat(), Qt::PlainText);
#endif
}

void tst_TForm1::saveRightAfterStart()
{
    WindowDriver &driver = openWindow(m_vol);
    m_answer = m_tmp->filePath(u"out/CISTI.scr"_s);
    QVERIFY(QDir().mkpath(m_tmp->filePath(u"out"_s)));
    QCOMPARE(driver.save(), NoBoxes);
    QCOMPARE(m_offers, (QList<QStringList>{{StartOffer, u"CISTI.scr"_s}}));
    QCOMPARE(fileContent(m_answer), QByteArray("filedia\r\n0\r\nfiledia\r\n1"));
}

void tst_TForm1::saveAfterAddAllMatchesGolden()
{
    WindowDriver &driver = openWindow(m_vol);
    QCOMPARE(driver.addAll(), NoBoxes);
    m_answer = m_tmp->filePath(u"script without extension"_s);
    QCOMPARE(driver.save(), NoBoxes);
    QByteArray expected = fileContent(QFINDTESTDATA("addall.scr"));
    QVERIFY(!expected.isEmpty());
    expected.replace("@FOLDER@/", joinPath(m_vol, QString()).toUtf8());
    QCOMPARE(fileContent(m_answer), expected);
    // Saving changes nothing in the window.
    QCOMPARE(driver.entries().size(), 3);
    QVERIFY(driver.saveEnabled());
}

void tst_TForm1::saveCancelOverwriteAndOffer()
{
    WindowDriver &driver = openWindow(m_vol);
    const QString target = m_tmp->filePath(u"CISTI.scr"_s);
    QVERIFY(writeFile(target, "previous script"));

    QCOMPARE(driver.save(), NoBoxes);
    QCOMPARE(fileContent(target), QByteArray("previous script"));

    m_answer = target;
    QCOMPARE(driver.save(), NoBoxes);
    QCOMPARE(fileContent(target), QByteArray("filedia\r\n0\r\nfiledia\r\n1"));

    // Every click offers the default name again, in the folder last opened.
    m_answer = m_tmp->filePath(u"other name.scr"_s);
    QCOMPARE(driver.save(), NoBoxes);
    QCOMPARE(driver.doubleClickFolder(u"sub"_s), NoBoxes);
    QCOMPARE(driver.save(), NoBoxes);
    const QStringList start = {StartOffer, u"CISTI.scr"_s};
    const QStringList opened = {joinPath(driver.browserFolder(), QString()), u"CISTI.scr"_s};
    QCOMPARE(m_offers, (QList<QStringList>{start, start, start, opened}));
}

void tst_TForm1::saveFailureShowsOneBox_data()
{
    QTest::addColumn<QString>("startIn");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("readOnlyTarget");
    QTest::addColumn<QString>("expected");
    QTest::newRow("read-only target") << u"vol"_s << u"out/CISTI.scr"_s << true
                                      << u"File access denied."_s;
    // Each system's own code for a missing folder: ENOENT, and on Windows
    // ERROR_PATH_NOT_FOUND, which the run time calls an invalid name.
#ifdef Q_OS_WIN
    QTest::newRow("missing folder") << u"vol"_s << u"gone/CISTI.scr"_s << false
                                    << u"Invalid filename."_s;
#else
    QTest::newRow("missing folder") << u"vol"_s << u"gone/CISTI.scr"_s << false
                                    << u"File not found."_s;
#endif
#ifdef Q_OS_WIN
    const QString refusal = RefusedName + u"“ obsahuje znaky, které do skriptu nelze zapsat beze změny."_s;
#else
    const QString refusal = RefusedName + u"“ obsahuje řídicí znak nebo uvozovky a do skriptu ji nelze zapsat."_s;
#endif
    QTest::newRow("drawing the script can't take") << u"other"_s << u"out/CISTI.scr"_s << false
                                                   << refusal;
}

void tst_TForm1::saveFailureShowsOneBox()
{
    QFETCH(QString, startIn);
    QFETCH(QString, target);
    QFETCH(bool, readOnlyTarget);
    QFETCH(QString, expected);

    WindowDriver &driver = openWindow(m_tmp->filePath(startIn));
    QCOMPARE(driver.addAll(), NoBoxes);
    const QStringList before = driver.entries();
    QVERIFY(QDir().mkpath(m_tmp->filePath(u"out"_s)));
    m_answer = m_tmp->filePath(target);
    if (readOnlyTarget) {
        QVERIFY(writeFile(m_answer, "previous script"));
        QVERIFY(QFile::setPermissions(m_answer, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }

    const QStringList boxes = driver.save();
    QCOMPARE(boxes.size(), 1);
    const QString title = applicationTitle(QCoreApplication::applicationFilePath());
    QCOMPARE(title, u"Tst_tform1"_s);
    QVERIFY2(boxes.first().startsWith(title + u'|'), qPrintable(boxes.first()));
    // Below the text, the file that was not written, whatever the reason.
    const QString named = u"|Soubor: "_s + QDir::toNativeSeparators(m_answer);
    QVERIFY2(boxes.first().endsWith(named), qPrintable(boxes.first()));
    const QString text = boxes.first().chopped(named.size());
    QVERIFY2(text.contains(expected), qPrintable(boxes.first()));
    QVERIFY2(text.endsWith(u'.'), qPrintable(boxes.first()));

    // Nothing written, nothing left behind, and the window as it was.
    const QStringList outFiles = QDir(m_tmp->filePath(u"out"_s)).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(outFiles, readOnlyTarget ? QStringList{u"CISTI.scr"_s} : QStringList());
    if (readOnlyTarget)
        QCOMPARE(fileContent(m_answer), QByteArray("previous script"));
    QCOMPARE(driver.entries(), before);
    QVERIFY(driver.saveEnabled());
}

void tst_TForm1::busyCursorOnlyWhileWorking()
{
    WindowDriver &driver = openWindow(m_vol);
    const auto busy = [] {
        return QGuiApplication::overrideCursor()
            && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    };
    // Both lists are refilled while the new folder is read and scanned.
    QStringList seen;
    connect(driver.control<QListView>(Controls::FileList)->model(), &QAbstractItemModel::modelReset, this,
            [&] { seen.append(u"files "_s + (busy() ? u"busy"_s : u"idle"_s)); });
    connect(driver.window()->findChild<DrawingListModel *>(), &QAbstractItemModel::modelReset, this,
            [&] { seen.append(u"drawings "_s + (busy() ? u"busy"_s : u"idle"_s)); });
    QCOMPARE(driver.doubleClickFolder(u"sub"_s), NoBoxes);
    QCOMPARE(seen, (QStringList{u"files busy"_s, u"drawings busy"_s}));
    QVERIFY(!QGuiApplication::overrideCursor());

    // Neither the dialog nor the error box of a failed write is busy, and
    // the cursor is back afterwards.
    driver.setAnswer([&](const QString &, const QString &) {
        seen.append(u"dialog "_s + (busy() ? u"busy"_s : u"idle"_s));
        return m_tmp->filePath(u"gone/CISTI.scr"_s);
    });
    QTimer boxWatch;
    connect(&boxWatch, &QTimer::timeout, this, [&] {
        if (QApplication::activeModalWidget() && !seen.contains(u"box idle"_s) && !seen.contains(u"box busy"_s))
            seen.append(u"box "_s + (busy() ? u"busy"_s : u"idle"_s));
    });
    boxWatch.start(0);
    QCOMPARE(driver.save().size(), 1);
    QCOMPARE(seen.mid(2), (QStringList{u"dialog idle"_s, u"box idle"_s}));
    QVERIFY(!QGuiApplication::overrideCursor());
}

void tst_TForm1::exitEndsProgram_data()
{
    QTest::addColumn<QString>("way");
    // For a key: the control with the focus, and the key pressed there.
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QKeyCombination>("key");
    // Whether the way runs the menu's "Konec" (Ctrl+Q is its shortcut).
    QTest::addColumn<bool>("quitCommand");
    const QKeyCombination none;
    QTest::newRow("button Konec") << u"button"_s << QString() << none << false;
    QTest::newRow("menu Program > Konec") << u"menu"_s << QString() << none << true;
    QTest::newRow("close box") << u"close box"_s << QString() << none << false;
    QTest::newRow("Enter on Konec") << u"key"_s << Controls::Quit << QKeyCombination(Qt::Key_Return) << false;
    // Wherever the focus is, the control's own keys keep none of it.
    const QList<std::pair<const char *, QString>> focuses = {{"folder list", Controls::FolderList},
                                                             {"drawing list", Controls::DrawingList},
                                                             {"mask box", Controls::MaskBox},
                                                             {"Save button", Controls::Save}};
    for (const auto &[where, focus] : focuses)
        QTest::addRow("Ctrl+Q in %s", where) << u"key"_s << focus << (Qt::ControlModifier | Qt::Key_Q) << true;
}

void tst_TForm1::exitEndsProgram()
{
    QFETCH(QString, way);
    QFETCH(QString, focus);
    QFETCH(QKeyCombination, key);
    QFETCH(bool, quitCommand);
    WindowDriver &driver = openWindow(m_vol);
    TForm1 *window = driver.window();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    QSignalSpy chosen(driver.control<QAction>(Controls::QuitCommand), &QAction::triggered);
    QTimer::singleShot(0, window, [&driver, way, focus, key] {
        if (way == u"button"_s)
            QCOMPARE(driver.quit(), NoBoxes);
        else if (way == u"menu"_s)
            QCOMPARE(driver.trigger(Controls::QuitCommand), NoBoxes);
        else if (way == u"close box"_s)
            driver.window()->close();
        else
            QCOMPARE(driver.press(focus, key), NoBoxes);
    });
    // Should the program not end, the loop is ended from outside and the
    // row fails instead of hanging. The watchdog lives in this scope: it
    // stops with the row however the row ends, so it can't end a later
    // row's loop.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    watchdog.start(30'000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(chosen.size(), quitCommand ? 1 : 0);
    QCOMPARE(quitting.size(), 1);
    QVERIFY(!window->isVisible());
}

QTEST_MAIN(tst_TForm1)
#include "tst_tform1.moc"
