#include "testsupport/nightfixture.h"
#include "testsupport/processcount.h"
#include "testsupport/toolrun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#ifndef Q_OS_WIN
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

const QString Program = QStringLiteral(TARVOLIN_SCRIPT_PROGRAM);
const QString StandIn = QStringLiteral(TARVOLIN_STANDIN_CAD);

QByteArray contentOf(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The table's outcome column by the drawing's file name, the first row of
// each.
QMap<QString, QString> outcomesOf(const QString &table)
{
    QMap<QString, QString> outcomes;
    const QList<QByteArray> rows = contentOf(table).split('\n');
    for (qsizetype row = 1; row < rows.size(); ++row) {
        const QList<QByteArray> fields = QByteArray(rows.at(row)).trimmed().split(';');
        const QString name = QFileInfo(QString::fromUtf8(fields.value(0))).fileName();
        if (fields.size() >= 2 && !outcomes.contains(name))
            outcomes.insert(QFileInfo(QString::fromUtf8(fields.at(0))).fileName(), QString::fromUtf8(fields.at(1)));
    }
    return outcomes;
}

// Each journal record's state, by row, in the order written.
QMap<int, QStringList> journalStates(const QString &journal)
{
    QMap<int, QStringList> states;
    const QList<QByteArray> lines = contentOf(journal).split('\n');
    for (qsizetype line = 1; line < lines.size(); ++line) {
        const QJsonObject record = QJsonDocument::fromJson(lines.at(line)).object();
        if (record.contains(u"row"_s))
            states[record.value(u"row"_s).toInt()].append(record.value(u"state"_s).toString());
    }
    return states;
}

// Waits up to timeout for no stand-in of this test to be left.
bool noStandInWithin(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (standinProcesses() > 0) {
        if (clock.elapsed() > milliseconds)
            return false;
        QThread::msleep(50);
    }
    return true;
}

bool waitFor(const std::function<bool()> &condition, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QTest::qWait(50);
    }
    return true;
}

} // namespace

class tst_NightCommand final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void mixedNight_data();
    void mixedNight();
    void clocks_data();
    void clocks();
    void ownJobScriptInTheDefaultRunFolder();
    void refusedBeforeAnythingStarts_data();
    void refusedBeforeAnythingStarts();
    void killedThenResumed();
    void statusLineOnATerminal_data();
    void statusLineOnATerminal();
    void interrupted_data();
    void interrupted();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_NightCommand::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QCOMPARE(standinProcesses(), 0);
}

void tst_NightCommand::cleanup()
{
    // What a failed test left running must not outlive it.
    endStandinProcesses();
}

void tst_NightCommand::mixedNight_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::newRow("one process per drawing") << QString();
    QTest::newRow("one process per share") << u"/nologo /b {script}"_s;
}

// Every kind of trouble in one night: each drawing gets its own outcome,
// the night never stops at one, and nothing it started is left running.
void tst_NightCommand::mixedNight()
{
    QFETCH(QString, arguments);
    const NightFixture fixture = NightFixture::create(
        m_dir->filePath(u"drawings"_s),
        {{u"plain1.dwg"_s, {}, 300'000}, {u"hang.dwg"_s, "HANG", 200'000},
         {u"child.dwg"_s, "HANG-CHILD", 190'000}, {u"crash.dwg"_s, "CRASH", 180'000},
         {u"nosave.dwg"_s, "NOSAVE", 170'000}, {u"half.dwg"_s, "HALF", 160'000},
         {u"inuse.dwg"_s, {}, 150'000, "AC1032", u"jnovak"_s}, {u"plain2.dwg"_s, {}, 100'000}});
    QVERIFY(!fixture.folder.isEmpty());
    const QString runFolder = m_dir->filePath(u"run"_s);
    const QString table = m_dir->filePath(u"night.csv"_s);
    const QString rest = m_dir->filePath(u"rest.scr"_s);
    QStringList command = {u"--run"_s, u"--cad"_s, StandIn, u"--workers"_s, u"3"_s, u"--stall"_s, u"2"_s,
                           u"--run-folder"_s, runFolder, u"--csv"_s, table, u"-o"_s, rest};
    if (!arguments.isNull())
        command += {u"--cad-args"_s, arguments};
    // The first drawing listed twice: it runs once.
    command += fixture.drawings;
    command += fixture.drawings.first();
    const ToolRun run = runProgram(Program, command);
    QCOMPARE(run.exitCode, 3);
    QVERIFY(noStandInWithin(3000));

    const QMap<QString, QString> outcomes = outcomesOf(table);
    QCOMPARE(outcomes.value(u"plain1.dwg"_s), u"saved"_s);
    QCOMPARE(outcomes.value(u"plain2.dwg"_s), u"saved"_s);
    QCOMPARE(outcomes.value(u"hang.dwg"_s), u"timed out"_s);
    QCOMPARE(outcomes.value(u"child.dwg"_s), u"timed out"_s);
    QCOMPARE(outcomes.value(u"crash.dwg"_s), u"crashed"_s);
    QCOMPARE(outcomes.value(u"nosave.dwg"_s), u"not saved"_s);
    QCOMPARE(outcomes.value(u"half.dwg"_s), u"damaged"_s);
    QCOMPARE(outcomes.value(u"inuse.dwg"_s), u"skipped"_s);
    QCOMPARE(contentOf(table).count("listed twice"), 1);
    QVERIFY(contentOf(table).startsWith("\xEF\xBB\xBFpath;outcome;worker;start;end;seconds;exit code;last line\r\n"));

    const QString report = QString::fromLocal8Bit(run.err);
    QVERIFY2(report.contains(u"saved 2 of 8 drawings; not saved: 6 (1 not saved, 1 crashed, 2 timed out, "
                             "1 damaged, 1 skipped); 1 listed twice, run once"_s),
             qPrintable(report));
#ifdef Q_OS_WIN
    QVERIFY(report.contains(u"crash.dwg: crashed (exception code 0xC0000005)"_s));
#else
    QVERIFY(report.contains(u"crash.dwg: crashed (signal 11, SIGSEGV)"_s));
#endif
    QVERIFY(report.contains(u"half.dwg: damaged"_s));
    QVERIFY(report.contains(QDir::toNativeSeparators(fixture.folder + u"/half.bak"_s)));
    QVERIFY(report.contains(u"in use (lock file"_s));
    // Every line written and synced.
    QVERIFY(!report.contains(u"cannot write the journal"_s));
    // Not a terminal: no status line written over in place (a carriage
    // return of its own, not Windows' line end).
    QVERIFY(!QByteArray(run.err).replace("\r\n", "\n").contains('\r'));
    // The stand-in's own words (UTF-16LE), decoded among the last lines.
    QVERIFY(report.contains(u"    Command: _PURGE"_s));
    // The script of the six not saved, for a second night.
    const QByteArray remainder = contentOf(rest);
    QCOMPARE(remainder.count("_open\r\n"), 6);
    QVERIFY(!remainder.contains("plain1.dwg"));
}

void tst_NightCommand::clocks_data()
{
    QTest::addColumn<QByteArray>("marker");
    QTest::addColumn<QStringList>("clocks");
    QTest::addColumn<QString>("said");
    // A prompt nobody answers: no output, no change to the drawing.
    QTest::newRow("stall") << QByteArray("HANG") << QStringList{u"--stall"_s, u"1"_s, u"--time-limit"_s, u"60"_s}
                           << u"timed out (no output and no change to the drawing for 1.0 s)"_s;
    // Still at work, too long.
    QTest::newRow("time limit") << QByteArray("SLOW=20000")
                                << QStringList{u"--stall"_s, u"60"_s, u"--time-limit"_s, u"1"_s}
                                << u"timed out (time limit of 1.0 s reached)"_s;
}

void tst_NightCommand::clocks()
{
    QFETCH(QByteArray, marker);
    QFETCH(QStringList, clocks);
    QFETCH(QString, said);
    const NightFixture fixture =
        NightFixture::create(m_dir->filePath(u"drawings"_s), {{u"late.dwg"_s, marker, 1024 * 1024}});
    QVERIFY(!fixture.folder.isEmpty());
    QElapsedTimer clock;
    clock.start();
    const ToolRun run = runProgram(Program, QStringList{u"--run"_s, u"--cad"_s, StandIn, u"--run-folder"_s,
                                                        m_dir->filePath(u"run"_s)}
                                                + clocks + fixture.drawings);
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(QString::fromLocal8Bit(run.err).contains(said), run.err.constData());
    QVERIFY(clock.elapsed() < 15'000);
    QVERIFY(noStandInWithin(3000));
}

// The user's own commands for each drawing, copied into a run folder of the
// night's own under the user's data folder, which only the user may enter.
void tst_NightCommand::ownJobScriptInTheDefaultRunFolder()
{
#ifdef Q_OS_WIN
    QSKIP("the data folder is Windows' own");
#else
    const NightFixture fixture = NightFixture::create(m_dir->filePath(u"drawings"_s), {{u"a.dwg"_s, {}, 5000}});
    QVERIFY(!fixture.folder.isEmpty());
    const QByteArray commands = "_AUDIT\r\n_Y\r\n_qsave\r\n";
    QFile own(m_dir->filePath(u"audit.scr"_s));
    QVERIFY(own.open(QIODevice::WriteOnly) && own.write(commands) == commands.size());
    own.close();
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_DATA_HOME"_s, m_dir->filePath(u"data"_s));
    process.setProcessEnvironment(environment);
    const ToolRun run = runProcess(process, Program,
                                   QStringList{u"--run"_s, u"--cad"_s, StandIn, u"--job-script"_s, own.fileName()}
                                       + fixture.drawings);
    QCOMPARE(run.exitCode, 0);
    const QDir runs(m_dir->filePath(u"data/Tarvolin/runs"_s));
    const QStringList folders = runs.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(folders.size(), 1);
    const QString folder = runs.filePath(folders.first());
    QCOMPARE(QFile::permissions(folder) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(contentOf(folder + u"/job.scr"_s), commands);
    QVERIFY(QFileInfo::exists(folder + u"/journal.txt"_s));
    // The stand-in names each command it met (one it doesn't know too).
    QVERIFY(contentOf(folder + u"/000001.txt"_s).contains("\"_AUDIT\""));
    QVERIFY(!contentOf(folder + u"/000001.txt"_s).contains("_PURGE"));
#endif
}

void tst_NightCommand::refusedBeforeAnythingStarts_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    QTest::newRow("no such program") << QStringList{u"--cad"_s, u"/nonexistent/accoreconsole"_s} << 1
                                     << u"does not exist"_s;
    QTest::newRow("not a program") << QStringList{u"--cad"_s, u"DRAWING"_s} << 1 << u"no program you may run"_s;
    QTest::newRow("no placeholder") << QStringList{u"--cad"_s, StandIn, u"--cad-args"_s, u"/b CISTI.scr"_s} << 1
                                    << u"neither {drawing} nor {script}"_s;
    QTest::newRow("pasted placeholder") << QStringList{u"--cad"_s, StandIn, u"--cad-args"_s, u"/i x{drawing}"_s}
                                        << 1 << u"placeholder inside it"_s;
    QTest::newRow("job script opens") << QStringList{u"--cad"_s, StandIn, u"--job-script"_s, u"OPENING"_s} << 1
                                      << u"opens a drawing (line 2)"_s;
    QTest::newRow("job script per share") << QStringList{u"--cad"_s, StandIn, u"--cad-args"_s, u"/nologo /b {script}"_s,
                                                         u"--job-script"_s, u"OPENING"_s}
                                          << 1 << u"a job script is for one process per drawing"_s;
    QTest::newRow("-o names a drawing") << QStringList{u"--cad"_s, StandIn, u"-o"_s, u"DRAWING"_s} << 1
                                        << u"it is drawing 1 of the list"_s;
    QTest::newRow("run folder is a file") << QStringList{u"--cad"_s, StandIn, u"--run-folder"_s, u"DRAWING"_s}
                                          << 1 << u"cannot write the run's folder"_s;
    QTest::newRow("no program") << QStringList{} << 2 << u"give --cad PROGRAM"_s;
    QTest::newRow("no workers") << QStringList{u"--cad"_s, StandIn, u"--workers"_s, u"0"_s} << 2
                                << u"'workers' takes a whole number of 1 or more, not '0'"_s;
    QTest::newRow("with the check") << QStringList{u"--cad"_s, StandIn, u"--check"_s} << 2
                                    << u"'run' can't go with 'check'"_s;
}

void tst_NightCommand::refusedBeforeAnythingStarts()
{
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    const NightFixture fixture = NightFixture::create(m_dir->filePath(u"drawings"_s), {{u"a.dwg"_s, "HANG", 1000}});
    QVERIFY(!fixture.folder.isEmpty());
    QFile opening(m_dir->filePath(u"opening.scr"_s));
    QVERIFY(opening.open(QIODevice::WriteOnly) && opening.write("_AUDIT\r\n_open\r\n") > 0);
    opening.close();
    for (QString &option : options) {
        if (option == u"DRAWING"_s)
            option = fixture.drawings.first();
        else if (option == u"OPENING"_s)
            option = opening.fileName();
    }
    const QByteArray drawing = contentOf(fixture.drawings.first());
    const ToolRun run = runProgram(Program, QStringList{u"--run"_s} + options + fixture.drawings);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(QString::fromLocal8Bit(run.err).contains(said), run.err.constData());
    QCOMPARE(standinProcesses(), 0);
    QCOMPARE(contentOf(fixture.drawings.first()), drawing);
}

// A runner killed mid-night takes its whole night with it; the journal
// alone resumes it, and each drawing ends saved exactly once.
void tst_NightCommand::killedThenResumed()
{
    QList<StandinDrawing> drawings;
    for (int number = 1; number <= 6; ++number)
        drawings.append({u"slow%1.dwg"_s.arg(number), "SLOW=800", 1024 * 1024});
    drawings.append({u"child.dwg"_s, "HANG-CHILD", 1024});
    const NightFixture fixture = NightFixture::create(m_dir->filePath(u"drawings"_s), drawings);
    QVERIFY(!fixture.folder.isEmpty());
    const QString journal = m_dir->filePath(u"run/journal.txt"_s);
    QProcess runner;
    runner.setProgram(Program);
    runner.setArguments(QStringList{u"--run"_s, u"--cad"_s, StandIn, u"--workers"_s, u"2"_s, u"--stall"_s,
                                    u"2"_s, u"--run-folder"_s, m_dir->filePath(u"run"_s)}
                        + fixture.drawings);
    runner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    runner.start();
    QVERIFY(runner.waitForStarted());
    // Two saved, the hanging one's crash reporter up.
    QVERIFY(waitFor(
        [&journal] {
            const QMap<int, QStringList> states = journalStates(journal);
            qsizetype saved = 0;
            for (const QStringList &row : states)
                saved += row.contains(u"saved"_s);
            return saved >= 2;
        },
        20'000));
    runner.kill();
    QVERIFY(runner.waitForFinished());
    QVERIFY2(noStandInWithin(3000), "a process of the night outlived its runner");

    const QMap<int, QStringList> before = journalStates(journal);
    // A restart that cleared the run's folder takes nothing the journal
    // doesn't hold.
    QVERIFY(QFile::remove(m_dir->filePath(u"run/job.scr"_s)));
    const ToolRun resumed = runProgram(Program, {u"--resume"_s, journal});
    // The hanging drawing is the one not saved.
    QCOMPARE(resumed.exitCode, 3);
    QVERIFY(noStandInWithin(3000));
    const QMap<int, QStringList> after = journalStates(journal);
    for (int row = 0; row < 6; ++row) {
        QCOMPARE(after.value(row).count(u"saved"_s), 1);
        // What was saved before the kill was not started again.
        if (before.value(row).contains(u"saved"_s))
            QCOMPARE(after.value(row), before.value(row));
    }
    QVERIFY(QString::fromLocal8Bit(resumed.err).contains(u"resuming the night of 7 drawings"_s));
}

void tst_NightCommand::statusLineOnATerminal_data()
{
#ifdef Q_OS_WIN
    QSKIP("a pseudo-terminal of POSIX");
#else
    QTest::addColumn<bool>("terminal");
    QTest::newRow("a terminal") << true;
    QTest::newRow("a pipe") << false;
#endif
}

// On a terminal, a line under the progress lines says how far the night is,
// and each progress line first wipes it; a pipe or a file gets the progress
// lines alone.
void tst_NightCommand::statusLineOnATerminal()
{
#ifndef Q_OS_WIN
    QFETCH(bool, terminal);
    const NightFixture fixture = NightFixture::create(
        m_dir->filePath(u"drawings"_s), {{u"a.dwg"_s, "SLOW=300", 1024 * 1024}, {u"b.dwg"_s, {}, 1024}});
    QVERIFY(!fixture.folder.isEmpty());
    QProcess runner;
    runner.setProgram(Program);
    runner.setArguments(QStringList{u"--run"_s, u"--cad"_s, StandIn, u"--workers"_s, u"1"_s, u"--run-folder"_s,
                                    m_dir->filePath(u"run"_s)}
                        + fixture.drawings);
    int master = -1;
    if (terminal) {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0);
        QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
        runner.setStandardErrorFile(QString::fromLocal8Bit(::ptsname(master)));
    }
    runner.start();
    QVERIFY(runner.waitForFinished(30'000));
    QCOMPARE(runner.exitCode(), 0);
    QByteArray err = runner.readAllStandardError();
    if (terminal) {
        ::fcntl(master, F_SETFL, O_NONBLOCK);
        char buffer[4096];
        for (ssize_t got; (got = ::read(master, buffer, sizeof buffer)) > 0;)
            err.append(buffer, got);
        ::close(master);
    }
    const QString said = QString::fromLocal8Bit(err);
    QVERIFY2(said.contains(u"[2/2] "_s), err.constData());
    QCOMPARE(said.contains(u"\r1/2 done, 0 failed, about "_s), terminal);
    QCOMPARE(said.contains(u"\r2/2 done, 0 failed"_s), terminal);
    // The line before a progress line is wiped, not left beside it.
    if (terminal)
        QVERIFY2(said.contains(QRegularExpression(u"\r +\r\\[2/2\\] "_s)), err.constData());
    QVERIFY(noStandInWithin(3000));
#endif
}

void tst_NightCommand::interrupted_data()
{
#ifdef Q_OS_WIN
    QSKIP("POSIX signals");
#else
    QTest::addColumn<int>("signal");
    QTest::newRow("Ctrl+C") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("closed terminal") << SIGHUP;
#endif
}

// Stopped from outside, the night ends every tree it started, records the
// rest as not run and says so by its exit status.
void tst_NightCommand::interrupted()
{
#ifndef Q_OS_WIN
    QFETCH(int, signal);
    const NightFixture fixture = NightFixture::create(
        m_dir->filePath(u"drawings"_s), {{u"child.dwg"_s, "HANG-CHILD", 2000}, {u"hang.dwg"_s, "HANG", 1000},
                                         {u"waiting.dwg"_s, {}, 500}});
    QVERIFY(!fixture.folder.isEmpty());
    const QString journal = m_dir->filePath(u"run/journal.txt"_s);
    QProcess runner;
    runner.setProgram(Program);
    runner.setArguments(QStringList{u"--run"_s, u"--cad"_s, StandIn, u"--run-folder"_s, m_dir->filePath(u"run"_s)}
                        + fixture.drawings);
    runner.start();
    QVERIFY(runner.waitForStarted());
    // Both workers busy, the crash reporter among them.
    QVERIFY(waitFor([] { return standinProcesses() >= 3; }, 10'000));
    ::kill(pid_t(runner.processId()), signal);
    QVERIFY(runner.waitForFinished(10'000));
    QCOMPARE(runner.exitStatus(), QProcess::NormalExit);
    QCOMPARE(runner.exitCode(), 130);
    QVERIFY(noStandInWithin(1000));
    QVERIFY(runner.readAllStandardError().contains("interrupted"));
    const QMap<int, QStringList> states = journalStates(journal);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(states.value(row).constLast(), u"not-run"_s);
#endif
}

QTEST_GUILESS_MAIN(tst_NightCommand)
#include "tst_nightcommand.moc"
