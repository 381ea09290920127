#include "drawings/pathjoin.h"
#include "window/applicationtitle.h"
#include "window/backgroundwork.h"
#include "window/tform1.h"
#include "testsupport/deepfolders.h"
#include "testsupport/testfiles.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMap>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString &path, const QByteArray &content, mode_t mode = 0644)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
    file.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

QStringList rows(const QAbstractItemModel *model, int column = 0)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, column).data().toString());
    return texts;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// What a modal window showed, read while it was up.
struct Shown
{
    QString kind;
    QString title;
    QString text;
    QStringList table;
    bool busy = false;
    bool canRemove = false;
};

} // namespace

class TestListMenu : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void seznamMenuAfterProgram();
    void checkReportsAndRemoves();
    void subFoldersAddAsAddAllDoes();
    void subFoldersReportUnreadableOnce();
    void listSavedAndLoadedBack();
    void badListRefusedWithItsLine_data();
    void badListRefusedWithItsLine();
    void listSaveFailureShowsOneBox_data();
    void listSaveFailureShowsOneBox();
    void backgroundWorkKeepsEventsFlowing();

private:
    void openWindow(const QString &startFolder);
    template <typename T>
    T *control(const QString &name) const
    {
        return m_window->findChild<T *>(name);
    }
    void click(const QString &buttonName);
    void enterFolder(const QString &text);
    QStringList entries() const { return rows(control<QListView>(u"lbxSoubor"_s)->model()); }
    bool saveEnabled() const { return control<QPushButton>(u"btnUloz"_s)->isEnabled(); }
    // Triggers the menu command; every modal window it raises is read and
    // then closed by answer (or, when that is null, by its reject).
    QList<Shown> trigger(const QString &actionName, const std::function<void(QWidget *)> &answer = {});

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_vol;
    std::unique_ptr<TForm1> m_window;
    QString m_saveAnswer;
    QString m_openAnswer;
    QList<QStringList> m_saveOffers;
    QStringList m_openOffers;
};

void TestListMenu::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_vol = QDir::toNativeSeparators(m_tmp->filePath(u"vol"_s));
    QVERIFY(QDir().mkpath(m_vol));
    m_saveAnswer.clear();
    m_openAnswer.clear();
    m_saveOffers.clear();
    m_openOffers.clear();
}

void TestListMenu::cleanup()
{
    m_window.reset();
    QDir::setCurrent(QDir::tempPath());
    m_tmp.reset();
}

void TestListMenu::openWindow(const QString &startFolder)
{
    QVERIFY(QDir::setCurrent(startFolder));
    m_window = std::make_unique<TForm1>(QStringList{m_vol});
    m_window->setSaveFileChooser([this](QWidget *, const QString &folder, const QString &name) {
        m_saveOffers.append({folder, name});
        return m_saveAnswer;
    });
    m_window->setOpenFileChooser([this](QWidget *, const QString &folder) {
        m_openOffers.append(folder);
        return m_openAnswer;
    });
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestListMenu::click(const QString &buttonName)
{
    auto *button = control<QPushButton>(buttonName);
    QVERIFY2(button, qPrintable(buttonName));
    QTest::mouseClick(button, Qt::LeftButton);
}

void TestListMenu::enterFolder(const QString &text)
{
    auto *tree = control<QTreeWidget>(u"DirectoryListBox1"_s);
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    tree->setCurrentItem(found.first());
    QTest::keyClick(tree, Qt::Key_Return);
}

QList<Shown> TestListMenu::trigger(const QString &actionName, const std::function<void(QWidget *)> &answer)
{
    QList<Shown> seen;
    // A modal window runs its own event loop; the timer reads and closes it there.
    QTimer reader;
    reader.setInterval(10);
    connect(&reader, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        Shown shown;
        shown.title = modal->windowTitle();
        shown.busy = QGuiApplication::overrideCursor() != nullptr;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            shown.kind = box->icon() == QMessageBox::Critical ? u"error"_s
                : box->icon() == QMessageBox::Warning         ? u"warning"_s
                                                              : u"other"_s;
            shown.text = box->text();
        } else if (auto *table = modal->findChild<QTableView *>(u"tblNalezy"_s)) {
            shown.kind = modal->objectName();
            shown.text = modal->findChild<QLabel *>(u"lblSouhrn"_s)->text();
            shown.canRemove = modal->findChild<QPushButton *>(u"btnOdebrat"_s)->isEnabled();
            const QAbstractItemModel *model = table->model();
            for (int row = 0; row < model->rowCount(); ++row) {
                shown.table.append(QFileInfo(model->index(row, 0).data().toString()).fileName() + u'|'
                                   + model->index(row, 1).data().toString() + u'|'
                                   + model->index(row, 2).data().toString());
            }
        }
        seen.append(shown);
        if (answer)
            answer(modal);
        if (QApplication::activeModalWidget() == modal)
            qobject_cast<QDialog *>(modal)->reject();
    });
    reader.start();
    auto *action = control<QAction>(actionName);
    if (!action) {
        qWarning("no action %s", qPrintable(actionName));
        return seen;
    }
    action->trigger();
    return seen;
}

void TestListMenu::seznamMenuAfterProgram()
{
    openWindow(m_vol);
    QMenuBar *bar = m_window->menuBar();
    QStringList menus;
    for (QAction *action : bar->actions())
        menus.append(action->menu()->objectName() + u'|' + action->text());
    QCOMPARE(menus, (QStringList{u"Program1|&Program"_s, u"Seznam1|&Seznam"_s}));

    // "Program" keeps exactly what it had.
    QStringList program;
    for (QAction *action : control<QMenu>(u"Program1"_s)->actions())
        program.append(action->objectName() + u'|' + action->text());
    QCOMPARE(program, (QStringList{u"Konec1|&Konec"_s, u"N1|"_s}));

    QStringList list;
    QString accelerators;
    for (QAction *action : control<QMenu>(u"Seznam1"_s)->actions()) {
        list.append(action->objectName() + u'|' + action->text());
        if (action->isSeparator())
            continue;
        const qsizetype amp = action->text().indexOf(u'&');
        QVERIFY2(amp >= 0 && action->text().count(u'&') == 1, qPrintable(action->text()));
        const QChar key = action->text().at(amp + 1).toLower();
        QVERIFY2(!accelerators.contains(key), qPrintable(action->text()));
        accelerators += key;
    }
    QCOMPARE(list, (QStringList{u"ZkontrolovatVykresy1|&Zkontrolovat výkresy…"_s,
                                u"PridatZPodslozek1|&Přidat výkresy z podsložek"_s, u"N2|"_s,
                                u"NacistSeznam1|&Načíst seznam…"_s, u"UlozitSeznam1|&Uložit seznam…"_s}));
}

void TestListMenu::checkReportsAndRemoves()
{
    const QString folder = QDir(m_vol).filePath(u"checked"_s);
    const auto at = [&folder](const QString &name) { return QDir(folder).filePath(name); };
    writeFile(at(u"a.dwg"_s), "AC1032");
    writeFile(at(u".hidden.dwg"_s), QByteArray("AC1015") + QByteArray(100, '\0'));
    writeFile(at(u"locked.dwg"_s), QByteArray("AC1027") + QByteArray(100, '\0'));
    writeFile(at(u"locked.dwl"_s), "user");
    writeFile(at(u"ro.dwg"_s), QByteArray("AC1018") + QByteArray(100, '\0'), 0444);
    writeFile(at(u"y.dwg"_s), "just some text\n");
    QVERIFY(QDir(folder).mkdir(u"x.dwg"_s));
    openWindow(m_vol);
    enterFolder(u"checked"_s);
    QCOMPARE(sorted(entries()),
             sorted({at(u".hidden.dwg"_s), at(u"a.dwg"_s), at(u"locked.dwg"_s), at(u"ro.dwg"_s), at(u"x.dwg"_s),
                     at(u"y.dwg"_s)}));
    // a.dwg once more: it would be cleaned twice.
    control<QListView>(u"FileListBox1"_s)->selectionModel()->select(
        control<QListView>(u"FileListBox1"_s)->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    click(u"Button2"_s);
    QCOMPARE(entries().last(), at(u"a.dwg"_s));
    const QStringList before = entries();
    const int firstA = int(before.indexOf(at(u"a.dwg"_s))) + 1;

    QStringList sortedByFinding;
    const QList<Shown> shown = trigger(u"ZkontrolovatVykresy1"_s, [&sortedByFinding](QWidget *dialog) {
        // A click on a column's header sorts by it; by the finding, it groups the kinds.
        auto *table = dialog->findChild<QTableView *>(u"tblNalezy"_s);
        QHeaderView *header = table->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        sortedByFinding = rows(table->model(), 1);
    });
    QCOMPARE(shown.size(), 1);
    const Shown &report = shown.first();
    QCOMPARE(report.kind, u"dlgKontrola"_s);
    QCOMPARE(report.title, u"Kontrola výkresů"_s);
    QVERIFY2(!report.busy, "the wait cursor stays off while the user reads");
    QVERIFY(report.canRemove);
    // The table starts in the list's order, one row per finding.
    const QMap<QString, QString> findingOf = {
        {u"a.dwg"_s, u"a.dwg|uveden vícekrát (poprvé na řádku %1)|2018 (AC1032)"_s.arg(firstA)},
        {u"locked.dwg"_s, u"locked.dwg|otevřen jinde (zámek %1)|2013 (AC1027)"_s.arg(at(u"locked.dwl"_s))},
        {u"ro.dwg"_s, u"ro.dwg|jen pro čtení|2004 (AC1018)"_s},
        {u"x.dwg"_s, u"x.dwg|není soubor (složka nebo zařízení)|"_s},
        {u"y.dwg"_s, u"y.dwg|není výkres DWG|"_s}};
    QStringList inListOrder;
    for (int row = 0; row < before.size(); ++row) {
        const QString name = QFileInfo(before.at(row)).fileName();
        if (findingOf.contains(name) && (name != u"a.dwg"_s || row + 1 != firstA))
            inListOrder.append(findingOf.value(name));
    }
    QCOMPARE(report.table, inListOrder);
    QCOMPARE(sortedByFinding.size(), 5);
    QCOMPARE(sortedByFinding, sorted(sortedByFinding));
    for (const QString &count : {u"Zkontrolováno výkresů: 7."_s, u"Není soubor: 1"_s, u"Není výkres: 1"_s,
                                 u"Otevřen jinde: 1"_s, u"Jen pro čtení: 1"_s, u"Uveden vícekrát: 1"_s,
                                 u"2018 (AC1032): 2"_s, u"2000 (AC1015): 1"_s})
        QVERIFY2(report.text.contains(count), qPrintable(report.text));
    QVERIFY2(!report.text.contains(u"Chybí"_s), qPrintable(report.text));
    // Closed without removing: the list stays.
    QCOMPARE(entries(), before);

    const QList<Shown> removing = trigger(u"ZkontrolovatVykresy1"_s, [](QWidget *dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"btnOdebrat"_s), Qt::LeftButton);
    });
    QCOMPARE(removing.size(), 1);
    QCOMPARE(sorted(entries()), sorted({at(u".hidden.dwg"_s), at(u"a.dwg"_s)}));
    QVERIFY(saveEnabled());

    const QList<Shown> clean = trigger(u"ZkontrolovatVykresy1"_s);
    QCOMPARE(clean.size(), 1);
    QVERIFY(clean.first().table.isEmpty());
    QVERIFY(!clean.first().canRemove);
    QVERIFY2(clean.first().text.contains(u"Nic nenalezeno."_s), qPrintable(clean.first().text));
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(control<QStatusBar>(u"StatusBar1"_s)->currentMessage().isEmpty());
}

void TestListMenu::subFoldersAddAsAddAllDoes()
{
    const QString tree = QDir(m_vol).filePath(u"tree"_s);
    for (const QString &file : {u"t.dwg"_s, u"sub/a.dwg"_s, u"sub/deeper/b.dwg"_s, u"sub2/C.DWG"_s,
                                u"sub2/notes.txt"_s})
        writeFile(QDir(tree).filePath(file), "AC1032");
    QVERIFY(QFile::link(u".."_s, QDir(tree).filePath(u"sub/up"_s)));
    const auto at = [&tree](const QString &name) { return QDir::toNativeSeparators(QDir(tree).filePath(name)); };
    const QStringList found = {at(u"t.dwg"_s), at(u"sub/a.dwg"_s), at(u"sub/deeper/b.dwg"_s), at(u"sub2/C.DWG"_s)};

    openWindow(tree);
    click(u"Button3"_s);
    QVERIFY(!saveEnabled());
    QVERIFY(trigger(u"PridatZPodslozek1"_s).isEmpty());
    QCOMPARE(sorted(entries()), sorted(found));
    // The folder's own drawing before those of its sub-folders.
    QCOMPARE(entries().first(), at(u"t.dwg"_s));
    QVERIFY(saveEnabled());

    // Sorting on: the second batch is merged in, duplicates and all.
    click(u"btnTridit"_s);
    QVERIFY(trigger(u"PridatZPodslozek1"_s).isEmpty());
    QCOMPARE(entries().size(), 8);
    QStringList twice = entries();
    twice.removeDuplicates();
    QCOMPARE(twice.size(), 4);
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(control<QStatusBar>(u"StatusBar1"_s)->currentMessage().isEmpty());
}

void TestListMenu::subFoldersReportUnreadableOnce()
{
    const QString tree = QDir(m_vol).filePath(u"tree"_s);
    writeFile(QDir(tree).filePath(u"top.dwg"_s), "AC1032");
    QStringList closed;
    const auto restore = qScopeGuard([&] {
        for (const QString &folder : std::as_const(closed))
            ::chmod(QFile::encodeName(folder).constData(), 0700);
        removeDeepTree(QDir(tree).filePath(u"deep"_s));
    });
    QVERIFY(QDir().mkpath(QDir(tree).filePath(u"deep"_s)));
    const QStringList reachable = makeTooDeepFolders(QDir(tree).filePath(u"deep"_s));
    QVERIFY(!reachable.isEmpty());
    int unreadable = 1;
    // As an ordinary user, folders without permission count as well.
    if (::geteuid() != 0) {
        for (const QString &name : {u"closed1"_s, u"closed2"_s}) {
            writeFile(QDir(tree).filePath(name + u"/in.dwg"_s), "AC1032");
            closed.append(QDir(tree).filePath(name));
            QCOMPARE(::chmod(QFile::encodeName(closed.last()).constData(), 0), 0);
            ++unreadable;
        }
    }

    openWindow(tree);
    const QList<Shown> boxes = trigger(u"PridatZPodslozek1"_s);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().kind, u"warning"_s);
    QCOMPARE(boxes.first().title, applicationTitle(QCoreApplication::applicationFilePath()));
    QVERIFY2(boxes.first().text.contains(u"(%1)"_s.arg(unreadable)), qPrintable(boxes.first().text));
    QVERIFY2(!boxes.first().busy, "the box is no work");
    // What could be read is in the list all the same.
    QCOMPARE(sorted(entries()), sorted(QStringList{QDir(tree).filePath(u"top.dwg"_s)} + reachable));
    QVERIFY(saveEnabled());
}

void TestListMenu::listSavedAndLoadedBack()
{
    for (const QString &name : {u"b.dwg"_s, u"výkres č. 1.dwg"_s, u"a.dwg"_s})
        writeFile(QDir(m_vol).filePath(name), "AC1032");
    openWindow(m_vol);
    click(u"Button1"_s);
    const QStringList collected = entries();
    QCOMPARE(collected.size(), 3);

    m_saveAnswer = m_tmp->filePath(u"seznam.txt"_s);
    QVERIFY(trigger(u"UlozitSeznam1"_s).isEmpty());
    QCOMPARE(m_saveOffers, (QList<QStringList>{{u"c:\\000\\"_s, u"seznam.txt"_s}}));
    QByteArray expected;
    for (const QString &entry : collected)
        expected += entry.toUtf8() + '\n';
    QCOMPARE(fileContent(m_saveAnswer), expected);
    // Keeping a list changes nothing in the window.
    QCOMPARE(entries(), collected);

    click(u"Button3"_s);
    QVERIFY(!saveEnabled());
    m_openAnswer = m_saveAnswer;
    QVERIFY(trigger(u"NacistSeznam1"_s).isEmpty());
    QCOMPARE(m_openOffers, QStringList{u"c:\\000\\"_s});
    QCOMPARE(entries(), collected);
    QVERIFY(saveEnabled());

    // A script saved by "Ulož" gives its drawings back, added like "Vše ->".
    m_saveAnswer = m_tmp->filePath(u"CISTI.scr"_s);
    QVERIFY(trigger(u"NacistSeznam1"_s).isEmpty());
    click(u"btnUloz"_s);
    QCOMPARE(fileContent(m_saveAnswer), scriptOf(collected + collected));
    click(u"Button3"_s);
    m_openAnswer = m_saveAnswer;
    click(u"btnTridit"_s);
    QVERIFY(trigger(u"NacistSeznam1"_s).isEmpty());
    QCOMPARE(entries(), sorted(collected + collected));

    // A list written elsewhere, with CR LF and empty lines.
    m_openAnswer = m_tmp->filePath(u"windows.txt"_s);
    writeFile(m_openAnswer, "\r\nD:\\V\xc3\xbdkresy\\A 1.dwg\r\n\r\n");
    QVERIFY(trigger(u"NacistSeznam1"_s).isEmpty());
    QCOMPARE(entries().size(), 7);
    QVERIFY(entries().contains(u"D:\\Výkresy\\A 1.dwg"_s));

    // Cancelled: nothing happens.
    m_openAnswer.clear();
    click(u"Button3"_s);
    QVERIFY(trigger(u"NacistSeznam1"_s).isEmpty());
    QVERIFY(entries().isEmpty());
    QVERIFY(!saveEnabled());
    QVERIFY(control<QStatusBar>(u"StatusBar1"_s)->currentMessage().isEmpty());
}

void TestListMenu::badListRefusedWithItsLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");

    QTest::newRow("binary") << u"drawing.dwg"_s << QByteArray("/a.dwg\nAC1032\0\0\x01", 16)
                            << u"is neither a drawing list nor a cleaning script (line 2: a NUL byte"_s;
    QTest::newRow("Windows-1250 text") << u"old.txt"_s << QByteArray("C:\\a.dwg\r\nC:\\V\xfdkres.dwg\r\n")
                                       << u"(line 2: not UTF-8 text)"_s;
    QTest::newRow("script of another shape")
        << u"foreign.scr"_s << QByteArray("filedia\r\n0\r\n_open\r\n\"C:\\a.dwg\"\r\n_qsave\r\nfiledia\r\n1")
        << u"(a cleaning script of another shape: line 7:"_s;
    QTest::newRow("missing") << QString() << QByteArray() << u"File not found."_s;
}

void TestListMenu::badListRefusedWithItsLine()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);

    writeFile(QDir(m_vol).filePath(u"a.dwg"_s), "AC1032");
    openWindow(m_vol);
    click(u"Button1"_s);
    const QStringList before = entries();
    m_openAnswer = m_tmp->filePath(name.isEmpty() ? u"gone.txt"_s : name);
    if (!name.isEmpty())
        writeFile(m_openAnswer, content);

    const QList<Shown> boxes = trigger(u"NacistSeznam1"_s);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().kind, u"error"_s);
    QCOMPARE(boxes.first().title, applicationTitle(QCoreApplication::applicationFilePath()));
    QVERIFY2(boxes.first().text.contains(expected), qPrintable(boxes.first().text));
    if (!name.isEmpty())
        QVERIFY2(boxes.first().text.startsWith(u'"' + m_openAnswer + u'"'), qPrintable(boxes.first().text));
    QVERIFY(!boxes.first().busy);
    // Nothing is added, not even the good lines.
    QCOMPARE(entries(), before);
}

void TestListMenu::listSaveFailureShowsOneBox_data()
{
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<bool>("readOnlyTarget");
    QTest::addColumn<QString>("expected");

    QTest::newRow("read-only target") << u"a.dwg"_s << true << u"File access denied."_s;
    QTest::newRow("quote in a drawing's name") << u"say \"hi\".dwg"_s << false
                                               << u"holds a line break or a double quote"_s;
}

void TestListMenu::listSaveFailureShowsOneBox()
{
    QFETCH(QString, drawing);
    QFETCH(bool, readOnlyTarget);
    QFETCH(QString, expected);

    writeFile(QDir(m_vol).filePath(drawing), "AC1032");
    openWindow(m_vol);
    click(u"Button1"_s);
    m_saveAnswer = m_tmp->filePath(u"seznam.txt"_s);
    if (readOnlyTarget)
        writeFile(m_saveAnswer, "old list\n", 0444);

    const QList<Shown> boxes = trigger(u"UlozitSeznam1"_s);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().kind, u"error"_s);
    QVERIFY2(boxes.first().text.contains(expected), qPrintable(boxes.first().text));
    QCOMPARE(fileContent(m_saveAnswer), readOnlyTarget ? QByteArray("old list\n") : QByteArray());
    QCOMPARE(QDir(m_tmp->path()).entryList(QDir::Files | QDir::Hidden),
             readOnlyTarget ? QStringList{u"seznam.txt"_s} : QStringList());
}

void TestListMenu::backgroundWorkKeepsEventsFlowing()
{
    // The work can only finish when this thread's timers keep running.
    std::atomic<bool> ticked = false;
    QTimer::singleShot(20, this, [&ticked] { ticked = true; });
    const bool sawTick = runInBackground([&ticked] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!ticked && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return bool(ticked);
    });
    QVERIFY(sawTick);
    // A result that is a whole value, moved out.
    QCOMPARE(runInBackground([] { return QStringList{u"a"_s, u"b"_s}; }), (QStringList{u"a"_s, u"b"_s}));
}

QTEST_MAIN(TestListMenu)
#include "tst_listmenu.moc"
