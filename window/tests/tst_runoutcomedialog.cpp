#include "testsupport/controls.h"
#include "testsupport/nightrun.h"
#include "testsupport/testfiles.h"
#include "testsupport/windowdriver.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QStringList NoBoxes;

// What the dialog showed, read while it was up.
struct Shown
{
    QString title;
    QString script;
    QDateTime start;
    QString summary;
    // "file name|state|modified", in the table's order.
    QStringList table;
    bool canTakeRemainder = false;
    bool busy = false;
};

Shown readDialog(QDialog *dialog)
{
    Shown shown;
    shown.title = dialog->windowTitle();
    shown.busy = QGuiApplication::overrideCursor() != nullptr;
    shown.script = dialog->findChild<QLabel *>(Controls::Outcome::Script)->text();
    shown.start = dialog->findChild<QDateTimeEdit *>(Controls::Outcome::Start)->dateTime();
    shown.summary = dialog->findChild<QLabel *>(Controls::Outcome::Summary)->text();
    shown.canTakeRemainder = dialog->findChild<QPushButton *>(Controls::Outcome::TakeRemainder)->isEnabled();
    const QAbstractItemModel *model = dialog->findChild<QTableView *>(Controls::Outcome::Drawings)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        shown.table.append(QFileInfo(model->index(row, 0).data().toString()).fileName() + u'|'
                           + model->index(row, 1).data().toString() + u'|'
                           + model->index(row, 2).data().toString());
    }
    return shown;
}

const QString Held = u"jnovak na PC-042 od 15. 12. 17:32"_s;

// Qt's own testers over the dialog's table and the outcome model behind it,
// for as long as the dialog is up: each fails the test on a change a model
// reports wrongly to its views.
struct ModelTesters
{
    explicit ModelTesters(QDialog *dialog)
        : table(dialog->findChild<QTableView *>(Controls::Outcome::Drawings)->model())
        , tableTester(table, QAbstractItemModelTester::FailureReportingMode::QtTest)
        , outcomeTester(qobject_cast<QSortFilterProxyModel *>(table)->sourceModel(),
                        QAbstractItemModelTester::FailureReportingMode::QtTest)
    {
    }

    QAbstractItemModel *table;
    QAbstractItemModelTester tableTester;
    QAbstractItemModelTester outcomeTester;
};

} // namespace

class tst_RunOutcomeDialog final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nightRunShown();
    void startChangedTellsAgain();
    void remainderBecomesTheList();
    void keysOpenIt_data();
    void keysOpenIt();
    void scriptNotTaken();

private:
    void openWindow();

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_vol;
    NightRun m_run;
    std::unique_ptr<WindowDriver> m_driver;
    QString m_openAnswer;
    QStringList m_openOffers;
};

void tst_RunOutcomeDialog::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_vol = QDir::toNativeSeparators(m_tmp->filePath(u"vol"_s));
    m_run = NightRun::create(QDir(m_vol).filePath(u"night"_s));
    QVERIFY(!m_run.script.isEmpty());
    m_openAnswer = m_run.script;
    m_openOffers.clear();
}

void tst_RunOutcomeDialog::cleanup()
{
    m_driver.reset();
    m_tmp.reset();
}

void tst_RunOutcomeDialog::openWindow()
{
    m_driver = std::make_unique<WindowDriver>(m_vol, QStringList{m_vol});
    m_driver->setOpenAnswer([this](const QString &folder) {
        m_openOffers.append(folder);
        return m_openAnswer;
    });
}

void tst_RunOutcomeDialog::nightRunShown()
{
    openWindow();
    QList<Shown> shown;
    m_driver->setDialogHandler([&shown](QDialog *dialog) {
        const ModelTesters testers(dialog);
        shown.append(readDialog(dialog));
    });
    QCOMPARE(m_driver->runOutcome(), NoBoxes);
    // The script is chosen as a list is, in the same dialog.
    QCOMPARE(m_openOffers, QStringList{u"c:\\000\\"_s});
    QCOMPARE(shown.size(), 1);
    const Shown &dialog = shown.first();
    QCOMPARE(dialog.title, u"Výsledek běhu"_s);
    QVERIFY2(!dialog.busy, "the wait cursor stays off while the user reads");
    QCOMPARE(dialog.script, m_run.script);
    // The run started, as far as anyone knows, when its script was saved.
    QCOMPARE(dialog.start, m_run.start);
    QCOMPARE(dialog.table,
             (QStringList{u"01.dwg|uložen|15. 12. 2026 22:00:40"_s, u"02.dwg|uložen|15. 12. 2026 22:01:20"_s,
                          u"03.dwg|uložen|15. 12. 2026 22:02:00"_s, u"04.dwg|neuložen|15. 12. 2026 12:00:00"_s,
                          u"05.dwg|uložen mimo pořadí|15. 12. 2026 22:03:20"_s, u"06.dwg|chybí|"_s,
                          u"07.dwg|otevřen: %1|15. 12. 2026 12:00:00"_s.arg(Held),
                          u"08.dwg|neuložen|15. 12. 2026 12:00:00"_s}));
    QCOMPARE(dialog.summary,
             u"Uloženo výkresů: 4 z 8. Mimo pořadí: 1 · Neuloženo: 2 · Otevřeno: 1 · Chybí: 1\n"
             "Běh se zastavil u výkresu 6 z 8 (%1); od něj dál nebylo nic uloženo.\n"
             "Ukládal od 15. 12. 2026 22:00:40 do 15. 12. 2026 22:03:20 (2 min 40 s), 40 s na výkres."_s.arg(
                 m_run.drawing(6)));
    QVERIFY(dialog.canTakeRemainder);
    // Closed: the list stays as it was, and nothing was written.
    QCOMPARE(m_driver->entryCount(), 0);
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(QDir(m_run.folder).entryList(QDir::Files).size(), 9);
}

// A script saved at noon and run at night: the user sets the run's start,
// and the same drawings are told again.
void tst_RunOutcomeDialog::startChangedTellsAgain()
{
    // Taken before 07 was last saved: left behind, most likely.
    QVERIFY(setModified(QDir(m_run.folder).filePath(u"07.dwl"_s), QDateTime(QDate(2026, 12, 15), QTime(11, 0))));
    openWindow();
    QList<Shown> shown;
    m_driver->setDialogHandler([&shown](QDialog *dialog) {
        // Each new start changes every drawing's state.
        const ModelTesters testers(dialog);
        auto *start = dialog->findChild<QDateTimeEdit *>(Controls::Outcome::Start);
        start->setDateTime(QDateTime(QDate(2026, 12, 15), QTime(12, 0)));
        shown.append(readDialog(dialog));
        // Past the last save nothing is the run's.
        start->setDateTime(QDateTime(QDate(2026, 12, 15), QTime(23, 0)));
        shown.append(readDialog(dialog));
    });
    QCOMPARE(m_driver->runOutcome(), NoBoxes);
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.first().table,
             (QStringList{u"01.dwg|uložen|15. 12. 2026 22:00:40"_s, u"02.dwg|uložen|15. 12. 2026 22:01:20"_s,
                          u"03.dwg|uložen|15. 12. 2026 22:02:00"_s, u"04.dwg|uložen|15. 12. 2026 12:00:00"_s,
                          u"05.dwg|uložen|15. 12. 2026 22:03:20"_s, u"06.dwg|chybí|"_s,
                          u"07.dwg|uložen mimo pořadí; otevřen: %1, pravděpodobně zbylý zámek|15. 12. 2026 12:00:00"_s.arg(
                              Held),
                          u"08.dwg|uložen mimo pořadí|15. 12. 2026 12:00:00"_s}));
    QVERIFY2(shown.first().summary.startsWith(u"Uloženo výkresů: 7 z 8. Mimo pořadí: 2 · Chybí: 1\nUkládal od "_s),
             qPrintable(shown.first().summary));
    QVERIFY(shown.first().canTakeRemainder);
    QVERIFY2(shown.last().summary.startsWith(
                 u"Uloženo výkresů: 0 z 8. Neuloženo: 6 · Otevřeno: 1 · Chybí: 1\n"
                 "Běh se zastavil u výkresu 1 z 8"_s),
             qPrintable(shown.last().summary));
    QCOMPARE(shown.last().table.filter(u"|neuložen|"_s).size(), 6);
}

void tst_RunOutcomeDialog::remainderBecomesTheList()
{
    const QStringList remainder = {m_run.drawing(4), m_run.drawing(6), m_run.drawing(7), m_run.drawing(8)};
    openWindow();
    // A list to be replaced, sorted: the remainder keeps the script's order.
    QCOMPARE(m_driver->openFolder(u"night"_s), NoBoxes);
    QCOMPARE(m_driver->toggleSorting(), NoBoxes);
    QCOMPARE(m_driver->sortCaption(), u"Netřídit"_s);
    m_driver->setDialogHandler([](QDialog *dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton *>(Controls::Outcome::TakeRemainder), Qt::LeftButton);
    });
    QCOMPARE(m_driver->runOutcome(), NoBoxes);
    QCOMPARE(m_driver->entries(), remainder);
    QCOMPARE(m_driver->sortCaption(), u"Třídit"_s);
    QVERIFY(m_driver->saveEnabled());

    const QString saved = m_tmp->filePath(u"zbyle.scr"_s);
    m_driver->setAnswer([&saved](const QString &, const QString &) { return saved; });
    QCOMPARE(m_driver->save(), NoBoxes);
    QCOMPARE(fileContent(saved), scriptOf(remainder));

    // Every drawing saved: nothing to take.
    QCOMPARE(m_driver->clearAll(), NoBoxes);
    for (const int number : {4, 7, 8})
        QVERIFY(setModified(m_run.drawing(number), m_run.start.addSecs(300)));
    QVERIFY(QFile::remove(QDir(m_run.folder).filePath(u"07.dwl"_s)));
    QVERIFY(QFile(m_run.drawing(6)).open(QIODevice::WriteOnly));
    QVERIFY(setModified(m_run.drawing(6), m_run.start.addSecs(240)));
    QList<Shown> shown;
    m_driver->setDialogHandler([&shown](QDialog *dialog) {
        shown.append(readDialog(dialog));
        QTest::mouseClick(dialog->findChild<QPushButton *>(Controls::Outcome::TakeRemainder), Qt::LeftButton);
    });
    QCOMPARE(m_driver->runOutcome(), NoBoxes);
    QCOMPARE(shown.size(), 1);
    QVERIFY(!shown.first().canTakeRemainder);
    QVERIFY2(shown.first().summary.startsWith(u"Uloženo výkresů: 8 z 8.\nUkládal od "_s),
             qPrintable(shown.first().summary));
    QCOMPARE(m_driver->entryCount(), 0);
    QVERIFY(!m_driver->saveEnabled());
}

void tst_RunOutcomeDialog::keysOpenIt_data()
{
    QTest::addColumn<QString>("focus");

    // From the mask box too: its text editing keeps neither key.
    QTest::newRow("file list") << Controls::FileList;
    QTest::newRow("mask box") << Controls::MaskBox;
    QTest::newRow("folder list") << Controls::FolderList;
}

void tst_RunOutcomeDialog::keysOpenIt()
{
    QFETCH(QString, focus);

    openWindow();
    int dialogs = 0;
    m_driver->setDialogHandler([&dialogs](QDialog *dialog) {
        dialogs += dialog->objectName() == Controls::Outcome::Dialog;
    });
    QCOMPARE(m_driver->control<QAction>(Controls::RunOutcomeCommand)->shortcut().toString(), u"F8"_s);
    QCOMPARE(m_driver->press(focus, Qt::Key_F8), NoBoxes);
    QCOMPARE(dialogs, 1);

    // Alt+S opens the menu "Seznam", V chooses the command in it. The window
    // is made active again first, as a window system does when a dialog
    // closes; the offscreen platform doesn't.
    m_driver->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_driver->window()));
    QCOMPARE(m_driver->press(focus, Qt::AltModifier | Qt::Key_S), NoBoxes);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), Controls::ListMenu);
    QCOMPARE(m_driver->press(Controls::ListMenu, Qt::Key_V), NoBoxes);
    QCOMPARE(dialogs, 2);
    QCOMPARE(m_openOffers.size(), 2);
}

// As "Načíst seznam…" refuses it, with the file named.
void tst_RunOutcomeDialog::scriptNotTaken()
{
    openWindow();
    m_openAnswer = m_tmp->filePath(u"gone.scr"_s);
    int dialogs = 0;
    m_driver->setDialogHandler([&dialogs](QDialog *) { ++dialogs; });
    QCOMPARE(m_driver->runOutcome(),
             QStringList{WindowDriver::box(u"Seznam nelze načíst: soubor nebyl nalezen."_s,
                                           u"Soubor: "_s + QDir::toNativeSeparators(m_openAnswer))});
    QCOMPARE(dialogs, 0);

    // Cancelled: nothing at all.
    m_openAnswer.clear();
    QCOMPARE(m_driver->runOutcome(), NoBoxes);
    QCOMPARE(dialogs, 0);
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(tst_RunOutcomeDialog)
#include "tst_runoutcomedialog.moc"
