#include "testsupport/deepfolders.h"
#include "testsupport/testfiles.h"
#include "testsupport/windowdriver.h"
#include "window/applicationtitle.h"
#include "window/backgroundwork.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// What a menu command that raised no box returns.
const QStringList NoBoxes;

void writeFile(const QString &path, const QByteArray &content, mode_t mode = 0644)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
    file.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

QStringList rows(const QAbstractItemModel *model, int column)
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

// What the check's dialog showed, read while it was up.
struct Findings
{
    QString title;
    QString summary;
    // "entry's file name|finding|version", in the table's order.
    QStringList table;
    bool busy = false;
    bool canRemove = false;
};

Findings readFindings(QDialog *dialog)
{
    Findings shown;
    shown.title = dialog->windowTitle();
    shown.busy = QGuiApplication::overrideCursor() != nullptr;
    shown.summary = dialog->findChild<QLabel *>(u"lblSouhrn"_s)->text();
    shown.canRemove = dialog->findChild<QPushButton *>(u"btnOdebrat"_s)->isEnabled();
    const QAbstractItemModel *model = dialog->findChild<QTableView *>(u"tblNalezy"_s)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        shown.table.append(QFileInfo(model->index(row, 0).data().toString()).fileName() + u'|'
                           + model->index(row, 1).data().toString() + u'|'
                           + model->index(row, 2).data().toString());
    }
    return shown;
}

} // namespace

class tst_ListMenu final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void seznamMenuAfterProgram();
    void seznamKeys_data();
    void seznamKeys();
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
    QStatusBar *statusBar() const { return m_driver->control<QStatusBar>(u"StatusBar1"_s); }

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_vol;
    std::unique_ptr<WindowDriver> m_driver;
    QString m_saveAnswer;
    QString m_openAnswer;
    QList<QStringList> m_saveOffers;
    QStringList m_openOffers;
};

void tst_ListMenu::init()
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

void tst_ListMenu::cleanup()
{
    m_driver.reset();
    m_tmp.reset();
}

void tst_ListMenu::openWindow(const QString &startFolder)
{
    m_driver = std::make_unique<WindowDriver>(startFolder, QStringList{m_vol});
    m_driver->setAnswer([this](const QString &folder, const QString &name) {
        m_saveOffers.append({folder, name});
        return m_saveAnswer;
    });
    m_driver->setOpenAnswer([this](const QString &folder) {
        m_openOffers.append(folder);
        return m_openAnswer;
    });
}

void tst_ListMenu::seznamMenuAfterProgram()
{
    openWindow(m_vol);
    QStringList menus;
    for (QAction *action : m_driver->window()->menuBar()->actions())
        menus.append(action->menu()->objectName() + u'|' + action->text());
    QCOMPARE(menus, (QStringList{u"Program1|&Program"_s, u"Seznam1|&Seznam"_s}));

    // "Program" keeps exactly what it had.
    QStringList program;
    for (QAction *action : m_driver->control<QMenu>(u"Program1"_s)->actions())
        program.append(action->objectName() + u'|' + action->text());
    QCOMPARE(program, (QStringList{u"Konec1|&Konec"_s, u"N1|"_s}));

    QStringList list;
    QString accelerators;
    for (QAction *action : m_driver->control<QMenu>(u"Seznam1"_s)->actions()) {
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
                                u"NacistSeznam1|&Načíst seznam…"_s, u"UlozitSeznam1|&Uložit seznam…"_s, u"N3|"_s,
                                u"VysledekBehu1|&Výsledek běhu…"_s}));
}

void tst_ListMenu::seznamKeys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("command");

    // From the mask box too: its text editing keeps none of them.
    for (const QString &focus : {u"lbxSoubor"_s, u"cbxMaska"_s, u"DirectoryListBox1"_s}) {
        QTest::addRow("F7 in %s", qPrintable(focus)) << focus << QKeyCombination(Qt::Key_F7) << u"check"_s;
        QTest::addRow("Ctrl+P in %s", qPrintable(focus))
            << focus << (Qt::ControlModifier | Qt::Key_P) << u"sub-folders"_s;
        QTest::addRow("Ctrl+O in %s", qPrintable(focus)) << focus << (Qt::ControlModifier | Qt::Key_O)
                                                         << u"load"_s;
        QTest::addRow("Ctrl+Shift+S in %s", qPrintable(focus))
            << focus << (Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_S) << u"save"_s;
    }
}

void tst_ListMenu::seznamKeys()
{
    QFETCH(QString, focus);
    QFETCH(QKeyCombination, key);
    QFETCH(QString, command);

    writeFile(QDir(m_vol).filePath(u"sub/a.dwg"_s), "AC1032");
    openWindow(m_vol);
    QCOMPARE(m_driver->click(u"Button3"_s), NoBoxes);
    int dialogs = 0;
    m_driver->setDialogHandler([&dialogs](QDialog *) { ++dialogs; });
    const QStringList menu = {u"ZkontrolovatVykresy1"_s, u"PridatZPodslozek1"_s, u"NacistSeznam1"_s,
                              u"UlozitSeznam1"_s, u"VysledekBehu1"_s};
    QStringList shown;
    for (const QString &name : menu)
        shown.append(m_driver->control<QAction>(name)->shortcut().toString());
    QCOMPARE(shown, (QStringList{u"F7"_s, u"Ctrl+P"_s, u"Ctrl+O"_s, u"Ctrl+Shift+S"_s, u"F8"_s}));

    QCOMPARE(m_driver->press(focus, key), NoBoxes);
    // Each key runs its own command and no other.
    QCOMPARE(dialogs, command == u"check"_s ? 1 : 0);
    QCOMPARE(m_driver->entries(), command == u"sub-folders"_s
                                      ? QStringList{QDir(m_vol).filePath(u"sub/a.dwg"_s)}
                                      : QStringList());
    // "Výsledek běhu…" (F8, tst_runoutcomedialog) asks for its script with the same open dialog.
    QCOMPARE(m_openOffers.size(), command == u"load"_s ? 1 : 0);
    const QList<QStringList> offered = {{u"c:\\000\\"_s, u"seznam.txt"_s}};
    QCOMPARE(m_saveOffers, command == u"save"_s ? offered : QList<QStringList>());
}

void tst_ListMenu::checkReportsAndRemoves()
{
    const QString folder = QDir(m_vol).filePath(u"checked"_s);
    const auto at = [&folder](const QString &name) { return QDir(folder).filePath(name); };
    writeFile(at(u"a.dwg"_s), "AC1032");
    writeFile(at(u".hidden.dwg"_s), QByteArray("AC1015") + QByteArray(100, '\0'));
    writeFile(at(u"locked.dwg"_s), QByteArray("AC1027") + QByteArray(100, '\0'));
    writeFile(at(u"locked.dwl"_s), "jnovak\r\nPC-042\r\nTue Dec 15 17:32:11 2026\r\n");
    writeFile(at(u"ro.dwg"_s), QByteArray("AC1018") + QByteArray(100, '\0'), 0444);
    writeFile(at(u"y.dwg"_s), "just some text\n");
    QVERIFY(QDir(folder).mkdir(u"x.dwg"_s));
    openWindow(m_vol);
    QCOMPARE(m_driver->openFolder(u"checked"_s), NoBoxes);
    QCOMPARE(sorted(m_driver->entries()),
             sorted({at(u".hidden.dwg"_s), at(u"a.dwg"_s), at(u"locked.dwg"_s), at(u"ro.dwg"_s), at(u"x.dwg"_s),
                     at(u"y.dwg"_s)}));
    // a.dwg once more: it would be cleaned twice.
    m_driver->selectFiles({u"a.dwg"_s});
    QCOMPARE(m_driver->click(u"Button2"_s), NoBoxes);
    const QStringList before = m_driver->entries();
    QCOMPARE(before.last(), at(u"a.dwg"_s));
    const int firstA = int(before.indexOf(at(u"a.dwg"_s))) + 1;

    QList<Findings> shown;
    QStringList sortedByFinding;
    m_driver->setDialogHandler([&](QDialog *dialog) {
        shown.append(readFindings(dialog));
        // A click on a column's header sorts by it; by the finding, it groups the kinds.
        auto *table = dialog->findChild<QTableView *>(u"tblNalezy"_s);
        QHeaderView *header = table->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        sortedByFinding = rows(table->model(), 1);
    });
    QCOMPARE(m_driver->trigger(u"ZkontrolovatVykresy1"_s), NoBoxes);
    QCOMPARE(shown.size(), 1);
    const Findings &report = shown.first();
    QCOMPARE(report.title, u"Kontrola výkresů"_s);
    QVERIFY2(!report.busy, "the wait cursor stays off while the user reads");
    QVERIFY(report.canRemove);
    // The table starts in the list's order, one row per finding.
    const QMap<QString, QString> findingOf = {
        {u"a.dwg"_s, u"a.dwg|uveden vícekrát (poprvé na řádku %1)|2018 (AC1032)"_s.arg(firstA)},
        {u"locked.dwg"_s, u"locked.dwg|otevřen jinde (zámek %1): jnovak na PC-042 od 15. 12. 17:32|2013 (AC1027)"_s.arg(
                             at(u"locked.dwl"_s))},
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
        QVERIFY2(report.summary.contains(count), qPrintable(report.summary));
    QVERIFY2(!report.summary.contains(u"Chybí"_s), qPrintable(report.summary));
    // Closed without removing: the list stays.
    QCOMPARE(m_driver->entries(), before);

    m_driver->setDialogHandler([](QDialog *dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"btnOdebrat"_s), Qt::LeftButton);
    });
    QCOMPARE(m_driver->trigger(u"ZkontrolovatVykresy1"_s), NoBoxes);
    QCOMPARE(sorted(m_driver->entries()), sorted({at(u".hidden.dwg"_s), at(u"a.dwg"_s)}));
    QVERIFY(m_driver->saveEnabled());

    shown.clear();
    m_driver->setDialogHandler([&shown](QDialog *dialog) { shown.append(readFindings(dialog)); });
    QCOMPARE(m_driver->trigger(u"ZkontrolovatVykresy1"_s), NoBoxes);
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first().table.isEmpty());
    QVERIFY(!shown.first().canRemove);
    QVERIFY2(shown.first().summary.contains(u"Nic nenalezeno."_s), qPrintable(shown.first().summary));
    QCOMPARE(m_driver->entryCount(), 2);
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(statusBar()->currentMessage().isEmpty());
}

void tst_ListMenu::subFoldersAddAsAddAllDoes()
{
    const QString tree = QDir(m_vol).filePath(u"tree"_s);
    for (const QString &file : {u"t.dwg"_s, u"sub/a.dwg"_s, u"sub/deeper/b.dwg"_s, u"sub2/C.DWG"_s,
                                u"sub2/notes.txt"_s})
        writeFile(QDir(tree).filePath(file), "AC1032");
    QVERIFY(QFile::link(u".."_s, QDir(tree).filePath(u"sub/up"_s)));
    const auto at = [&tree](const QString &name) { return QDir::toNativeSeparators(QDir(tree).filePath(name)); };
    const QStringList found = {at(u"t.dwg"_s), at(u"sub/a.dwg"_s), at(u"sub/deeper/b.dwg"_s), at(u"sub2/C.DWG"_s)};

    openWindow(tree);
    QCOMPARE(m_driver->click(u"Button3"_s), NoBoxes);
    QVERIFY(!m_driver->saveEnabled());
    QCOMPARE(m_driver->trigger(u"PridatZPodslozek1"_s), NoBoxes);
    QCOMPARE(sorted(m_driver->entries()), sorted(found));
    // The folder's own drawing before those of its sub-folders.
    QCOMPARE(m_driver->entries().first(), at(u"t.dwg"_s));
    QVERIFY(m_driver->saveEnabled());

    // Sorting on: the second batch is merged in, duplicates and all.
    QCOMPARE(m_driver->click(u"btnTridit"_s), NoBoxes);
    QCOMPARE(m_driver->trigger(u"PridatZPodslozek1"_s), NoBoxes);
    QStringList twice = sorted(found + found);
    QCOMPARE(sorted(m_driver->entries()), twice);
    twice = m_driver->entries();
    twice.removeDuplicates();
    QCOMPARE(twice.size(), 4);
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(statusBar()->currentMessage().isEmpty());
}

void tst_ListMenu::subFoldersReportUnreadableOnce()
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
    const QStringList boxes = m_driver->trigger(u"PridatZPodslozek1"_s);
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().startsWith(WindowDriver::box(u"Některé složky nebylo možné přečíst (%1)."_s
                                                            .arg(unreadable))),
             qPrintable(boxes.first()));
    // What could be read is in the list all the same.
    QCOMPARE(sorted(m_driver->entries()), sorted(QStringList{QDir(tree).filePath(u"top.dwg"_s)} + reachable));
    QVERIFY(m_driver->saveEnabled());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void tst_ListMenu::listSavedAndLoadedBack()
{
    for (const QString &name : {u"b.dwg"_s, u"výkres č. 1.dwg"_s, u"a.dwg"_s})
        writeFile(QDir(m_vol).filePath(name), "AC1032");
    openWindow(m_vol);
    QCOMPARE(m_driver->click(u"Button1"_s), NoBoxes);
    const QStringList collected = m_driver->entries();
    QCOMPARE(collected.size(), 3);

    m_saveAnswer = m_tmp->filePath(u"seznam.txt"_s);
    QCOMPARE(m_driver->trigger(u"UlozitSeznam1"_s), NoBoxes);
    QCOMPARE(m_saveOffers, (QList<QStringList>{{u"c:\\000\\"_s, u"seznam.txt"_s}}));
    QByteArray expected;
    for (const QString &entry : collected)
        expected += entry.toUtf8() + '\n';
    QCOMPARE(fileContent(m_saveAnswer), expected);
    // Keeping a list changes nothing in the window.
    QCOMPARE(m_driver->entries(), collected);

    QCOMPARE(m_driver->click(u"Button3"_s), NoBoxes);
    QVERIFY(!m_driver->saveEnabled());
    m_openAnswer = m_saveAnswer;
    QCOMPARE(m_driver->trigger(u"NacistSeznam1"_s), NoBoxes);
    QCOMPARE(m_openOffers, QStringList{u"c:\\000\\"_s});
    QCOMPARE(m_driver->entries(), collected);
    QVERIFY(m_driver->saveEnabled());

    // A script saved by "Ulož" gives its drawings back, added like "Vše ->".
    QCOMPARE(m_driver->trigger(u"NacistSeznam1"_s), NoBoxes);
    m_saveAnswer = m_tmp->filePath(u"CISTI.scr"_s);
    QCOMPARE(m_driver->save(), NoBoxes);
    QCOMPARE(fileContent(m_saveAnswer), scriptOf(collected + collected));
    QCOMPARE(m_driver->click(u"Button3"_s), NoBoxes);
    m_openAnswer = m_saveAnswer;
    QCOMPARE(m_driver->click(u"btnTridit"_s), NoBoxes);
    QCOMPARE(m_driver->trigger(u"NacistSeznam1"_s), NoBoxes);
    QCOMPARE(m_driver->entries(), sorted(collected + collected));

    // A list written elsewhere, with CR LF and empty lines.
    m_openAnswer = m_tmp->filePath(u"windows.txt"_s);
    writeFile(m_openAnswer, "\r\nD:\\V\xc3\xbdkresy\\A 1.dwg\r\n\r\n");
    QCOMPARE(m_driver->trigger(u"NacistSeznam1"_s), NoBoxes);
    QCOMPARE(m_driver->entryCount(), 7);
    QVERIFY(m_driver->entries().contains(u"D:\\Výkresy\\A 1.dwg"_s));

    // Cancelled: nothing happens.
    m_openAnswer.clear();
    QCOMPARE(m_driver->click(u"Button3"_s), NoBoxes);
    QCOMPARE(m_driver->trigger(u"NacistSeznam1"_s), NoBoxes);
    QCOMPARE(m_driver->entryCount(), 0);
    QVERIFY(!m_driver->saveEnabled());
    QVERIFY(statusBar()->currentMessage().isEmpty());
}

void tst_ListMenu::badListRefusedWithItsLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    // Below the text: the file, where the text doesn't name it.
    QTest::addColumn<QString>("informative");

    QTest::newRow("binary") << u"drawing.dwg"_s << QByteArray("/a.dwg\nAC1032\0\0\x01", 16)
                            << u"\"<file>\" is neither a drawing list nor a cleaning script "
                               "(line 2: a NUL byte: binary data, not text)"_s
                            << QString();
    QTest::newRow("Windows-1250 text")
        << u"old.txt"_s << QByteArray("C:\\a.dwg\r\nC:\\V\xfdkres.dwg\r\n")
        << u"\"<file>\" is neither a drawing list nor a cleaning script (line 2: not UTF-8 text)"_s
        << QString();
    QTest::newRow("script of another shape")
        << u"foreign.scr"_s << QByteArray("filedia\r\n0\r\n_open\r\n\"C:\\a.dwg\"\r\n_qsave\r\nfiledia\r\n1")
        << u"\"<file>\" is neither a drawing list nor a cleaning script (a cleaning script of another "
           "shape: line 7: 7 lines can't be prologue, blocks and epilogue)"_s
        << QString();
    QTest::newRow("missing") << QString() << QByteArray() << u"File not found."_s
                             << u"Soubor: <file>"_s;
}

void tst_ListMenu::badListRefusedWithItsLine()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QFETCH(QString, informative);

    writeFile(QDir(m_vol).filePath(u"a.dwg"_s), "AC1032");
    openWindow(m_vol);
    QCOMPARE(m_driver->click(u"Button1"_s), NoBoxes);
    const QStringList before = m_driver->entries();
    m_openAnswer = m_tmp->filePath(name.isEmpty() ? u"gone.txt"_s : name);
    if (!name.isEmpty())
        writeFile(m_openAnswer, content);

    QCOMPARE(m_driver->trigger(u"NacistSeznam1"_s),
             QStringList{WindowDriver::box(expected.replace(u"<file>"_s, m_openAnswer),
                                           informative.replace(u"<file>"_s, m_openAnswer))});
    // Nothing is added, not even the good lines.
    QCOMPARE(m_driver->entries(), before);
    QVERIFY(!QGuiApplication::overrideCursor());
}

void tst_ListMenu::listSaveFailureShowsOneBox_data()
{
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<bool>("readOnlyTarget");
    QTest::addColumn<QString>("expected");

    QTest::newRow("read-only target") << u"a.dwg"_s << true << u"File access denied."_s;
    QTest::newRow("quote in a drawing's name")
        << u"say \"hi\".dwg"_s << false
        << u"Drawing path \"<vol>/say \"hi\".dwg\" holds a control character or a double quote and "
           "cannot be written into the script."_s;
}

void tst_ListMenu::listSaveFailureShowsOneBox()
{
    QFETCH(QString, drawing);
    QFETCH(bool, readOnlyTarget);
    QFETCH(QString, expected);

    writeFile(QDir(m_vol).filePath(drawing), "AC1032");
    openWindow(m_vol);
    QCOMPARE(m_driver->click(u"Button1"_s), NoBoxes);
    m_saveAnswer = m_tmp->filePath(u"seznam.txt"_s);
    if (readOnlyTarget)
        writeFile(m_saveAnswer, "old list\n", 0444);

    // Whatever the failure, the file left as it was is named below the text.
    QCOMPARE(m_driver->trigger(u"UlozitSeznam1"_s),
             QStringList{WindowDriver::box(expected.replace(u"<vol>"_s, m_vol),
                                           u"Soubor: "_s + m_saveAnswer)});
    QCOMPARE(fileContent(m_saveAnswer), readOnlyTarget ? QByteArray("old list\n") : QByteArray());
    QCOMPARE(QDir(m_tmp->path()).entryList(QDir::Files | QDir::Hidden),
             readOnlyTarget ? QStringList{u"seznam.txt"_s} : QStringList());
}

void tst_ListMenu::backgroundWorkKeepsEventsFlowing()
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

QTEST_MAIN(tst_ListMenu)
#include "tst_listmenu.moc"
