#include "drawings/drawinglistmodel.h"
#include "drawings/pathjoin.h"
#include "window/applicationtitle.h"
#include "window/directorylistbox.h"
#include "window/filelistbox.h"
#include "window/shortenedfolder.h"
#include "window/tform1.h"
#include "testsupport/testfiles.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Two "volumes" of plain folders. vol holds three drawings in mixed case, a
// text file, a hidden drawing, a folder named like a drawing, a sub-folder
// with one drawing, one without any, and a hidden folder.
const QStringList VolFiles = {u"A.dwg"_s, u"b.dwg"_s, u"c.DWG"_s, u"notes.txt"_s,
                              u".hidden.dwg"_s, u"sub/inner.dwg"_s, u"empty/readme.txt"_s,
                              u"x.dwg/keep.txt"_s, u".git/HEAD.dwg"_s};
const QStringList OtherFiles = {u"far.dwg"_s, u"say \"hi\".dwg"_s};

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

QStringList rows(const QAbstractItemView *view)
{
    QStringList texts;
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, 0).data().toString());
    return texts;
}

QStringList joined(const QString &folder, const QStringList &names)
{
    QStringList paths;
    for (const QString &name : names)
        paths.append(joinPath(folder, name));
    return paths;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestTForm1 : public QObject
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
    void maskBoxFiltersOnEveryKeystroke();
    void subFolderAndBackUp();
    void changeOfFolderScansDrawings();
    void driveChangeScansRememberedFolder();
    void rootFolderGetsTwoSeparators();
    void folderLabelFitsFolderList();
    void shortenedFolderText_data();
    void shortenedFolderText();
    void applicationTitleFromExecutable_data();
    void applicationTitleFromExecutable();
    void saveRightAfterStart();
    void saveAfterAddAllMatchesGolden();
    void saveCancelOverwriteAndOffer();
    void saveFailureShowsOneBox_data();
    void saveFailureShowsOneBox();
    void busyCursorOnlyWhileWorking();
    void exitEndsProgram_data();
    void exitEndsProgram();

private:
    void openWindow(const QString &startFolder, const QStringList &volumes = {});
    template <typename T>
    T *control(const QString &name) const
    {
        return m_window->findChild<T *>(name);
    }
    void click(const QString &buttonName);
    void selectFiles(const QStringList &names);
    QTreeWidgetItem *folderItem(const QString &text) const;
    void doubleClickFolder(const QString &text);
    void enterFolder(const QString &text);
    QStringList entries() const { return rows(control<QListView>(u"lbxSoubor"_s)); }
    QStringList fileNames() const { return rows(control<QListView>(u"FileListBox1"_s)); }
    QString browserFolder() const
    {
        return control<DirectoryListBox>(u"DirectoryListBox1"_s)->folder();
    }
    bool saveEnabled() const { return control<QPushButton>(u"btnUloz"_s)->isEnabled(); }
    // Clicks Save and returns "title|text" of every message box it raised.
    QStringList boxesOnSave();

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_vol;
    QString m_other;
    std::unique_ptr<TForm1> m_window;
    QString m_answer;
    QList<QStringList> m_offers;
};

void TestTForm1::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_vol = QDir::toNativeSeparators(m_tmp->filePath(u"vol"_s));
    m_other = QDir::toNativeSeparators(m_tmp->filePath(u"other"_s));
    for (const QString &file : VolFiles)
        writeFile(QDir(m_vol).filePath(file), "x");
    for (const QString &file : OtherFiles)
        writeFile(QDir(m_other).filePath(file), "x");
    m_answer.clear();
    m_offers.clear();
}

void TestTForm1::cleanup()
{
    m_window.reset();
    QDir::setCurrent(QDir::tempPath());
    m_tmp.reset();
}

void TestTForm1::openWindow(const QString &startFolder, const QStringList &volumes)
{
    QVERIFY(QDir::setCurrent(startFolder));
    m_window = std::make_unique<TForm1>(volumes.isEmpty() ? QStringList{m_vol, m_other} : volumes);
    m_window->setSaveFileChooser([this](QWidget *, const QString &folder, const QString &name) {
        m_offers.append({folder, name});
        return m_answer;
    });
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestTForm1::click(const QString &buttonName)
{
    auto *button = control<QPushButton>(buttonName);
    QVERIFY2(button, qPrintable(buttonName));
    QTest::mouseClick(button, Qt::LeftButton);
}

void TestTForm1::selectFiles(const QStringList &names)
{
    auto *files = control<QListView>(u"FileListBox1"_s);
    files->clearSelection();
    for (const QString &name : names) {
        const int row = int(fileNames().indexOf(name));
        QVERIFY2(row >= 0, qPrintable(name));
        const QRect rect = files->visualRect(files->model()->index(row, 0));
        QTest::mouseClick(files->viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
    }
}

QTreeWidgetItem *TestTForm1::folderItem(const QString &text) const
{
    const QList<QTreeWidgetItem *> found = control<QTreeWidget>(u"DirectoryListBox1"_s)
        ->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.size() == 1 ? found.first() : nullptr;
}

void TestTForm1::doubleClickFolder(const QString &text)
{
    auto *tree = control<QTreeWidget>(u"DirectoryListBox1"_s);
    QTreeWidgetItem *item = folderItem(text);
    QVERIFY2(item, qPrintable(text));
    tree->scrollToItem(item);
    // A real double-click is a click followed by the double-click event.
    const QPoint at = tree->visualItemRect(item).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

void TestTForm1::enterFolder(const QString &text)
{
    auto *tree = control<QTreeWidget>(u"DirectoryListBox1"_s);
    QTreeWidgetItem *item = folderItem(text);
    QVERIFY2(item, qPrintable(text));
    tree->setCurrentItem(item);
    QTest::keyClick(tree, Qt::Key_Return);
}

QStringList TestTForm1::boxesOnSave()
{
    QStringList seen;
    // The box runs its own event loop; the timer reads and closes it there.
    QTimer reader;
    reader.setInterval(10);
    connect(&reader, &QTimer::timeout, this, [&seen] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            if (box->icon() == QMessageBox::Critical)
                seen.append(box->windowTitle() + u'|' + box->text());
            box->done(0);
        }
    });
    reader.start();
    click(u"btnUloz"_s);
    return seen;
}

void TestTForm1::startUp()
{
    openWindow(m_vol);
    QCOMPARE(m_window->windowTitle(), u"Tarvolin"_s);
    QCOMPARE(m_window->objectName(), u"Form1"_s);
    for (const QString &name : {u"Panel1"_s, u"Panel2"_s, u"Panel3"_s, u"Label1"_s, u"StatusBar1"_s,
                                u"DriveComboBox1"_s, u"cbxMaska"_s, u"btnUloz"_s, u"btnTridit"_s,
                                u"btnKonec"_s, u"DirectoryListBox1"_s, u"Splitter1"_s,
                                u"Splitter2"_s, u"Splitter3"_s, u"FileListBox1"_s, u"Button1"_s,
                                u"Button2"_s, u"Button3"_s, u"Button4"_s, u"lbxSoubor"_s,
                                u"MainMenu1"_s, u"Program1"_s, u"Konec1"_s, u"N1"_s})
        QVERIFY2(control<QObject>(name), qPrintable(name));
    QCOMPARE(control<QPushButton>(u"Button1"_s)->text(), u"Vše ->"_s);
    QCOMPARE(control<QPushButton>(u"Button3"_s)->text(), u"Smaž vše"_s);
    QCOMPARE(control<QPushButton>(u"btnUloz"_s)->text(), u"Ulož"_s);
    QCOMPARE(control<QAction>(u"Konec1"_s)->text(), u"&Konec"_s);
    QVERIFY(control<QAction>(u"N1"_s)->isSeparator());

    QVERIFY(entries().isEmpty());
    QVERIFY(saveEnabled());
    QCOMPARE(control<QPushButton>(u"btnTridit"_s)->text(), u"Třídit"_s);
    auto *mask = control<QComboBox>(u"cbxMaska"_s);
    QVERIFY(mask->isEditable());
    QCOMPARE(mask->currentText(), u"*.dwg"_s);
    QCOMPARE(rows(mask->view()), (QStringList{u"*.dwg"_s, u"*.acd"_s, u"*.*"_s}));

    // The browser shows the current folder; hidden and folder entries stay out.
    QCOMPARE(browserFolder(), m_vol);
    QCOMPARE(fileNames(), (QStringList{u"A.dwg"_s, u"b.dwg"_s, u"c.DWG"_s}));
    QCOMPARE(control<QComboBox>(u"DriveComboBox1"_s)->currentText(), m_vol);
    auto *selection = control<QListView>(u"FileListBox1"_s);
    QCOMPARE(selection->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(control<QListView>(u"lbxSoubor"_s)->selectionMode(), QAbstractItemView::SingleSelection);
}

void TestTForm1::designedLayout()
{
    openWindow(m_vol);
    QCOMPARE(m_window->centralWidget()->width(), 1043);
    QCOMPARE(m_window->centralWidget()->height() + control<QStatusBar>(u"StatusBar1"_s)->height(), 375);
    QCOMPARE(control<QWidget>(u"Panel2"_s)->height(), 25);
    QCOMPARE(control<QWidget>(u"Panel1"_s)->height(), 41);
    QCOMPARE(control<QWidget>(u"StatusBar1"_s)->height(), 19);
    // The panes of the middle band with the splitters between them: 2, 1 and 1 wide.
    const QList<std::tuple<QString, int, int>> band = {{u"DirectoryListBox1"_s, 0, 191},
                                                       {u"FileListBox1"_s, 193, 320},
                                                       {u"Panel3"_s, 514, 81},
                                                       {u"lbxSoubor"_s, 596, 447}};
    for (const auto &[name, left, width] : band) {
        auto *widget = control<QWidget>(name);
        QCOMPARE(widget->mapTo(m_window->centralWidget(), QPoint(0, 0)).x(), left);
        QCOMPARE(widget->width(), width);
        QCOMPARE(widget->height(), 290);
    }

    // Tab order, as far as the controls take focus.
    const QStringList expected = {u"btnTridit"_s, u"btnUloz"_s, u"btnKonec"_s,
                                  u"DriveComboBox1"_s, u"cbxMaska"_s, u"DirectoryListBox1"_s,
                                  u"lbxSoubor"_s, u"FileListBox1"_s, u"Button4"_s,
                                  u"Button2"_s, u"Button3"_s, u"Button1"_s};
    QStringList chain;
    QWidget *widget = control<QWidget>(expected.first());
    do {
        if (expected.contains(widget->objectName()) && !chain.contains(widget->objectName()))
            chain.append(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != control<QWidget>(expected.first()));
    QCOMPARE(chain, expected);
}

void TestTForm1::addAllAndSelected()
{
    openWindow(m_vol);
    const QStringList all = joined(m_vol, {u"A.dwg"_s, u"b.dwg"_s, u"c.DWG"_s});
    click(u"Button1"_s);
    QCOMPARE(entries(), all);
    click(u"Button1"_s);
    QCOMPARE(entries(), all + all);

    click(u"Button3"_s);
    QVERIFY(entries().isEmpty());
    QVERIFY(!saveEnabled());
    // Nothing selected: nothing added, yet Save comes back.
    click(u"Button2"_s);
    QVERIFY(entries().isEmpty());
    QVERIFY(saveEnabled());

    selectFiles({u"A.dwg"_s, u"c.DWG"_s});
    click(u"Button2"_s);
    QCOMPARE(entries(), joined(m_vol, {u"A.dwg"_s, u"c.DWG"_s}));
}

void TestTForm1::removeCurrent()
{
    openWindow(m_vol);
    auto *list = control<QListView>(u"lbxSoubor"_s);
    click(u"Button1"_s);
    // Without a selected entry nothing goes, not even the focused row.
    list->setFocus();
    click(u"Button4"_s);
    QCOMPARE(entries().size(), 3);

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(1, 0)).center());
    click(u"Button4"_s);
    QCOMPARE(entries(), joined(m_vol, {u"A.dwg"_s, u"c.DWG"_s}));

    click(u"Button3"_s);
    selectFiles({u"b.dwg"_s});
    click(u"Button2"_s);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    click(u"Button4"_s);
    QVERIFY(entries().isEmpty());
    QVERIFY(saveEnabled());
}

void TestTForm1::sortingWithEntriesArriving()
{
    openWindow(m_vol);
    auto *sort = control<QPushButton>(u"btnTridit"_s);
    selectFiles({u"c.DWG"_s});
    click(u"Button2"_s);
    selectFiles({u"A.dwg"_s});
    click(u"Button2"_s);
    QCOMPARE(entries(), joined(m_vol, {u"c.DWG"_s, u"A.dwg"_s}));

    click(u"btnTridit"_s);
    QCOMPARE(sort->text(), u"Netřídit"_s);
    QCOMPARE(entries(), joined(m_vol, {u"A.dwg"_s, u"c.DWG"_s}));
    selectFiles({u"b.dwg"_s});
    click(u"Button2"_s);
    QCOMPARE(entries(), joined(m_vol, {u"A.dwg"_s, u"b.dwg"_s, u"c.DWG"_s}));

    // Off again: the order stays, newcomers go to the end.
    click(u"btnTridit"_s);
    QCOMPARE(sort->text(), u"Třídit"_s);
    selectFiles({u"A.dwg"_s});
    click(u"Button2"_s);
    QCOMPARE(entries(), joined(m_vol, {u"A.dwg"_s, u"b.dwg"_s, u"c.DWG"_s, u"A.dwg"_s}));
    QVERIFY(saveEnabled());
}

void TestTForm1::maskBoxFiltersOnEveryKeystroke()
{
    openWindow(m_vol);
    click(u"Button1"_s);
    auto *mask = control<QComboBox>(u"cbxMaska"_s);
    mask->lineEdit()->clear();
    QVERIFY(fileNames().isEmpty());

    const QStringList everything = {u"A.dwg"_s, u"b.dwg"_s, u"c.DWG"_s, u"notes.txt"_s};
    const QList<QPair<char, QStringList>> keystrokes = {
        {'*', everything}, {'.', {}}, {'t', {}}, {'x', {}}, {'t', {u"notes.txt"_s}},
        {';', {u"notes.txt"_s}}, {'b', {u"notes.txt"_s}}, {'*', {u"b.dwg"_s, u"notes.txt"_s}}};
    QString typed;
    for (const auto &[key, expected] : keystrokes) {
        QTest::keyClick(mask->lineEdit(), key);
        typed += QLatin1Char(key);
        QCOMPARE(mask->currentText(), typed);
        QCOMPARE(fileNames(), expected);
    }

    mask->setCurrentIndex(2);
    QCOMPARE(fileNames(), everything);
    // The mask box only ever filters the file list.
    QCOMPARE(entries(), joined(m_vol, {u"A.dwg"_s, u"b.dwg"_s, u"c.DWG"_s}));
}

void TestTForm1::subFolderAndBackUp()
{
    openWindow(m_vol);
    auto *folders = control<DirectoryListBox>(u"DirectoryListBox1"_s);
    auto *label = control<QLabel>(u"Label1"_s);
    // A handler of the change must find the file list and the label there already.
    QStringList seenOnChange;
    connect(folders, &DirectoryListBox::folderChanged, this, [&] {
        seenOnChange.append(control<FileListBox>(u"FileListBox1"_s)->folder() + u'|'
                            + fileNames().join(u',') + u'|' + label->text().right(3));
    });
    QCOMPARE(folderItem(QDir::toNativeSeparators(m_vol))->childCount(), 3);
    QCOMPARE(rows(folders).size(), 1);
    QStringList subFolders;
    for (int i = 0; i < folderItem(m_vol)->childCount(); ++i)
        subFolders.append(folderItem(m_vol)->child(i)->text(0));
    QCOMPARE(subFolders, (QStringList{u"empty"_s, u"sub"_s, u"x.dwg"_s}));

    const QString sub = QDir::toNativeSeparators(QDir(m_vol).filePath(u"sub"_s));
    doubleClickFolder(u"sub"_s);
    QCOMPARE(browserFolder(), sub);
    QCOMPARE(fileNames(), QStringList{u"inner.dwg"_s});
    QCOMPARE(seenOnChange, QStringList{sub + u"|inner.dwg|sub"_s});

    enterFolder(m_vol);
    QCOMPARE(browserFolder(), m_vol);
    QCOMPARE(fileNames(), (QStringList{u"A.dwg"_s, u"b.dwg"_s, u"c.DWG"_s}));
    QCOMPARE(seenOnChange.size(), 2);
    QCOMPARE(seenOnChange.last(), m_vol + u"|A.dwg,b.dwg,c.DWG|vol"_s);
    QCOMPARE(folderItem(u"sub"_s)->parent(), folderItem(m_vol));

    // Opening the folder already shown is no change.
    enterFolder(m_vol);
    QCOMPARE(seenOnChange.size(), 2);
}

void TestTForm1::changeOfFolderScansDrawings()
{
    const QString sub = QDir(m_vol).filePath(u"sub"_s);
    openWindow(sub);
    // No scan at start, so entries collected by hand are what the list holds.
    QVERIFY(entries().isEmpty());
    click(u"Button1"_s);
    QCOMPARE(entries(), joined(sub, {u"inner.dwg"_s}));
    control<QComboBox>(u"cbxMaska"_s)->setCurrentIndex(2);

    enterFolder(m_vol);
    // The scan takes hidden drawings and folders named like drawings, and
    // never the mask box's "*.*"; the file list does the opposite.
    QCOMPARE(sorted(entries()), sorted(joined(m_vol, {u".hidden.dwg"_s, u"A.dwg"_s, u"b.dwg"_s,
                                                      u"c.DWG"_s, u"x.dwg"_s})));
    QCOMPARE(fileNames(), (QStringList{u"A.dwg"_s, u"b.dwg"_s, u"c.DWG"_s, u"notes.txt"_s}));
    QVERIFY(saveEnabled());
    QVERIFY(boxesOnSave().isEmpty());
    QCOMPARE(m_offers.last(), (QStringList{joinPath(m_vol, QString()), u"CISTI.scr"_s}));

    doubleClickFolder(u"empty"_s);
    QVERIFY(entries().isEmpty());
    QVERIFY(!saveEnabled());
}

void TestTForm1::driveChangeScansRememberedFolder()
{
    const QString sub = QDir::toNativeSeparators(QDir(m_vol).filePath(u"sub"_s));
    openWindow(sub);
    auto *drives = control<QComboBox>(u"DriveComboBox1"_s);
    QCOMPARE(drives->currentText(), m_vol);

    drives->setFocus();
    QTest::keyClick(drives, Qt::Key_Down);
    QCOMPARE(drives->currentText(), m_other);
    QCOMPARE(browserFolder(), m_other);
    QCOMPARE(fileNames(), (QStringList{u"far.dwg"_s, u"say \"hi\".dwg"_s}));
    QCOMPARE(sorted(entries()), joined(m_other, {u"far.dwg"_s, u"say \"hi\".dwg"_s}));

    // Back on the first volume, the browser returns to where it was there.
    QTest::keyClick(drives, Qt::Key_Up);
    QCOMPARE(browserFolder(), sub);
    QCOMPARE(entries(), joined(sub, {u"inner.dwg"_s}));
}

void TestTForm1::rootFolderGetsTwoSeparators()
{
    openWindow(m_vol, {QDir::rootPath()});
    const QString root = QDir::toNativeSeparators(QDir::rootPath());
    enterFolder(root);
    QCOMPARE(browserFolder(), root);
    // "->" with nothing selected allows Save whatever the root holds.
    click(u"Button2"_s);
    click(u"btnUloz"_s);
    QCOMPARE(m_offers.last().first(), root + QDir::separator());
    for (const QString &entry : entries())
        QVERIFY2(entry.startsWith(root + QDir::separator()), qPrintable(entry));
}

void TestTForm1::folderLabelFitsFolderList()
{
    const QString deep = QDir::toNativeSeparators(
        QDir(m_vol).filePath(u"a-rather-long-folder/another-long-folder/and-the-last-one"_s));
    QVERIFY(QDir().mkpath(deep));
    openWindow(deep);
    auto *label = control<QLabel>(u"Label1"_s);
    auto *folders = control<QWidget>(u"DirectoryListBox1"_s);
    QVERIFY2(label->text().contains(u"..."_s), qPrintable(label->text()));
    QVERIFY(label->text().endsWith(u"and-the-last-one"_s));
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= folders->width());
    QVERIFY(QFontInfo(label->font()).fixedPitch());

    // Widening the folder list makes room for the whole path.
    auto *band = qobject_cast<QSplitter *>(folders->parentWidget());
    QVERIFY(band);
    band->setSizes({900, 143});
    QTRY_COMPARE(label->text(), deep);
}

void TestTForm1::shortenedFolderText_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    const QString s = QDir::separator();
    QTest::newRow("fits") << 17 << s + u"aaaa"_s + s + u"bbbb"_s + s + u"cccc"_s + s + u"d"_s;
    QTest::newRow("first folder cut") << 16 << s + u"..."_s + s + u"bbbb"_s + s + u"cccc"_s + s + u"d"_s;
    QTest::newRow("two folders cut") << 15 << s + u"..."_s + s + u"cccc"_s + s + u"d"_s;
    QTest::newRow("all folders cut") << 10 << s + u"..."_s + s + u"d"_s;
    QTest::newRow("volume dropped") << 5 << u"..."_s + s + u"d"_s;
    QTest::newRow("nothing fits") << 1 << u"..."_s + s + u"d"_s;
}

void TestTForm1::shortenedFolderText()
{
    QFETCH(int, width);
    QFETCH(QString, expected);
    const QString s = QDir::separator();
    const QString folder = s + u"aaaa"_s + s + u"bbbb"_s + s + u"cccc"_s + s + u"d"_s;
    const auto characters = [](const QString &text) { return int(text.size()); };
    QCOMPARE(shortenedFolder(folder, width, characters), expected);
}

void TestTForm1::applicationTitleFromExecutable_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << u"/usr/bin/tarvolin"_s << u"Tarvolin"_s;
    QTest::newRow("upper case with suffix") << u"C:/Program Files/TARVOLIN.EXE"_s << u"Tarvolin"_s;
    QTest::newRow("up to the first dot") << u"/opt/my.tool.bin"_s << u"My"_s;
    QTest::newRow("inner capitals") << u"/x/TarVolin"_s << u"Tarvolin"_s;
}

void TestTForm1::applicationTitleFromExecutable()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(applicationTitle(path), title);
}

void TestTForm1::saveRightAfterStart()
{
    openWindow(m_vol);
    m_answer = m_tmp->filePath(u"out/CISTI.scr"_s);
    QVERIFY(QDir().mkpath(m_tmp->filePath(u"out"_s)));
    QVERIFY(boxesOnSave().isEmpty());
    QCOMPARE(m_offers, (QList<QStringList>{{u"c:\\000\\"_s, u"CISTI.scr"_s}}));
    QCOMPARE(fileContent(m_answer), QByteArray("filedia\r\n0\r\nfiledia\r\n1"));
}

void TestTForm1::saveAfterAddAllMatchesGolden()
{
    openWindow(m_vol);
    click(u"Button1"_s);
    m_answer = m_tmp->filePath(u"script without extension"_s);
    QVERIFY(boxesOnSave().isEmpty());
    QByteArray expected = fileContent(QFINDTESTDATA("addall.scr"));
    QVERIFY(!expected.isEmpty());
    expected.replace("@FOLDER@/", joinPath(m_vol, QString()).toUtf8());
    QCOMPARE(fileContent(m_answer), expected);
    // Saving changes nothing in the window.
    QCOMPARE(entries().size(), 3);
    QVERIFY(saveEnabled());
}

void TestTForm1::saveCancelOverwriteAndOffer()
{
    openWindow(m_vol);
    const QString target = m_tmp->filePath(u"CISTI.scr"_s);
    writeFile(target, "previous script");

    QVERIFY(boxesOnSave().isEmpty());
    QCOMPARE(fileContent(target), QByteArray("previous script"));

    m_answer = target;
    QVERIFY(boxesOnSave().isEmpty());
    QCOMPARE(fileContent(target), QByteArray("filedia\r\n0\r\nfiledia\r\n1"));

    // Every click offers the default name again, in the folder last opened.
    m_answer = m_tmp->filePath(u"other name.scr"_s);
    QVERIFY(boxesOnSave().isEmpty());
    doubleClickFolder(u"sub"_s);
    QVERIFY(boxesOnSave().isEmpty());
    const QStringList start = {u"c:\\000\\"_s, u"CISTI.scr"_s};
    QCOMPARE(m_offers, (QList<QStringList>{start, start, start,
                                           {joinPath(browserFolder(), QString()), u"CISTI.scr"_s}}));
}

void TestTForm1::saveFailureShowsOneBox_data()
{
    QTest::addColumn<QString>("startIn");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("readOnlyTarget");
    QTest::addColumn<QString>("expected");
    QTest::newRow("read-only target") << u"vol"_s << u"out/CISTI.scr"_s << true
                                      << u"File access denied."_s;
    QTest::newRow("missing folder") << u"vol"_s << u"gone/CISTI.scr"_s << false
                                    << u"File not found."_s;
    QTest::newRow("quote in a drawing's name") << u"other"_s << u"out/CISTI.scr"_s << false
                                               << u"say \"hi\".dwg"_s;
}

void TestTForm1::saveFailureShowsOneBox()
{
    QFETCH(QString, startIn);
    QFETCH(QString, target);
    QFETCH(bool, readOnlyTarget);
    QFETCH(QString, expected);

    openWindow(m_tmp->filePath(startIn));
    click(u"Button1"_s);
    const QStringList before = entries();
    QVERIFY(QDir().mkpath(m_tmp->filePath(u"out"_s)));
    m_answer = m_tmp->filePath(target);
    if (readOnlyTarget) {
        writeFile(m_answer, "previous script");
        QVERIFY(QFile::setPermissions(m_answer, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }

    const QStringList boxes = boxesOnSave();
    QCOMPARE(boxes.size(), 1);
    const QString title = applicationTitle(QCoreApplication::applicationFilePath());
    QCOMPARE(title, u"Tst_tform1"_s);
    QVERIFY2(boxes.first().startsWith(title + u'|'), qPrintable(boxes.first()));
    QVERIFY2(boxes.first().contains(expected), qPrintable(boxes.first()));
    QVERIFY2(boxes.first().endsWith(u'.'), qPrintable(boxes.first()));

    // Nothing written, nothing left behind, and the window as it was.
    const QStringList outFiles = QDir(m_tmp->filePath(u"out"_s)).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(outFiles, readOnlyTarget ? QStringList{u"CISTI.scr"_s} : QStringList());
    if (readOnlyTarget)
        QCOMPARE(fileContent(m_answer), QByteArray("previous script"));
    QCOMPARE(entries(), before);
    QVERIFY(saveEnabled());
}

void TestTForm1::busyCursorOnlyWhileWorking()
{
    openWindow(m_vol);
    const auto busy = [] {
        return QGuiApplication::overrideCursor()
            && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    };
    // Both lists are refilled while the new folder is read and scanned.
    QStringList seen;
    connect(control<QListView>(u"FileListBox1"_s)->model(), &QAbstractItemModel::modelReset, this,
            [&] { seen.append(u"files "_s + (busy() ? u"busy"_s : u"idle"_s)); });
    connect(m_window->findChild<DrawingListModel *>(), &QAbstractItemModel::modelReset, this,
            [&] { seen.append(u"drawings "_s + (busy() ? u"busy"_s : u"idle"_s)); });
    doubleClickFolder(u"sub"_s);
    QCOMPARE(seen, (QStringList{u"files busy"_s, u"drawings busy"_s}));
    QVERIFY(!QGuiApplication::overrideCursor());

    // Neither the dialog nor the error box of a failed write is busy, and
    // the cursor is back afterwards.
    m_window->setSaveFileChooser([&](QWidget *, const QString &, const QString &) {
        seen.append(u"dialog "_s + (busy() ? u"busy"_s : u"idle"_s));
        return m_tmp->filePath(u"gone/CISTI.scr"_s);
    });
    QTimer boxWatch;
    connect(&boxWatch, &QTimer::timeout, this, [&] {
        if (QApplication::activeModalWidget() && !seen.contains(u"box idle"_s) && !seen.contains(u"box busy"_s))
            seen.append(u"box "_s + (busy() ? u"busy"_s : u"idle"_s));
    });
    boxWatch.start(0);
    QCOMPARE(boxesOnSave().size(), 1);
    QCOMPARE(seen.mid(2), (QStringList{u"dialog idle"_s, u"box idle"_s}));
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestTForm1::exitEndsProgram_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("button") << u"button"_s;
    QTest::newRow("menu") << u"menu"_s;
    QTest::newRow("close box") << u"close box"_s;
}

void TestTForm1::exitEndsProgram()
{
    QFETCH(QString, way);
    openWindow(m_vol);
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    QTimer::singleShot(0, m_window.get(), [this, way] {
        if (way == u"button"_s)
            click(u"btnKonec"_s);
        else if (way == u"menu"_s)
            control<QAction>(u"Konec1"_s)->trigger();
        else
            m_window->close();
    });
    // Should the program not end, the loop is ended from outside and the
    // test fails instead of hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    watchdog.start(5000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(quitting.size(), 1);
    QVERIFY(!m_window->isVisible());
}

QTEST_MAIN(TestTForm1)
#include "tst_tform1.moc"
