#include "night/nightplan.h"
#include "testsupport/controls.h"
#include "testsupport/nightfixture.h"
#include "testsupport/processcount.h"
#include "testsupport/windowdriver.h"
#include "window/nightrundialog.h"
#include "window/nightsetting.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QContextMenuEvent>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QStringList NoBoxes;
const QString StandIn = QDir::toNativeSeparators(QStringLiteral(TARVOLIN_STANDIN_CAD));
// Long enough for a loaded machine; a night here takes a second or two.
constexpr int NightTimeout = 60'000;

// Sees a key reach the widget it was posted to.
class KeyWatch final : public QObject
{
public:
    QElapsedTimer posted;
    qint64 handledAfter = -1;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && handledAfter < 0)
            handledAfter = posted.elapsed();
        return false;
    }
};

bool setModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}

} // namespace

class tst_NightRunDialog final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commandAndFields();
    void refusedBeforeAnythingStarts_data();
    void refusedBeforeAnythingStarts();
    void mixedNightRowByRow();
    void windowAnswersWhileAJobHangs();
    void rerunFailedRunsExactlyThose();
    void closeDuringANight_data();
    void closeDuringANight();
    void resumeAfterAKill();

private:
    // The window on a fixture of drawings, every one in its list, and the
    // night's dialog open on it with the stand-in as its program.
    void openNight(const QList<StandinDrawing> &drawings, int workers = 2, int stall = 600);
    // As the window shows it.
    QString inFixture(const QString &name) const
    {
        return QDir::toNativeSeparators(QDir(m_dir->filePath(u"výkresy"_s)).filePath(name));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<WindowDriver> m_driver;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    NightFixture m_fixture;
};

void tst_NightRunDialog::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void tst_NightRunDialog::init()
{
    QSettings(u"Tarvolin"_s, u"tarvolin"_s).clear();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_NightRunDialog::cleanup()
{
    m_tester.reset();
    m_driver.reset();
    endStandinProcesses();
    QSettings(u"Tarvolin"_s, u"tarvolin"_s).clear();
}

void tst_NightRunDialog::openNight(const QList<StandinDrawing> &drawings, int workers, int stall)
{
    m_fixture = NightFixture::create(m_dir->filePath(u"výkresy"_s), drawings);
    QVERIFY(!m_fixture.drawings.isEmpty());
    // Drawings as a night finds them: last saved long before it. One saved
    // within a file system's time step before the night's start would count
    // as the night's to "Výsledek běhu…".
    for (const QString &drawing : std::as_const(m_fixture.drawings))
        QVERIFY(setModified(drawing, QDateTime::currentDateTime().addSecs(-3600)));
    m_driver = std::make_unique<WindowDriver>(QDir::fromNativeSeparators(m_fixture.folder), QStringList{u"/"_s});
    QCOMPARE(m_driver->addAll(), NoBoxes);
    QCOMPARE(m_driver->nightRun(), NoBoxes);
    NightRunDialog *dialog = m_driver->nightDialog();
    QVERIFY(dialog->isVisible());
    dialog->findChild<QLineEdit *>(Controls::Night::Program)->setText(StandIn);
    dialog->findChild<QSpinBox *>(Controls::Night::Workers)->setValue(workers);
    dialog->findChild<QSpinBox *>(Controls::Night::Stall)->setValue(stall);
    m_tester = std::make_unique<QAbstractItemModelTester>(
        dialog->findChild<QTableView *>(Controls::Night::Table)->model(),
        QAbstractItemModelTester::FailureReportingMode::QtTest);
}

// The command sits in "Seznam" with its key, wants drawings, and its
// dialog offers what the night needs, the console's arguments first.
void tst_NightRunDialog::commandAndFields()
{
    m_driver = std::make_unique<WindowDriver>(m_dir->path(), QStringList{u"/"_s});
    auto *command = m_driver->control<QAction>(Controls::NightCommand);
    QCOMPARE(command->shortcut().toString(), u"F9"_s);
    QVERIFY(!command->isEnabled());
    m_driver.reset();

    openNight({{u"Půdorys 1NP.dwg"_s}});
    QVERIFY(m_driver->control<QAction>(Controls::NightCommand)->isEnabled());
    NightRunDialog *dialog = m_driver->nightDialog();
    QCOMPARE(dialog->findChild<QLineEdit *>(Controls::Night::Arguments)->text(), u"/i {drawing} /s {script} /l en-US"_s);
    QTest::mouseClick(dialog->findChild<QWidget *>(Controls::Night::PerShare), Qt::LeftButton);
    QCOMPARE(dialog->findChild<QLineEdit *>(Controls::Night::Arguments)->text(), u"/nologo /b {script}"_s);
    // Tab goes down the fields in the order they are read; of the two ways
    // to run, the one chosen takes the focus.
    QStringList order;
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    dialog->findChild<QWidget *>(Controls::Night::Program)->setFocus();
    for (int step = 0; step < 8; ++step) {
        order.append(QApplication::focusWidget()->objectName());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order, (QStringList{Controls::Night::Program, Controls::Night::Browse, Controls::Night::PerShare,
                                 Controls::Night::Arguments, Controls::Night::Workers, Controls::Night::Stall,
                                 Controls::Night::CadRelease, Controls::Night::Start}));
    // Each key of the dialog's labels and buttons leads to one control.
    QString keys;
    const auto takeKey = [&keys](const QString &text) {
        const qsizetype amp = text.indexOf(u'&');
        if (amp < 0)
            return true;
        const QChar key = text.at(amp + 1).toLower();
        const bool fresh = !keys.contains(key);
        keys += key;
        return fresh;
    };
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        QVERIFY2(takeKey(label->text()), qPrintable(label->text()));
    for (const QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
        QVERIFY2(takeKey(button->text()), qPrintable(button->text()));
    // Escape closes a dialog with nothing running.
    QCOMPARE(m_driver->pressInNight(Controls::Night::Program, Qt::Key_Escape), NoBoxes);
    QVERIFY(!dialog->isVisible());
}

void tst_NightRunDialog::refusedBeforeAnythingStarts_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("said");

    QTest::newRow("missing") << u"<dir>/nic.exe"_s << QString() << u"Program CAD „<dir>/nic.exe“ neexistuje."_s;
#ifndef Q_OS_WIN
    QTest::newRow("not runnable") << u"<dir>/výkresy/Půdorys 1NP.dwg"_s << QString()
                                  << u"Program CAD „<dir>/výkresy/Půdorys 1NP.dwg“ nelze spustit: není to spustitelný soubor."_s;
#endif
    QTest::newRow("no placeholder") << QString() << u"/nologo"_s
                                    << u"Argumenty musí obsahovat {drawing} nebo {script}."_s;
    QTest::newRow("unclosed quote") << QString() << u"/i {drawing} /s \"{script}"_s
                                    << u"V argumentech chybí zavírací uvozovky."_s;
}

// What can't start is said in the dialog, and nothing starts: no process,
// no program kept for the next time.
void tst_NightRunDialog::refusedBeforeAnythingStarts()
{
    QFETCH(QString, program);
    QFETCH(QString, arguments);
    QFETCH(QString, said);

    openNight({{u"Půdorys 1NP.dwg"_s}});
    NightRunDialog *dialog = m_driver->nightDialog();
    if (!program.isEmpty())
        dialog->findChild<QLineEdit *>(Controls::Night::Program)->setText(QDir::toNativeSeparators(program.replace(u"<dir>"_s, m_dir->path())));
    if (!arguments.isNull())
        dialog->findChild<QLineEdit *>(Controls::Night::Arguments)->setText(arguments);
    QCOMPARE(m_driver->clickInNight(Controls::Night::Start), NoBoxes);
    const auto *problem = dialog->findChild<QLabel *>(Controls::Night::Problem);
    QVERIFY(problem->isVisible());
    QCOMPARE(problem->text(), QDir::toNativeSeparators(said.replace(u"<dir>"_s, m_dir->path())));
    QVERIFY(!dialog->isRunning());
    QVERIFY(!dialog->plan());
    QCOMPARE(standinProcesses(), 0);
    QVERIFY(savedCadProgram().program.isEmpty());
}

// A night of every outcome, started with Enter, shown row by row as the
// runner decides each; the failed rows found by a word and by the filter;
// the summary in the words "Výsledek běhu…" gives the night's script
// later; the report and the journal in the run's folder.
void tst_NightRunDialog::mixedNightRowByRow()
{
    openNight({{u"Půdorys 1NP.dwg"_s, {}, 40'000},
               {u"Řez A-A.dwg"_s, "NOSAVE", 30'000},
               {u"Střecha.dwg"_s, "CRASH", 20'000},
               {u"Základy.dwg"_s, "HANG", 10'000},
               {u"Detail schodiště.dwg"_s, {}, 5'000},
               {u"Nový.dwg"_s, {}, 1'000, "AC1032"}},
              // Room for a stand-in slow to start on a loaded machine.
              2, 3);
    QVERIFY(QFile::remove(inFixture(u"Nový.dwg"_s)));
    NightRunDialog *dialog = m_driver->nightDialog();
    QStringList states;
    connect(dialog->findChild<QTableView *>(Controls::Night::Table)->model(), &QAbstractItemModel::dataChanged,
            this, [this, &states] { states.append(m_driver->nightRows().join(u','));});

    QCOMPARE(m_driver->pressInNight(Controls::Night::Program, Qt::Key_Return), NoBoxes);
    QVERIFY(dialog->isRunning());
    QVERIFY(m_driver->waitForNightEnd(NightTimeout));
    // In the list's order, which is the file list's.
    QStringList rows = m_driver->nightRows();
    std::sort(rows.begin(), rows.end());
    QStringList expected = {u"Půdorys 1NP.dwg|uložen"_s, u"Řez A-A.dwg|NEULOŽEN"_s, u"Střecha.dwg|SPADL"_s,
                                  u"Základy.dwg|PŘERUŠEN ČASEM"_s, u"Detail schodiště.dwg|uložen"_s,
                                  u"Nový.dwg|VYNECHÁN"_s};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(rows.size(), expected.size());
    for (qsizetype row = 0; row < rows.size(); ++row) {
        const QString &shown = rows.at(row);
        QCOMPARE(shown.section(u'|', 0, 1), expected.at(row));
        const QString name = shown.section(u'|', 0, 0);
        const QString reason = shown.section(u'|', 3);
        // Every drawing run names its process; the one skipped ran in none.
        QCOMPARE(shown.section(u'|', 2, 2).isEmpty(), name == u"Nový.dwg"_s);
        const bool saved = shown.section(u'|', 1, 1) == u"uložen"_s;
        QCOMPARE(reason.isEmpty(), saved);
        if (name == u"Řez A-A.dwg"_s)
            QVERIFY2(reason.startsWith(u"výkres se nezměnil, návratový kód"_s), qPrintable(reason));
        if (name == u"Základy.dwg"_s)
            QCOMPARE(reason, u"bez výstupu a beze změny výkresu 3 s"_s);
        if (name == u"Nový.dwg"_s)
            QCOMPARE(reason, u"chybí"_s);
    }
    // Shown as it happened: a row running before it was decided.
    QVERIFY(std::any_of(states.cbegin(), states.cend(), [](const QString &shown) { return shown.contains(u"Základy.dwg|běží"_s); }));

    auto *failedOnly = dialog->findChild<QCheckBox *>(Controls::Night::FailedOnly);
    failedOnly->setChecked(true);
    QStringList failedRows;
    for (const QString &row : m_driver->nightRows())
        failedRows.append(row.section(u'|', 0, 0));
    std::sort(failedRows.begin(), failedRows.end());
    QCOMPARE(failedRows, (QStringList{u"Nový.dwg"_s, u"Střecha.dwg"_s, u"Základy.dwg"_s, u"Řez A-A.dwg"_s}));
    failedOnly->setChecked(false);

    const QString summary = dialog->findChild<QLabel *>(Controls::Night::Summary)->text();
    QVERIFY2(summary.startsWith(u"Uloženo výkresů: 2 z 6."_s), qPrintable(summary));
    const QString runFolder = dialog->plan()->settings.runFolder;
    QVERIFY(summary.contains(QDir::toNativeSeparators(runFolder)));
    QVERIFY(QFileInfo::exists(dialog->plan()->settings.journal));
    QFile report(QDir(runFolder).filePath(u"zprava.csv"_s));
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = report.readAll().split('\n');
    QCOMPARE(lines.size(), 8);
    QVERIFY(lines.first().startsWith("\xEF\xBB\xBFvýkres;stav;proces;"));
    const auto notSavedLine = std::find_if(lines.cbegin(), lines.cend(),
                                           [](const QByteArray &line) { return line.contains("Řez A-A.dwg"); });
    QVERIFY(notSavedLine != lines.cend());
    QVERIFY2(notSavedLine->contains(";NEULOŽEN;"), notSavedLine->constData());
    QVERIFY(unfinishedNightJournal().isEmpty());
    // "Uložit zprávu…" saves the same report where the user asks, offered
    // in the run's folder.
    QStringList offered;
    const QString saved = m_dir->filePath(u"noc.csv"_s);
    dialog->setSaveFileChooser([&](QWidget *, const QString &folder, const QString &name) {
        offered = {folder, name};
        return saved;
    });
    QCOMPARE(m_driver->clickInNight(Controls::Night::SaveReport), NoBoxes);
    QCOMPARE(offered, (QStringList{runFolder, u"zprava.csv"_s}));
    QFile savedReport(saved);
    QVERIFY(savedReport.open(QIODevice::ReadOnly));
    QVERIFY(report.seek(0));
    QCOMPARE(savedReport.readAll(), report.readAll());

    // "Výsledek běhu…" on the script the night left says the same.
    m_driver->setOpenAnswer([&runFolder](const QString &) { return QDir(runFolder).filePath(u"CISTI.scr"_s); });
    QString told;
    m_driver->setDialogHandler([&told](QDialog *outcome) {
        told = outcome->findChild<QLabel *>(Controls::Outcome::Summary)->text();
    });
    QCOMPARE(m_driver->runOutcome(), NoBoxes);
    QCOMPARE(told, summary.section(u'\n', 0, summary.count(u'\n') - 1));

    // A drawing's output, from its row.
    auto *table = dialog->findChild<QTableView *>(Controls::Night::Table);
    const QModelIndexList notSaved = table->model()->match(table->model()->index(0, 0), Qt::DisplayRole,
                                                           inFixture(u"Řez A-A.dwg"_s), 1, Qt::MatchExactly);
    QCOMPARE(notSaved.size(), 1);
    table->setCurrentIndex(notSaved.first());
    QCOMPARE(m_driver->clickInNight(Controls::Night::Output), NoBoxes);
    auto *output = dialog->findChild<QDialog *>(Controls::Night::OutputView);
    QVERIFY(output && output->isVisible());
    QVERIFY(output->windowTitle().contains(u"Řez A-A.dwg"_s));
    delete output;
    // The same from the row's context menu.
    QTimer::singleShot(0, this, [] {
        // The menu not showing fails the check of the output below.
        (void)QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000);
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
            menu->actions().constFirst()->trigger();
    });
    const QRect cell = table->visualRect(notSaved.first());
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, cell.center(), table->viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(table->viewport(), &menuEvent);
    output = dialog->findChild<QDialog *>(Controls::Night::OutputView);
    QVERIFY(output && output->isVisible());
    QVERIFY(output->windowTitle().contains(u"Řez A-A.dwg"_s));
}

// A job that hangs holds neither the window nor the dialog; "Zastavit"
// ends its tree (a child of its own too) and marks the rest not run.
void tst_NightRunDialog::windowAnswersWhileAJobHangs()
{
    openNight({{u"Základy.dwg"_s, "HANG-CHILD", 30'000}, {u"Řez B-B.dwg"_s, {}, 2'000}, {u"Řez C-C.dwg"_s, {}, 1'000}},
              1, 600);
    NightRunDialog *dialog = m_driver->nightDialog();
    QCOMPARE(m_driver->clickInNight(Controls::Night::Start), NoBoxes);
    QVERIFY(m_driver->waitForNightState(u"běží"_s, NightTimeout));
    QVERIFY(QTest::qWaitFor([] { return standinProcesses() >= 2; }, NightTimeout));

    auto *list = m_driver->control<QListView>(Controls::DrawingList);
    KeyWatch watch;
    list->installEventFilter(&watch);
    watch.posted.start();
    QCoreApplication::postEvent(list, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    QVERIFY(QTest::qWaitFor([&watch] { return watch.handledAfter >= 0; }, 5000));
    QVERIFY2(watch.handledAfter < 100, qPrintable(QString::number(watch.handledAfter)));
    list->removeEventFilter(&watch);

    // Escape doesn't close a dialog with a night in it.
    QCOMPARE(m_driver->pressInNight(Controls::Night::Table, Qt::Key_Escape), NoBoxes);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->isRunning());

    QCOMPARE(m_driver->clickInNight(Controls::Night::Stop), NoBoxes);
    QVERIFY(m_driver->waitForNightEnd(NightTimeout));
    QCOMPARE(standinProcesses(), 0);
    QStringList states;
    for (const QString &row : m_driver->nightRows())
        states.append(row.section(u'|', 1, 1));
    QCOMPARE(states, (QStringList{u"NESPUŠTĚN"_s, u"NESPUŠTĚN"_s, u"NESPUŠTĚN"_s}));
    QVERIFY(dialog->findChild<QLabel *>(Controls::Night::Summary)->text().contains(u"zastaven"_s));
}

// "Spustit znovu nepovedené" runs the failed drawings and no other;
// "Zbylé do seznamu" gives the list those not saved.
void tst_NightRunDialog::rerunFailedRunsExactlyThose()
{
    openNight({{u"A-01.dwg"_s}, {u"A-02.dwg"_s, "NOSAVE"}, {u"A-03.dwg"_s}, {u"A-04.dwg"_s, "CRASH"}}, 2, 600);
    NightRunDialog *dialog = m_driver->nightDialog();
    QCOMPARE(m_driver->clickInNight(Controls::Night::Start), NoBoxes);
    QVERIFY(m_driver->waitForNightEnd(NightTimeout));

    QCOMPARE(m_driver->clickInNight(Controls::Night::TakeRemainder), NoBoxes);
    QCOMPARE(m_driver->entries(), (QStringList{inFixture(u"A-02.dwg"_s), inFixture(u"A-04.dwg"_s)}));

    // Mended in the morning: they save now.
    NightFixture::create(m_dir->filePath(u"výkresy"_s), {{u"A-02.dwg"_s}, {u"A-04.dwg"_s}});
    for (const QString &name : {u"A-02.dwg"_s, u"A-04.dwg"_s})
        QVERIFY(setModified(inFixture(name), QDateTime::currentDateTime().addSecs(-3600)));
    const QString firstFolder = dialog->plan()->settings.runFolder;
    QCOMPARE(m_driver->clickInNight(Controls::Night::RerunFailed), NoBoxes);
    QVERIFY(m_driver->waitForNightEnd(NightTimeout));
    QVERIFY(dialog->plan()->settings.runFolder != firstFolder);
    QStringList rows;
    for (const QString &row : m_driver->nightRows())
        rows.append(row.section(u'|', 0, 1));
    QCOMPARE(rows, (QStringList{u"A-02.dwg|uložen"_s, u"A-04.dwg|uložen"_s}));
    QVERIFY(!dialog->findChild<QPushButton *>(Controls::Night::RerunFailed)->isEnabled());
}

void tst_NightRunDialog::closeDuringANight_data()
{
    QTest::addColumn<bool>("window");
    QTest::addColumn<bool>("stop");

    QTest::newRow("dialog, kept running") << false << false;
    QTest::newRow("dialog, stopped") << false << true;
    QTest::newRow("window, kept running") << true << false;
    QTest::newRow("window, stopped") << true << true;
}

// Closing while jobs run asks; kept, the night goes on; stopped, no
// process stays, and a closed window ends the program once it has.
void tst_NightRunDialog::closeDuringANight()
{
    QFETCH(bool, window);
    QFETCH(bool, stop);

    openNight({{u"Základy.dwg"_s, "HANG", 30'000}}, 1, 600);
    NightRunDialog *dialog = m_driver->nightDialog();
    QCOMPARE(m_driver->clickInNight(Controls::Night::Start), NoBoxes);
    QVERIFY(m_driver->waitForNightState(u"běží"_s, NightTimeout));

    m_driver->setBoxButton(stop ? Controls::Night::StopNight : Controls::Night::KeepRunning);
    QStringList boxes;
    if (window && stop) {
        // The program ends once the night has stopped: its loop ends.
        QTimer::singleShot(0, this, [this, &boxes] { boxes = m_driver->closeWindow(); });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        watchdog.start(NightTimeout);
        QCOMPARE(QCoreApplication::exec(), 0);
    } else {
        boxes = window ? m_driver->closeWindow() : m_driver->closeNight();
    }
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().startsWith(u"Noční běh|Noční běh ještě běží"_s), qPrintable(boxes.first()));
    if (!stop) {
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->isRunning());
        // Counted once it has read its command line, which may be later.
        QVERIFY(QTest::qWaitFor([] { return standinProcesses() == 1; }, NightTimeout));
        QVERIFY(m_driver->window()->isVisible());
        return;
    }
    if (!window)
        QVERIFY(QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, NightTimeout));
    QVERIFY(!dialog->isRunning());
    QCOMPARE(standinProcesses(), 0);
}

// The program killed mid-night: the next start offers the night from its
// journal, and goes on with what was not decided, the rest kept.
void tst_NightRunDialog::resumeAfterAKill()
{
    openNight({{u"Půdorys 1NP.dwg"_s, {}, 30'000}, {u"Základy.dwg"_s, "HANG", 20'000}, {u"Řez A-A.dwg"_s, {}, 10'000}},
              1, 600);
    QCOMPARE(m_driver->clickInNight(Controls::Night::Start), NoBoxes);
    QVERIFY(QTest::qWaitFor([this] { return m_driver->nightRows().contains(u"Základy.dwg|běží|1|"_s); },
                            NightTimeout));
    QVERIFY(!unfinishedNightJournal().isEmpty());
    // Gone without a word: the window and its runner, whose trees go with it.
    m_tester.reset();
    m_driver.reset();
    QCOMPARE(standinProcesses(), 0);
    NightFixture::create(m_dir->filePath(u"výkresy"_s), {{u"Základy.dwg"_s, {}, 20'000}});
    QVERIFY(setModified(inFixture(u"Základy.dwg"_s), QDateTime::currentDateTime().addSecs(-3600)));

    m_driver = std::make_unique<WindowDriver>(m_dir->path(), QStringList{u"/"_s});
    m_driver->setBoxButton(Controls::Night::ResumeNight);
    const QStringList boxes = m_driver->offerUnfinishedNight();
    QCOMPARE(boxes.size(), 1);
    // The program as the journal holds it, resolved to its full path.
    QVERIFY2(boxes.first().contains(u"zbývá výkresů 2 z 3. Pokračovat v něm?\nProgram CAD: "_s), qPrintable(boxes.first()));
    QVERIFY2(boxes.first().endsWith(QFileInfo(StandIn).fileName()), qPrintable(boxes.first()));
    QVERIFY(m_driver->waitForNightEnd(NightTimeout));
    QStringList rows;
    for (const QString &row : m_driver->nightRows())
        rows.append(row.section(u'|', 0, 1));
    std::sort(rows.begin(), rows.end());
    QCOMPARE(rows, (QStringList{u"Půdorys 1NP.dwg|uložen"_s, u"Základy.dwg|uložen"_s, u"Řez A-A.dwg|uložen"_s}));
    QVERIFY(unfinishedNightJournal().isEmpty());
    // Offered once: the next start has nothing to offer.
    m_driver->setBoxButton(QString());
    QCOMPARE(m_driver->offerUnfinishedNight(), NoBoxes);
}

QTEST_MAIN(tst_NightRunDialog)
#include "tst_nightrundialog.moc"
