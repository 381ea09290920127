#include "cli/runcommand.h"

#include "cli/aftercommand.h"
#include "cli/clitexts.h"
#include "cli/interrupts.h"
#include "cli/messages.h"
#include "night/nightjournal.h"
#include "night/nightrunner.h"
#include "script/ioerror.h"
#include "script/outputtarget.h"
#include "script/scriptfile.h"
#include "script/scriptwriter.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

enum ExitStatus { AllSaved = 0, Failed = 1, NotAllSaved = 3, Interrupted = 130 };

const QString RunName = u"run"_s;
const QString ResumeName = u"resume"_s;
const QString CadName = u"cad"_s;
const QString CadArgsName = u"cad-args"_s;
const QString WorkersName = u"workers"_s;
const QString StallName = u"stall"_s;
const QString TimeLimitName = u"time-limit"_s;
const QString RunFolderName = u"run-folder"_s;
const QString JobScriptName = u"job-script"_s;
const QString JournalName = u"journal"_s;
const QString CsvName = u"csv"_s;
const QString OutputName = u"o"_s;
const QString StandardStream = u"-"_s;

// The options only a night takes, each with a value.
const QStringList &valueOptions()
{
    static const QStringList names = {CadName, CadArgsName, WorkersName, StallName,
                                      TimeLimitName, RunFolderName, JobScriptName, JournalName};
    return names;
}

// The status line under the progress lines, on a terminal only: written
// over in place with a carriage return, blanks covering a longer line
// before it.
class StatusLine final
{
public:
    StatusLine()
        : m_shown(::isatty(::fileno(stderr)) != 0)
    {}

    void show(const QString &text)
    {
        if (!m_shown)
            return;
        QString line = text;
        if (line.size() < m_length)
            line += QString(m_length - line.size(), u' ');
        m_length = text.size();
        writeOut(u'\r' + line + u'\r', stderr);
    }
    void clear()
    {
        if (m_shown && m_length > 0)
            writeOut(u'\r' + QString(m_length, u' ') + u'\r', stderr);
        m_length = 0;
    }

private:
    bool m_shown;
    qsizetype m_length = 0;
};

// A drawing that failed only for a name no script can hold can't go into
// the script of those left.
bool fitsAScript(const NightRecord &drawing)
{
    return !(drawing.state == NightRecord::State::Skipped
             && drawing.finding.problem == DrawingCheck::Problem::NotInScript);
}

QString momentOf(qint64 milliseconds)
{
    return milliseconds > 0 ? CliTexts::momentText(QDateTime::fromMSecsSinceEpoch(milliseconds)) : QString();
}

// One row per drawing: "path;outcome;worker;start;end;seconds;exit
// code;last line", after a header row, as --after's table: UTF-8 with a
// byte-order mark, CR LF.
QByteArray tableBytes(const NightPlan &plan)
{
    QByteArray bytes = "\xEF\xBB\xBFpath;outcome;worker;start;end;seconds;exit code;last line\r\n";
    for (const NightRecord &drawing : plan.drawings) {
        const bool timed = drawing.started > 0 && drawing.ended >= drawing.started;
        const bool coded = drawing.state == NightRecord::State::NotSaved
            || drawing.state == NightRecord::State::Crashed;
        const QStringList fields = {
            csvField(QDir::toNativeSeparators(drawing.path)),
            CliTexts::nightStateText(drawing.state),
            drawing.worker > 0 ? QString::number(drawing.worker) : QString(),
            momentOf(drawing.started),
            momentOf(drawing.ended),
            timed ? QString::number(double(drawing.ended - drawing.started) / 1000, 'f', 1) : QString(),
            coded && drawing.startError == 0 ? QString::number(drawing.exitCode) : QString(),
            csvField(drawing.lastLines.isEmpty() ? QString() : drawing.lastLines.constLast()),
        };
        bytes += (fields.join(u';') + u"\r\n"_s).toUtf8();
    }
    return bytes;
}

std::optional<int> positiveNumber(const QCommandLineParser &parser, const QString &name, QString &usage)
{
    if (!parser.isSet(name))
        return std::nullopt;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < 1) {
        usage = CliTexts::notAPositiveNumber(name, parser.value(name));
        return std::nullopt;
    }
    return value;
}

} // namespace

void RunCommand::addOptions(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption(RunName, CliTexts::runOption()));
    parser.addOption(QCommandLineOption(ResumeName, CliTexts::resumeOption(), u"JOURNAL"_s));
    parser.addOption(QCommandLineOption(CadName, CliTexts::cadOption(), u"PROGRAM"_s));
    parser.addOption(QCommandLineOption(CadArgsName, CliTexts::cadArgsOption(), u"ARGS"_s));
    parser.addOption(QCommandLineOption(WorkersName, CliTexts::workersOption(), u"N"_s));
    parser.addOption(QCommandLineOption(StallName, CliTexts::stallOption(), u"SECONDS"_s));
    parser.addOption(QCommandLineOption(TimeLimitName, CliTexts::timeLimitOption(), u"SECONDS"_s));
    parser.addOption(QCommandLineOption(RunFolderName, CliTexts::runFolderOption(), u"DIR"_s));
    parser.addOption(QCommandLineOption(JobScriptName, CliTexts::jobScriptOption(), u"FILE"_s));
    parser.addOption(QCommandLineOption(JournalName, CliTexts::journalOption(), u"FILE"_s));
}

std::optional<QString> RunCommand::takeOptions(const QCommandLineParser &parser, const QStringList &otherModes,
                                               bool drawings)
{
    const bool run = parser.isSet(RunName);
    const bool resume = parser.isSet(ResumeName);
    if (!run && !resume) {
        for (const QString &name : valueOptions()) {
            if (parser.isSet(name))
                return CliTexts::optionBelongsToRun(name);
        }
        return std::nullopt;
    }
    if (run && resume)
        return CliTexts::runAndResume();
    const QString mode = run ? RunName : ResumeName;
    for (const QString &name : QStringList{ResumeName, CsvName} + valueOptions()) {
        if (parser.values(name).size() > 1)
            return CliTexts::optionGivenTwice(name);
    }
    if (!otherModes.isEmpty())
        return CliTexts::runWithOption(mode, otherModes.first());
    if (resume) {
        if (drawings)
            return CliTexts::resumeWithDrawings();
        for (const QString &name : valueOptions()) {
            if (parser.isSet(name))
                return CliTexts::runWithOption(mode, name);
        }
        m_resume = parser.value(ResumeName);
        if (m_resume.isEmpty())
            return CliTexts::nameNeeded(ResumeName);
    } else {
        m_run = true;
        m_program = parser.value(CadName);
        if (m_program.isEmpty())
            return CliTexts::runWithoutCad();
        if (parser.isSet(CadArgsName))
            m_arguments = parser.value(CadArgsName);
        QString usage;
        m_workers = positiveNumber(parser, WorkersName, usage).value_or(m_workers);
        m_stall = positiveNumber(parser, StallName, usage).value_or(m_stall);
        m_timeLimit = positiveNumber(parser, TimeLimitName, usage).value_or(m_timeLimit);
        if (!usage.isEmpty())
            return usage;
        for (const QString &name : {RunFolderName, JobScriptName, JournalName}) {
            if (parser.isSet(name) && parser.value(name).isEmpty())
                return CliTexts::nameNeeded(name);
        }
        m_runFolder = parser.value(RunFolderName);
        m_jobScript = parser.value(JobScriptName);
        m_journal = parser.value(JournalName);
    }
    if (parser.isSet(CsvName)) {
        m_table = parser.value(CsvName);
        if (m_table.isEmpty())
            return CliTexts::csvWithoutName();
    }
    if (parser.isSet(OutputName))
        m_remainder = parser.value(OutputName);
    if (m_remainder == StandardStream && m_table == StandardStream)
        return CliTexts::outputAndCsvBothPrint();
    return std::nullopt;
}

int RunCommand::run(const QStringList &drawings, const std::optional<DwgVersion> &cadRelease) const
{
    NightRequest request;
    request.program = m_program;
    request.arguments = m_arguments;
    request.workers = m_workers;
    request.stallSeconds = m_stall;
    request.timeLimitSeconds = m_timeLimit;
    request.runFolder = m_runFolder;
    request.journal = m_journal;
    request.jobScript = m_jobScript;
    request.cadRelease = cadRelease;
    request.drawings = drawings;
    auto prepared = prepareNight(request);
    if (const auto *refusal = std::get_if<NightRefusal>(&prepared)) {
        report(withFullStop(CliTexts::nightRefusal(*refusal)));
        return Failed;
    }
    return runPlan(std::get<NightPlan>(std::move(prepared)));
}

int RunCommand::resume() const
{
    auto read = NightJournal::read(m_resume);
    if (const auto *refusal = std::get_if<NightRefusal>(&read)) {
        report(withFullStop(CliTexts::nightRefusal(*refusal)));
        return Failed;
    }
    NightPlan plan = std::get<NightPlan>(std::move(read));
    if (const std::optional<NightRefusal> refusal = restoreRunFolder(plan)) {
        report(withFullStop(CliTexts::nightRefusal(*refusal)));
        return Failed;
    }
    // What changed since the night was cut off (a drawing opened by
    // someone in the morning) is found before it runs.
    recheckWaiting(plan);
    return runPlan(std::move(plan));
}

int RunCommand::runPlan(NightPlan plan) const
{
    // "-o *.dwg" would take a drawing for the script of those left: refused
    // before anything starts, not found out after the night.
    QStringList paths;
    paths.reserve(plan.drawings.size());
    for (const NightRecord &drawing : plan.drawings)
        paths.append(drawing.path);
    for (const QString &output : {m_remainder, m_table}) {
        if (output.isNull() || output == StandardStream)
            continue;
        if (const std::optional<OutputRefusal> refusal = outputRefusal(output, paths)) {
            report(withFullStop(CliTexts::outputRefused(output, *refusal)));
            return Failed;
        }
    }
    const qsizetype total = plan.drawings.size();
    const qsizetype waiting = plan.count(NightRecord::State::Waiting);
    NightRunner runner(std::move(plan));
    const NightPlan &night = runner.plan();
    for (const QString &line : CliTexts::nightStart(night, waiting))
        report(line);

    qsizetype done = 0;
    qsizetype failed = 0;
    // What is final before the night starts, the drawings the check
    // skipped among them, has its line first.
    for (const NightRecord &drawing : night.drawings) {
        if (drawing.isFinal()) {
            ++done;
            failed += drawing.failed();
            if (!night.resumed || drawing.failed())
                reportLine(CliTexts::nightProgressLine(done, total, drawing, night));
        }
    }
    const qsizetype doneBefore = done;
    QElapsedTimer clock;
    clock.start();
    StatusLine status;
    const auto showStatus = [&] {
        std::optional<qint64> left;
        if (done > doneBefore)
            left = clock.elapsed() * (total - done) / (done - doneBefore);
        status.show(CliTexts::nightStatusLine(done, total, failed, left));
    };
    QObject::connect(&runner, &NightRunner::drawingFinished, &runner, [&](qsizetype row) {
        const NightRecord &drawing = night.drawings.at(row);
        ++done;
        failed += drawing.failed();
        status.clear();
        reportLine(CliTexts::nightProgressLine(done, total, drawing, night));
        showStatus();
    });
    QTimer statusTimer;
    QObject::connect(&statusTimer, &QTimer::timeout, &runner, showStatus);
    statusTimer.start(1000);

    InterruptWatch interrupts;
    QObject::connect(&interrupts, &InterruptWatch::interrupted, &runner, &NightRunner::interrupt);
    QObject::connect(&runner, &NightRunner::finished, QCoreApplication::instance(), &QCoreApplication::quit,
                     Qt::QueuedConnection);
    if (const std::optional<NightRefusal> refusal = runner.start()) {
        report(withFullStop(CliTexts::nightRefusal(*refusal)));
        return Failed;
    }
    showStatus();
    QCoreApplication::exec();
    statusTimer.stop();
    status.clear();

    if (runner.isInterrupted())
        report(CliTexts::nightInterrupted());
    if (!runner.journalError().ok()) {
        report(CliTexts::nightJournalFailed(runner.journalError(), ioErrorText(runner.journalError().error())));
    }
    const CliTexts::OutcomeReport lines = CliTexts::nightReport(night, clock.elapsed());
    for (const QString &line : lines.drawings)
        reportLine(line);
    for (const QString &line : lines.summary)
        report(line);

    int exitStatus = AllSaved;
    for (const NightRecord &drawing : night.drawings) {
        if (drawing.failed())
            exitStatus = NotAllSaved;
    }
    if (!m_table.isNull() && writeTable(night) != 0)
        exitStatus = Failed;
    if (!m_remainder.isNull() && writeRemainder(night) != 0)
        exitStatus = Failed;
    return runner.isInterrupted() ? Interrupted : exitStatus;
}

int RunCommand::writeTable(const NightPlan &plan) const
{
    return writeTableTo(m_table, tableBytes(plan)) ? 0 : Failed;
}

int RunCommand::writeRemainder(const NightPlan &plan) const
{
    QStringList remainder;
    for (const NightRecord &drawing : plan.drawings) {
        if (drawing.failed() && fitsAScript(drawing))
            remainder.append(drawing.path);
    }
    return writeRemainderTo(m_remainder, remainder) ? 0 : Failed;
}
