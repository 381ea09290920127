#include "script/listreader.h"
#include "testsupport/controls.h"
#include "testsupport/deepfolders.h"
#include "testsupport/lists.h"
#include "testsupport/testfiles.h"
#include "testsupport/testfiles_posix.h"
#include "testsupport/toolrun.h"
#include "testsupport/windowdriver.h"
#include "window/applicationtitle.h"
#include "window/backgroundwork.h"
#include "window/cadreleasesetting.h"
#include "window/windowtexts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// What a menu command that raised no box returns.
const QStringList NoBoxes;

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
    shown.summary = dialog->findChild<QLabel *>(Controls::Check::Summary)->text();
    shown.canRemove = dialog->findChild<QPushButton *>(Controls::Check::Remove)->isEnabled();
    const QAbstractItemModel *model = dialog->findChild<QTableView *>(Controls::Check::Findings)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        shown.table.append(QFileInfo(model->index(row, 0).data().toString()).fileName() + u'|'
                           + model->index(row, 1).data().toString() + u'|'
                           + model->index(row, 2).data().toString());
    }
    return shown;
}

// A well-formed script of two drawings, the way this program saves it,
// with the first occurrence of from changed to to: a hand-edited script.
QByteArray editedScript(const QByteArray &from, const QByteArray &to)
{
    QByteArray script = "filedia\r\n0\r\n";
    for (const QByteArray path : {"/a.dwg", "/b.dwg"})
        script += "_open\r\n\"" + path + "\"\r\n_zoom\r\n_E\r\n_PURGE\r\n_B\r\n\r\n_N\r\n_qsave\r\n_close\r\n";
    script += "filedia\r\n1";
    const qsizetype at = script.indexOf(from);
    Q_ASSERT(at >= 0);
    return script.replace(at, from.size(), to);
}

} // namespace

class tst_ListMenu final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void seznamMenuAfterProgram();
    void seznamKeys_data();
    void seznamKeys();
    void checkReportsAndRemoves();
    void checkWordsAReadFailure();
    void checkFindsWhatElseDerailsTheRun();
    void subFoldersAddAsAddAllDoes();
    void subFoldersReportUnreadableOnce();
    void listSavedAndLoadedBack();
    void badListRefusedWithItsLine_data();
    void badListRefusedWithItsLine();
    void sameListAsTheCommandLine_data();
    void sameListAsTheCommandLine();
    void listSaveFailureShowsOneBox_data();
    void listSaveFailureShowsOneBox();
    void backgroundWorkKeepsEventsFlowing();
    void keptReleaseOnlyInARegularFile_data();
    void keptReleaseOnlyInARegularFile();

private:
    void openWindow(const QString &startFolder);
    QStatusBar *statusBar() const { return m_driver->control<QStatusBar>(Controls::StatusBar); }

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_vol;
    std::unique_ptr<WindowDriver> m_driver;
    QString m_saveAnswer;
    QString m_openAnswer;
    QList<QStringList> m_saveOffers;
    QStringList m_openOffers;
};

void tst_ListMenu::initTestCase()
{
    // The CAD release the check's dialog keeps goes to a settings file of
    // the tests, not the user's.
    QStandardPaths::setTestModeEnabled(true);
}

void tst_ListMenu::init()
{
    saveCadRelease(QString());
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
    QCOMPARE(menus, (QStringList{Controls::ProgramMenu + u"|&Program"_s, Controls::ListMenu + u"|&Seznam"_s}));

    // "Program" keeps exactly what it had.
    QStringList program;
    for (QAction *action : m_driver->control<QMenu>(Controls::ProgramMenu)->actions())
        program.append(action->objectName() + u'|' + action->text());
    QCOMPARE(program, (QStringList{Controls::QuitCommand + u"|&Konec"_s, Controls::ProgramSeparator + u'|'}));

    QStringList list;
    QString accelerators;
    for (QAction *action : m_driver->control<QMenu>(Controls::ListMenu)->actions()) {
        list.append(action->objectName() + u'|' + action->text());
        if (action->isSeparator())
            continue;
        const qsizetype amp = action->text().indexOf(u'&');
        QVERIFY2(amp >= 0 && action->text().count(u'&') == 1, qPrintable(action->text()));
        const QChar key = action->text().at(amp + 1).toLower();
        QVERIFY2(!accelerators.contains(key), qPrintable(action->text()));
        accelerators += key;
    }
    QCOMPARE(list, (QStringList{Controls::CheckCommand + u"|&Zkontrolovat výkresy…"_s,
                                Controls::SubFoldersCommand + u"|&Přidat výkresy z podsložek"_s,
                                Controls::ListSeparator1 + u'|',
                                Controls::LoadListCommand + u"|&Načíst seznam…"_s,
                                Controls::SaveListCommand + u"|&Uložit seznam…"_s,
                                Controls::ListSeparator2 + u'|',
                                Controls::SaveSplitCommand + u"|Uložit &rozdělený…"_s,
                                Controls::ListSeparator3 + u'|',
                                Controls::RunOutcomeCommand + u"|&Výsledek běhu…"_s,
                                Controls::NightCommand + u"|Spustit noční &běh…"_s}));
}

void tst_ListMenu::seznamKeys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("command");

    // From the mask box too: its text editing keeps none of them.
    for (const QString &focus : {Controls::DrawingList, Controls::MaskBox, Controls::FolderList}) {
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

    QVERIFY(writeFile(QDir(m_vol).filePath(u"sub/a.dwg"_s), "AC1032"));
    openWindow(m_vol);
    QCOMPARE(m_driver->clearAll(), NoBoxes);
    int dialogs = 0;
    m_driver->setDialogHandler([&dialogs](QDialog *) { ++dialogs; });
    const QStringList menu = {Controls::CheckCommand, Controls::SubFoldersCommand, Controls::LoadListCommand,
                              Controls::SaveListCommand, Controls::SaveSplitCommand, Controls::RunOutcomeCommand,
                              Controls::NightCommand};
    QStringList shown;
    for (const QString &name : menu)
        shown.append(m_driver->control<QAction>(name)->shortcut().toString());
    QCOMPARE(shown, (QStringList{u"F7"_s, u"Ctrl+P"_s, u"Ctrl+O"_s, u"Ctrl+Shift+S"_s, QString(), u"F8"_s, u"F9"_s}));
    // A key given twice would run neither command: Qt takes it as ambiguous.
    QStringList keys;
    for (QAction *action : m_driver->window()->findChildren<QAction *>()) {
        const QString key = action->shortcut().toString();
        QVERIFY2(key.isEmpty() || !keys.contains(key), qPrintable(key));
        keys.append(key);
    }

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
    QVERIFY(writeFile(at(u"a.dwg"_s), "AC1032"));
    QVERIFY(writeFile(at(u".hidden.dwg"_s), QByteArray("AC1015") + QByteArray(100, '\0')));
    QVERIFY(writeFile(at(u"locked.dwg"_s), QByteArray("AC1027") + QByteArray(100, '\0')));
    QVERIFY(writeFile(at(u"locked.dwl"_s), "jnovak\r\nPC-042\r\nTue Dec 15 17:32:11 2026\r\n"));
    QVERIFY(writeFile(at(u"ro.dwg"_s), QByteArray("AC1018") + QByteArray(100, '\0'), 0444));
    QVERIFY(writeFile(at(u"y.dwg"_s), "just some text\n"));
    QVERIFY(QDir(folder).mkdir(u"x.dwg"_s));
    openWindow(m_vol);
    QCOMPARE(m_driver->openFolder(u"checked"_s), NoBoxes);
    QCOMPARE(sorted(m_driver->entries()),
             sorted(QStringList{at(u".hidden.dwg"_s), at(u"a.dwg"_s), at(u"locked.dwg"_s), at(u"ro.dwg"_s),
                                at(u"x.dwg"_s), at(u"y.dwg"_s)}));
    // a.dwg once more: it would be cleaned twice.
    m_driver->selectFiles({u"a.dwg"_s});
    QCOMPARE(m_driver->addSelected(), NoBoxes);
    const QStringList before = m_driver->entries();
    QCOMPARE(before.last(), at(u"a.dwg"_s));
    const int firstA = int(before.indexOf(at(u"a.dwg"_s))) + 1;

    QList<Findings> shown;
    QStringList sortedByFinding;
    m_driver->setDialogHandler([&](QDialog *dialog) {
        shown.append(readFindings(dialog));
        // A click on a column's header sorts by it; by the finding, it groups the kinds.
        auto *table = dialog->findChild<QTableView *>(Controls::Check::Findings);
        QHeaderView *header = table->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        sortedByFinding = rows(table->model(), 1);
    });
    QCOMPARE(m_driver->check(), NoBoxes);
    QCOMPARE(shown.size(), 1);
    const Findings &report = shown.first();
    QCOMPARE(report.title, u"Kontrola výkresů"_s);
    QVERIFY2(!report.busy, "the wait cursor stays off while the user reads");
    QVERIFY(report.canRemove);
    // The table starts in the list's order, one row per finding.
    const QMap<QString, QString> findingOf = {
        {u"a.dwg"_s, u"a.dwg|uveden vícekrát (poprvé na řádku %1)|2018 a novější (AC1032)"_s.arg(firstA)},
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
                                 u"2018 a novější (AC1032): 2"_s, u"2000 (AC1015): 1"_s})
        QVERIFY2(report.summary.contains(count), qPrintable(report.summary));
    QVERIFY2(!report.summary.contains(u"Chybí"_s), qPrintable(report.summary));
    // Closed without removing: the list stays.
    QCOMPARE(m_driver->entries(), before);

    m_driver->setDialogHandler([](QDialog *dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton *>(Controls::Check::Remove), Qt::LeftButton);
    });
    QCOMPARE(m_driver->check(), NoBoxes);
    QCOMPARE(sorted(m_driver->entries()), sorted(QStringList{at(u".hidden.dwg"_s), at(u"a.dwg"_s)}));
    QVERIFY(m_driver->saveEnabled());

    shown.clear();
    m_driver->setDialogHandler([&shown](QDialog *dialog) { shown.append(readFindings(dialog)); });
    QCOMPARE(m_driver->check(), NoBoxes);
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first().table.isEmpty());
    QVERIFY(!shown.first().canRemove);
    QVERIFY2(shown.first().summary.contains(u"Nic nenalezeno."_s), qPrintable(shown.first().summary));
    QCOMPARE(m_driver->entryCount(), 2);
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(statusBar()->currentMessage().isEmpty());
}

void tst_ListMenu::checkWordsAReadFailure()
{
    // Reading this attribute of the kernel's (a page's worth, by its size)
    // fails with EIO whoever reads it; the window words the system's reason
    // itself, in Czech.
    const QString failing = u"/sys/devices/software/power/autosuspend_delay_ms"_s;
    if (!QFileInfo(failing).isReadable())
        QSKIP("no attribute here whose read fails (/sys/devices/software)");
    m_openAnswer = m_tmp->filePath(u"seznam.txt"_s);
    QVERIFY(writeFile(m_openAnswer, QFile::encodeName(failing) + '\n'));
    openWindow(m_vol);
    QCOMPARE(m_driver->loadList(), NoBoxes);
    QCOMPARE(m_driver->entries(), QStringList{failing});
    QList<Findings> shown;
    m_driver->setDialogHandler([&shown](QDialog *dialog) { shown.append(readFindings(dialog)); });
    QCOMPARE(m_driver->check(), NoBoxes);
    QCOMPARE(shown.size(), 1);
    // /sys takes no new file either: that is a finding of its own.
    QVERIFY2(shown.first().table.contains(u"autosuspend_delay_ms|nelze číst: chyba vstupu/výstupu %1.|"_s.arg(EIO)),
             qPrintable(shown.first().table.join(u'\n')));
    QVERIFY2(shown.first().summary.contains(u"Nelze číst: 1"_s), qPrintable(shown.first().summary));
}

void tst_ListMenu::checkFindsWhatElseDerailsTheRun()
{
    // Drawings of every kind, and a folder that takes no new file (no write
    // bit: root's save fails there too), gathered from below a folder
    // without drawings of its own.
    const QString night = QDir(m_vol).filePath(u"night"_s);
    const auto at = [&night](const QString &name) { return QDir(night).filePath(name); };
    QVERIFY(writeFile(at(u"a/ok.dwg"_s), QByteArray("AC1027") + QByteArray(100, '\0')));
    QVERIFY(writeFile(at(u"a/new.dwg"_s), QByteArray("AC1032") + QByteArray(100, '\0')));
    QVERIFY(writeFile(at(u"a/r14.dwg"_s), QByteArray("AC1014") + QByteArray(100, '\0')));
    QVERIFY(writeFile(at(u"a/r1-4.dwg"_s), QByteArray("AC1.40") + QByteArray(100, '\0')));
    QVERIFY(writeFile(at(u"a/empty.dwg"_s), ""));
    QVERIFY(writeFile(at(u"a/text.dwg"_s), "just some text\n"));
    QVERIFY(writeFile(at(u"a/say \"hi\".dwg"_s), QByteArray("AC1015") + QByteArray(100, '\0')));
    QVERIFY(writeFile(at(u"ro/in.dwg"_s), QByteArray("AC1015") + QByteArray(100, '\0')));
    QCOMPARE(::chmod(QFile::encodeName(at(u"ro"_s)).constData(), 0555), 0);
    const auto restore = qScopeGuard([&] { ::chmod(QFile::encodeName(at(u"ro"_s)).constData(), 0700); });
    openWindow(night);
    QCOMPARE(m_driver->addFromSubFolders(), NoBoxes);
    QCOMPARE(m_driver->entryCount(), 8);

    // The save refuses the list for the name; the check finds it.
    m_saveAnswer = m_tmp->filePath(u"CISTI.scr"_s);
    const QStringList refused = m_driver->save();
    QCOMPARE(refused.size(), 1);
    QVERIFY2(refused.first().contains(u"say \"hi\".dwg"_s), qPrintable(refused.first()));

    const QString quoteRow = u"say \"hi\".dwg|název nelze zapsat do skriptu (uvozovky, řídicí znak nebo znak mimo "
                             "kódovou stránku)|2000 (AC1015)"_s;
    const QStringList withoutRelease = {
        quoteRow, u"empty.dwg|poškozený (prázdný nebo bez hlavičky DWG)|"_s, u"text.dwg|není výkres DWG|"_s,
        u"in.dwg|do složky nelze zapisovat (CAD ukládá vedle výkresu)|2000 (AC1015)"_s};
    const QString newerRow = u"new.dwg|novější než CAD 2013|2018 a novější (AC1032)"_s;
    const QString versions = u"Verze: R1.4 (AC1.40): 1 · R14 (AC1014): 1 · 2000 (AC1015): 2 · 2013 (AC1027): 1 · "
                             "2018 a novější (AC1032): 1"_s;
    QList<Findings> shown;
    QString releaseShown;
    const auto read = [&](QDialog *dialog) {
        releaseShown = dialog->findChild<QComboBox *>(Controls::Check::CadRelease)->currentText();
        shown.append(readFindings(dialog));
    };
    const auto choose = [](QDialog *dialog, const QString &release) {
        auto *combo = dialog->findChild<QComboBox *>(Controls::Check::CadRelease);
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        while (combo->currentText() != release && combo->currentIndex() + 1 < combo->count())
            QTest::keyClick(combo, Qt::Key_Down);
    };
    m_driver->setDialogHandler([&](QDialog *dialog) {
        read(dialog);
        // A year between two formats: the finding names the format's
        // release, the dialog and the settings the year chosen.
        choose(dialog, u"2016"_s);
        read(dialog);
    });
    QCOMPARE(m_driver->check(), NoBoxes);
    QCOMPARE(shown.size(), 2);
    QCOMPARE(sorted(shown.at(0).table), sorted(withoutRelease));
    for (const QString &count : {u"Zkontrolováno výkresů: 8."_s, u"Nelze zapsat do skriptu: 1"_s, u"Poškozený: 1"_s,
                                 u"Není výkres: 1"_s, u"Složka jen pro čtení: 1"_s})
        QVERIFY2(shown.at(0).summary.contains(count), qPrintable(shown.at(0).summary));
    QVERIFY2(!shown.at(0).summary.contains(u"Novější"_s), qPrintable(shown.at(0).summary));
    // Oldest first, each with its release.
    QCOMPARE(shown.at(0).summary.section(u'\n', 1), versions);
    // Judged at once for the release chosen.
    QCOMPARE(sorted(shown.at(1).table), sorted(withoutRelease + QStringList{newerRow}));
    QVERIFY2(shown.at(1).summary.contains(u"Novější než CAD: 1"_s), qPrintable(shown.at(1).summary));
    QCOMPARE(shown.at(1).summary.section(u'\n', 1), versions);
    QCOMPARE(releaseShown, u"2016"_s);
    QCOMPARE(m_driver->entryCount(), 8);

    // Kept for the next check, and the next run of the program.
    QCOMPARE(QSettings(u"Tarvolin"_s, u"tarvolin"_s).value(u"check/cadRelease"_s).toString(), u"2016"_s);
    shown.clear();
    m_driver->setDialogHandler([&](QDialog *dialog) {
        read(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton *>(Controls::Check::Remove), Qt::LeftButton);
    });
    QCOMPARE(m_driver->check(), NoBoxes);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(releaseShown, u"2016"_s);
    QCOMPARE(sorted(shown.first().table), sorted(withoutRelease + QStringList{newerRow}));
    // What the dialog showed is what goes; the rest saves.
    QCOMPARE(sorted(m_driver->entries()),
             sorted(QStringList{at(u"a/ok.dwg"_s), at(u"a/r14.dwg"_s), at(u"a/r1-4.dwg"_s)}));
    QCOMPARE(m_driver->save(), NoBoxes);

    // "neuvedena" forgets it.
    shown.clear();
    m_driver->setDialogHandler([&](QDialog *dialog) { choose(dialog, u"neuvedena"_s); });
    QCOMPARE(m_driver->check(), NoBoxes);
    QVERIFY(!QSettings(u"Tarvolin"_s, u"tarvolin"_s).contains(u"check/cadRelease"_s));
    m_driver->setDialogHandler(read);
    QCOMPARE(m_driver->check(), NoBoxes);
    QCOMPARE(releaseShown, u"neuvedena"_s);
    QVERIFY(shown.first().table.isEmpty());
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(statusBar()->currentMessage().isEmpty());
}

void tst_ListMenu::subFoldersAddAsAddAllDoes()
{
    const QString tree = QDir(m_vol).filePath(u"tree"_s);
    for (const QString &file : {u"t.dwg"_s, u"sub/a.dwg"_s, u"sub/deeper/b.dwg"_s, u"sub2/C.DWG"_s,
                                u"sub2/notes.txt"_s})
        QVERIFY(writeFile(QDir(tree).filePath(file), "AC1032"));
    QVERIFY(QFile::link(u".."_s, QDir(tree).filePath(u"sub/up"_s)));
    const auto at = [&tree](const QString &name) { return QDir::toNativeSeparators(QDir(tree).filePath(name)); };
    const QStringList found = {at(u"t.dwg"_s), at(u"sub/a.dwg"_s), at(u"sub/deeper/b.dwg"_s), at(u"sub2/C.DWG"_s)};

    openWindow(tree);
    QCOMPARE(m_driver->clearAll(), NoBoxes);
    QVERIFY(!m_driver->saveEnabled());
    QCOMPARE(m_driver->addFromSubFolders(), NoBoxes);
    QCOMPARE(sorted(m_driver->entries()), sorted(found));
    // The folder's own drawing before those of its sub-folders.
    QCOMPARE(m_driver->entries().first(), at(u"t.dwg"_s));
    QVERIFY(m_driver->saveEnabled());

    // Sorting on: the second batch is merged in, duplicates and all.
    QCOMPARE(m_driver->toggleSorting(), NoBoxes);
    QCOMPARE(m_driver->addFromSubFolders(), NoBoxes);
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
    QVERIFY(writeFile(QDir(tree).filePath(u"top.dwg"_s), "AC1032"));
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
            QVERIFY(writeFile(QDir(tree).filePath(name + u"/in.dwg"_s), "AC1032"));
            closed.append(QDir(tree).filePath(name));
            QCOMPARE(::chmod(QFile::encodeName(closed.last()).constData(), 0), 0);
            ++unreadable;
        }
    }

    openWindow(tree);
    const QStringList boxes = m_driver->addFromSubFolders();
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
        QVERIFY(writeFile(QDir(m_vol).filePath(name), "AC1032"));
    openWindow(m_vol);
    QCOMPARE(m_driver->addAll(), NoBoxes);
    const QStringList collected = m_driver->entries();
    QCOMPARE(collected.size(), 3);

    m_saveAnswer = m_tmp->filePath(u"seznam.txt"_s);
    QCOMPARE(m_driver->saveList(), NoBoxes);
    QCOMPARE(m_saveOffers, (QList<QStringList>{{u"c:\\000\\"_s, u"seznam.txt"_s}}));
    QByteArray expected;
    for (const QString &entry : collected)
        expected += entry.toUtf8() + '\n';
    QCOMPARE(fileContent(m_saveAnswer), expected);
    // Keeping a list changes nothing in the window.
    QCOMPARE(m_driver->entries(), collected);

    QCOMPARE(m_driver->clearAll(), NoBoxes);
    QVERIFY(!m_driver->saveEnabled());
    m_openAnswer = m_saveAnswer;
    QCOMPARE(m_driver->loadList(), NoBoxes);
    QCOMPARE(m_openOffers, QStringList{u"c:\\000\\"_s});
    QCOMPARE(m_driver->entries(), collected);
    QVERIFY(m_driver->saveEnabled());

    // A script saved by "Ulož" gives its drawings back, added like "Vše ->".
    QCOMPARE(m_driver->loadList(), NoBoxes);
    m_saveAnswer = m_tmp->filePath(u"CISTI.scr"_s);
    QCOMPARE(m_driver->save(), NoBoxes);
    QCOMPARE(fileContent(m_saveAnswer), scriptOf(collected + collected));
    QCOMPARE(m_driver->clearAll(), NoBoxes);
    m_openAnswer = m_saveAnswer;
    QCOMPARE(m_driver->toggleSorting(), NoBoxes);
    QCOMPARE(m_driver->loadList(), NoBoxes);
    QCOMPARE(m_driver->entries(), sorted(collected + collected));

    // A list written elsewhere, with CR LF and empty lines.
    m_openAnswer = m_tmp->filePath(u"windows.txt"_s);
    QVERIFY(writeFile(m_openAnswer, "\r\n/srv/V\xc3\xbdkresy/A 1.dwg\r\n\r\n"));
    QCOMPARE(m_driver->loadList(), NoBoxes);
    QCOMPARE(m_driver->entryCount(), 7);
    QVERIFY(m_driver->entries().contains(u"/srv/Výkresy/A 1.dwg"_s));

    // Cancelled: nothing happens.
    m_openAnswer.clear();
    QCOMPARE(m_driver->clearAll(), NoBoxes);
    QCOMPARE(m_driver->loadList(), NoBoxes);
    QCOMPARE(m_driver->entryCount(), 0);
    QVERIFY(!m_driver->saveEnabled());
    QVERIFY(statusBar()->currentMessage().isEmpty());
}

void tst_ListMenu::badListRefusedWithItsLine_data()
{
    QTest::addColumn<QString>("name");
    // A folder by that name instead of a file with content.
    QTest::addColumn<bool>("isFolder");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    // Below the text: the file, where the text doesn't name it.
    QTest::addColumn<QString>("informative");

    const QString neither = u"Soubor „<file>“ není seznam výkresů ani čisticí skript: "_s;
    QTest::newRow("binary") << u"drawing.dwg"_s << false << QByteArray("/a.dwg\nAC1032\0\0\x01", 16)
                            << neither + u"řádek 2 obsahuje bajt NUL, jde o binární data."_s << QString();
    QTest::newRow("Windows-1250 text")
        << u"old.txt"_s << false << QByteArray("/a.dwg\r\n/V\xfdkres.dwg\r\n")
        << neither + u"řádek 2 není text v kódování UTF-8."_s << QString();
    QTest::newRow("double quote in a path")
        << u"quoted.txt"_s << false << QByteArray("/a.dwg\n/b\"x\".dwg\n")
        << neither + u"cesta na řádku 2 obsahuje řídicí znak nebo uvozovky."_s << QString();
    // The replacement character stands for a file-name byte that could not
    // be decoded: written as its own bytes, it would name another file.
    QTest::newRow("replacement character in a path")
        << u"replaced.txt"_s << false << QByteArray("/a.dwg\n/b\xef\xbf\xbd.dwg\n")
        << neither + u"cesta na řádku 2 obsahuje znaky, které do skriptu nelze zapsat beze změny."_s
        << QString();
    QTest::newRow("script path in no file-name encoding")
        << u"bytes.scr"_s << false
        << QByteArray("filedia\r\n0\r\n_open\r\n\"/a\xff.dwg\"\r\n_zoom\r\n_E\r\n_PURGE\r\n_B\r\n\r\n"
                      "_N\r\n_qsave\r\n_close\r\nfiledia\r\n1")
        << neither + u"cesta na řádku 4 není v kódování názvů souborů."_s << QString();
    // A hand-edited script: the line that breaks the shape and what belongs
    // there, or where the script ends too early.
    const auto script = [&neither](const char *row, const QByteArray &content, const QString &fault) {
        QTest::newRow(row) << u"foreign.scr"_s << false << content << neither + fault << QString();
    };
    script("script of another shape", QByteArray("filedia\r\n0\r\n_open\r\n\"/a.dwg\"\r\n_qsave\r\nfiledia\r\n1"),
           u"na řádku 5 má být „_zoom“ (za cestou výkresu), je tam „_qsave“."_s);
    script("script's first line in capitals", editedScript("filedia\r\n0", "FILEDIA\r\n0"),
           u"na řádku 1 má být „filedia“, jímž skript začíná, je tam „FILEDIA“."_s);
    script("file dialogs left on", editedScript("0\r\n", "1\r\n"),
           u"na řádku 2 má být „0“ (vypnutí dialogů pro soubory), je tam „1“."_s);
    script("CR inside a path", editedScript("/a.dwg", "/a\r.dwg"), u"řádek 4 obsahuje uprostřed znak CR."_s);
    script("path without quotes", editedScript("\"/a.dwg\"", "/a.dwg"),
           u"na řádku 4 má být cesta výkresu v uvozovkách (za „_open“), je tam „/a.dwg“."_s);
    script("quote inside a path", editedScript("/a.dwg", "/a\".dwg"),
           u"cesta výkresu na řádku 4 obsahuje uvozovky."_s);
    script("empty line for a command", editedScript("_zoom", ""),
           u"na řádku 5 má být „_zoom“ (za cestou výkresu), řádek je prázdný."_s);
    script("purge prompt answered", editedScript("_B\r\n\r\n", "_B\r\n_Y\r\n"),
           u"na řádku 9 má být prázdný řádek (za „_B“, výchozí odpověď příkazu _PURGE), je tam „_Y“."_s);
    script("after the empty line", editedScript("\r\n\r\n_N", "\r\n\r\n_n"),
           u"na řádku 10 má být „_N“ (za prázdným řádkem), je tam „_n“."_s);
    // A long line shows cut short, its control characters escaped.
    script("long line with an escape", editedScript("_E\r\n", "\x1b" + QByteArray(70, 'x') + "\r\n"),
           u"na řádku 6 má být „_E“ (za „_zoom“), je tam „\\x1b"_s + QString(59, u'x') + u"…“."_s);
    script("second block misspelt", editedScript("_open\r\n\"/b", "_Open\r\n\"/b"),
           u"na řádku 13 má být „_open“, jímž začíná blok výkresu, nebo „filedia“, jímž skript končí, je tam „_Open“."_s);
    script("file dialogs left off", editedScript("filedia\r\n1", "filedia\r\n0"),
           u"na řádku 24 má být „1“ (zapnutí dialogů pro soubory za závěrečným „filedia“), je tam „0“."_s);
    script("a line after the end", editedScript("filedia\r\n1", "filedia\r\n1\r\n_open"),
           u"skript pokračuje i za posledním řádkem „1“, na řádku 25."_s);
    script("ends in a block", QByteArray("filedia\r\n0\r\n_open\r\n\"/a.dwg\"\r\n_zoom\r\n_E\r\n_PURGE"),
           u"skript končí po řádku 7 uprostřed bloku výkresu."_s);
    script("ends without its last line", QByteArray("filedia\r\n0\r\nfiledia\r\n"),
           u"skript končí po řádku 3 bez posledního řádku „1“."_s);
    script("ends without the closing lines", editedScript("filedia\r\n1", ""),
           u"skript končí po řádku 22 bez závěrečných řádků „filedia“ a „1“."_s);
    QTest::newRow("line past the longest path")
        << u"long.txt"_s << false << QByteArray("/a.dwg\n/") + QByteArray(ListReader::MaxLineBytes, 'x') + "\n"
        << neither + u"řádek 2 je delší než %1 bajtů."_s.arg(ListReader::MaxLineBytes) << QString();
    QTest::newRow("a note") << u"poznamka.txt"_s << false << QByteArray("toto je poznamka\n/a.dwg\n")
                            << neither + u"řádek 1 není absolutní cesta."_s << QString();
    QTest::newRow("a leading blank")
        << u"seznam.txt"_s << false << QByteArray("/a.dwg\n  /tmp/lead space.dwg\n")
        << neither + u"řádek 2 není absolutní cesta (začíná mezerou)"_s << QString();
    QTest::newRow("a relative line") << u"seznam.txt"_s << false << QByteArray("/a.dwg\r\nrel_a.dwg\r\n")
                                     << neither + u"řádek 2 není absolutní cesta."_s << QString();
    QTest::newRow("missing") << QString() << false << QByteArray()
                             << u"Seznam nelze načíst: soubor nebyl nalezen."_s << u"Soubor: <file>"_s;
    QTest::newRow("folder") << u"seznamy.txt"_s << true << QByteArray()
                            << u"Seznam nelze načíst: přístup byl odepřen."_s << u"Soubor: <file>"_s;
}

void tst_ListMenu::badListRefusedWithItsLine()
{
    QFETCH(QString, name);
    QFETCH(bool, isFolder);
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QFETCH(QString, informative);

    QVERIFY(writeFile(QDir(m_vol).filePath(u"a.dwg"_s), "AC1032"));
    openWindow(m_vol);
    QCOMPARE(m_driver->addAll(), NoBoxes);
    const QStringList before = m_driver->entries();
    m_openAnswer = m_tmp->filePath(name.isEmpty() ? u"gone.txt"_s : name);
    if (isFolder)
        QVERIFY(QDir().mkpath(m_openAnswer));
    else if (!name.isEmpty())
        QVERIFY(writeFile(m_openAnswer, content));

    QCOMPARE(m_driver->loadList(),
             QStringList{WindowDriver::box(expected.replace(u"<file>"_s, m_openAnswer),
                                           informative.replace(u"<file>"_s, m_openAnswer))});
    // Nothing is added, not even the good lines.
    QCOMPARE(m_driver->entries(), before);
    QVERIFY(!QGuiApplication::overrideCursor());
}

void tst_ListMenu::sameListAsTheCommandLine_data()
{
    // "%1" stands for the volume's folder.
    QTest::addColumn<QByteArray>("content");
    // Under a Czech locale, where a list that is not UTF-8 is Windows-1250.
    QTest::addColumn<bool>("czech");
    // The entries, each below the volume's folder; none when refused.
    QTest::addColumn<QStringList>("entries");
    // The refusal both give, or empty.
    QTest::addColumn<QString>("refusal");

    const QStringList drawings = {u"a.dwg"_s, u"složka.dwg"_s, u"Výkres č.dwg"_s, u"b.dwg "_s};
    // A byte-order mark, CR LF, an empty line, a folder named like a
    // drawing, a blank at the end of a name.
    QTest::newRow("list") << QByteArray("\xef\xbb\xbf%1/a.dwg\r\n%1/slo\xc5\xbeka.dwg\r\n\r\n%1/V\xc3\xbdkres "
                                        "\xc4\x8d.dwg\r\n%1/b.dwg \r\n")
                          << false << drawings << QString();
    QTest::newRow("script saved again by an editor")
        << QByteArray("filedia\n0\n<blocks>filedia\n1\n\n") << false << drawings << QString();
    QTest::newRow("Windows-1250 list") << QByteArray("%1/a.dwg\r\n%1/slo\x9eka.dwg\r\n%1/V\xfdkres \xe8.dwg\r\n"
                                                     "%1/b.dwg \r\n")
                                       << true << drawings << QString();
    QTest::newRow("Windows-1250 list, C locale")
        << QByteArray("%1/a.dwg\r\n%1/slo\x9eka.dwg\r\n") << false << QStringList()
        << u"line 2: not UTF-8 text"_s;
    QTest::newRow("a note and a leading blank")
        << QByteArray("toto je poznamka\n  /tmp/lead space.dwg\n") << false << QStringList()
        << u"line 1: not an absolute path"_s;
    QTest::newRow("a leading blank") << QByteArray("%1/a.dwg\n  /tmp/lead space.dwg\n") << false << QStringList()
                                     << u"line 2: not an absolute path (it starts with a blank)"_s;
    QTest::newRow("a relative line") << QByteArray("%1/a.dwg\nrel_a.dwg\n") << false << QStringList()
                                     << u"line 2: not an absolute path"_s;
}

void tst_ListMenu::sameListAsTheCommandLine()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, czech);
    QFETCH(QStringList, entries);
    QFETCH(QString, refusal);

    for (const QString &name : {u"a.dwg"_s, u"Výkres č.dwg"_s, u"b.dwg "_s, u"složka.dwg/uvnitř.dwg"_s})
        QVERIFY(writeFile(QDir(m_vol).filePath(name), "AC1032"));
    QStringList expected;
    for (const QString &entry : entries)
        expected.append(QDir(m_vol).filePath(entry));
    QByteArray blocks;
    for (const QString &path : expected) {
        blocks += "_open\n\"" + QFile::encodeName(path) + "\"\n_zoom\n_E\n_PURGE\n_B\n\n_N\n_qsave\n_close\n";
    }
    content.replace("<blocks>", blocks).replace("%1", QFile::encodeName(m_vol));
    const QString list = m_tmp->filePath(u"seznam.txt"_s);
    QVERIFY(writeFile(list, content));

    // The window, its list cleared first.
    const QString locale = czech ? u"cs_CZ.UTF-8"_s : u"C.UTF-8"_s;
    QStringList boxes;
    {
        const QByteArray saved = qgetenv("LC_ALL");
        const auto restore = qScopeGuard([&saved] { qputenv("LC_ALL", saved); });
        qputenv("LC_ALL", locale.toUtf8());
        openWindow(m_vol);
        QCOMPARE(m_driver->clearAll(), NoBoxes);
        m_openAnswer = list;
        boxes = m_driver->loadList();
    }

    // The command line, with the same list and locale.
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LC_ALL"_s, locale);
    tool.setProcessEnvironment(environment);
    tool.setWorkingDirectory(m_tmp->path());
    const ToolRun run = runProcess(tool, QStringLiteral(TARVOLIN_SCRIPT_PROGRAM), {u"--list"_s, list, u"-o"_s, u"out.scr"_s});
    QStringList reported = QString::fromUtf8(run.err).split(u'\n', Qt::SkipEmptyParts);
    // The command line warns of names without ".dwg" at their end; the window
    // takes them as silently as its "->" does.
    reported.removeIf([](const QString &line) { return line.contains(u"does not end in .dwg"_s); });

    if (!refusal.isEmpty()) {
        // The window words the same refusal in Czech: the same file, the same line.
        const QString line = refusal.section(u':', 0, 0).section(u' ', 1);
        QCOMPARE(boxes.size(), 1);
        const QString shown = WindowDriver::box(
            u"Soubor „%1“ není seznam výkresů ani čisticí skript: řádek %2 "_s.arg(list, line));
        QVERIFY2(boxes.first().startsWith(shown), qPrintable(boxes.first()));
        QCOMPARE(reported, QStringList{u"tarvolin-script: list '%1' is neither a drawing list nor a cleaning "
                                       "script: %2%3"_s.arg(list, refusal, refusal.endsWith(u')') ? u""_s : u"."_s)});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(m_driver->entries().isEmpty());
        QVERIFY(!QFileInfo::exists(m_tmp->filePath(u"out.scr"_s)));
        return;
    }
    QCOMPARE(boxes, czech ? QStringList{WindowDriver::box(
                                u"Seznam „%1“ není v UTF-8, načten jako Windows-1250."_s.arg(list))}
                          : NoBoxes);
    QCOMPARE(reported, czech ? QStringList{u"tarvolin-script: list '%1' is not UTF-8; read as Windows-1250"_s.arg(list)}
                             : QStringList());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(m_driver->entries(), expected);
    QCOMPARE(fileContent(m_tmp->filePath(u"out.scr"_s)), scriptOf(m_driver->entries()));
}

void tst_ListMenu::listSaveFailureShowsOneBox_data()
{
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<bool>("readOnlyTarget");
    QTest::addColumn<QString>("expected");

    // The run time's own text, as for the script.
    QTest::newRow("read-only target") << u"a.dwg"_s << true << u"File access denied."_s;
    QTest::newRow("quote in a drawing's name")
        << u"say \"hi\".dwg"_s << false
        << u"Cesta výkresu „<vol>/say \"hi\".dwg“ obsahuje řídicí znak nebo uvozovky a do skriptu ji "
           "nelze zapsat."_s;
    QTest::newRow("line feed in a drawing's name")
        << u"a\nb.dwg"_s << false
        << u"Cesta výkresu „<vol>/a\\nb.dwg“ obsahuje řídicí znak nebo uvozovky a do skriptu ji nelze "
           "zapsat."_s;
}

void tst_ListMenu::listSaveFailureShowsOneBox()
{
    QFETCH(QString, drawing);
    QFETCH(bool, readOnlyTarget);
    QFETCH(QString, expected);

    QVERIFY(writeFile(QDir(m_vol).filePath(drawing), "AC1032"));
    openWindow(m_vol);
    QCOMPARE(m_driver->addAll(), NoBoxes);
    m_saveAnswer = m_tmp->filePath(u"seznam.txt"_s);
    if (readOnlyTarget)
        QVERIFY(writeFile(m_saveAnswer, "old list\n", 0444));

    // Whatever the failure, the file left as it was is named below the text.
    QCOMPARE(m_driver->saveList(),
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
    const WaitWindow window = fixedWaitWindow(u"dlgTest"_s, u"Test"_s, u"Čekám"_s);
    const std::optional<bool> sawTick = waitWithProgress(nullptr, window, [&ticked](std::stop_token) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!ticked && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return bool(ticked);
    });
    QCOMPARE(sawTick, std::optional<bool>(true));
    // A result that is a whole value, moved out.
    QCOMPARE(waitWithProgress(nullptr, window, [](std::stop_token) { return QStringList{u"a"_s, u"b"_s}; }),
             std::optional<QStringList>(QStringList{u"a"_s, u"b"_s}));
}

void tst_ListMenu::keptReleaseOnlyInARegularFile_data()
{
    QTest::addColumn<QString>("inPlace");

    // Its target would be overwritten, and read as settings.
    QTest::newRow("a link to another file") << u"link"_s;
    // The setting would be lost without a word.
    QTest::newRow("a folder") << u"folder"_s;
}

void tst_ListMenu::keptReleaseOnlyInARegularFile()
{
#ifdef Q_OS_WIN
    QSKIP("the settings are in the registry on Windows");
#else
    QFETCH(QString, inPlace);

    const QString place = cadReleaseSettingPlace();
    QVERIFY2(place.endsWith(u"/Tarvolin/tarvolin.conf"_s), qPrintable(place));
    QFile::remove(place);
    const auto cleanUp = qScopeGuard([&place] {
        QFile::remove(place);
        QDir().rmdir(place);
    });
    const QString other = m_tmp->filePath(u"notes.ini"_s);
    const QByteArray notes = "[check]\ncadRelease=2013\n";
    if (inPlace == u"link"_s) {
        QVERIFY(writeFile(other, notes));
        QVERIFY(QFile::link(other, place));
    } else {
        QVERIFY(QDir().mkpath(place));
    }

    QCOMPARE(savedCadRelease(), QString());
    QCOMPARE(saveCadRelease(u"2018"_s), SettingFault::NotAFile);
    if (inPlace == u"link"_s) {
        QCOMPARE(fileContent(other), notes);
        QVERIFY(QFileInfo(place).isSymLink());
    } else {
        QVERIFY(QFileInfo(place).isDir());
    }
    QVERIFY(WindowTexts::cadReleaseNotKept(SettingFault::NotAFile, place).contains(place));
#endif
}

QTEST_MAIN(tst_ListMenu)
#include "tst_listmenu.moc"
