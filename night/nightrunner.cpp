#include "night/nightrunner.h"

#include "night/drawingevidence.h"
#include "night/processtree.h"
#include "night/programoutput.h"
#include "script/scriptfile.h"
#include "script/scriptparts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

using State = NightRecord::State;

enum Ending { NotEnding, Stall, TimeLimit, Done, Interrupted };

// A drawing run this many times has had its outputs named.
constexpr int MaxLogAttempts = 100;

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Whether a process that ended with code was ended by the system for a
// fault: a signal on POSIX (Qt's crash exit), an NTSTATUS error code such
// as 0xC0000005 on Windows.
bool isCrash(int exitCode, bool crashExit)
{
#ifdef Q_OS_WIN
    return crashExit || quint32(exitCode) >= 0xC0000000u;
#else
    Q_UNUSED(exitCode);
    return crashExit;
#endif
}

} // namespace

// One worker's process and what it works on.
struct NightJob
{
    int worker = 0;
    // One row per drawing; per share, the share's rows still to run.
    QList<qsizetype> rows;
    // The first row not decided yet.
    qsizetype current = 0;
    std::unique_ptr<QProcess> process;
    std::unique_ptr<ProcessTree> tree;
    ProgramOutput output;
    ProgramOutput error;
    std::unique_ptr<QFile> log;
    QString logName;
    // Each row's stamp when the job started, and when last looked at.
    QList<DrawingStamp> before;
    QList<DrawingStamp> seen;
    qint64 started = 0;
    // When the current drawing became current: its time limit runs from
    // there.
    qint64 currentSince = 0;
    // The last output or change to a drawing: the stall clock runs from
    // there.
    qint64 lastActivity = 0;
    int ending = NotEnding;
    QTimer grace;
    bool running = false;
};

namespace {

// The last lines of a job's output and error together, as many as one
// stream keeps.
QStringList lastLinesOf(const NightJob &job)
{
    const QStringList lines = job.output.lastLines() + job.error.lastLines();
    return lines.mid(std::max<qsizetype>(0, lines.size() - ProgramOutput::KeptLines));
}

} // namespace

NightRunner::NightRunner(NightPlan plan, QObject *parent)
    : QObject(parent)
    , m_plan(std::move(plan))
{
    m_perShare = m_plan.settings.command.mode() == CommandTemplate::Mode::PerShare;
    m_jobs.resize(size_t(std::max(1, m_plan.settings.workers)));
    m_tick.setInterval(TickMilliseconds);
    connect(&m_tick, &QTimer::timeout, this, &NightRunner::tick);
}

NightRunner::~NightRunner()
{
    for (std::unique_ptr<NightJob> &job : m_jobs) {
        if (job && job->process) {
            job->process->disconnect(this);
            job->tree->kill();
            job->process->waitForFinished(GraceMilliseconds);
        }
    }
}

std::optional<NightRefusal> NightRunner::start()
{
    if (m_plan.started == 0)
        m_plan.started = now();
    const OsResult<> opened = m_plan.resumed ? m_journal.reopen(m_plan.settings.journal)
                                             : m_journal.create(m_plan.settings.journal, m_plan);
    if (!opened.ok())
        return NightRefusal{NightRefusal::Reason::JournalNotWritable, opened};
    const QList<qsizetype> waiting = m_plan.waitingRows();
    if (m_perShare) {
        if (!waiting.isEmpty()) {
            QList<qint64> sizes;
            for (const qsizetype row : waiting)
                sizes.append(m_plan.drawings.at(row).size);
            const qsizetype parts = std::min<qsizetype>(m_jobs.size(), waiting.size());
            for (const QList<qsizetype> &part : balancedParts(sizes, parts)) {
                QList<qsizetype> share;
                for (const qsizetype index : part)
                    share.append(waiting.at(index));
                m_shares.append(share);
            }
        }
    } else {
        m_queue = waiting;
    }
    m_tick.start();
    for (int worker = 1; worker <= int(m_jobs.size()); ++worker)
        startNext(worker);
    return std::nullopt;
}

void NightRunner::interrupt()
{
    if (m_interrupted || m_finished)
        return;
    m_interrupted = true;
    bool anyRunning = false;
    for (std::unique_ptr<NightJob> &job : m_jobs) {
        if (job && job->running) {
            anyRunning = true;
            // A tree already ending keeps its verdict (timed out).
            if (job->ending == NotEnding)
                endTree(*job, Interrupted);
        }
    }
    if (!anyRunning)
        QTimer::singleShot(0, this, &NightRunner::finishNight);
}

void NightRunner::startNext(int worker)
{
    if (m_interrupted || m_finished)
        return;
    auto job = std::make_unique<NightJob>();
    job->worker = worker;
    if (m_perShare) {
        if (worker - 1 >= m_shares.size() || m_shares.at(worker - 1).isEmpty()) {
            bool anyRunning = false;
            for (const std::unique_ptr<NightJob> &other : m_jobs)
                anyRunning = anyRunning || other;
            if (!anyRunning)
                QTimer::singleShot(0, this, &NightRunner::finishNight);
            return;
        }
        job->rows = std::exchange(m_shares[worker - 1], {});
    } else {
        if (m_next >= m_queue.size()) {
            bool anyRunning = false;
            for (const std::unique_ptr<NightJob> &other : m_jobs)
                anyRunning = anyRunning || other;
            if (!anyRunning)
                QTimer::singleShot(0, this, &NightRunner::finishNight);
            return;
        }
        job->rows = {m_queue.at(m_next++)};
    }
    launch(std::move(job));
}

void NightRunner::launch(std::unique_ptr<NightJob> owned)
{
    NightJob &job = *owned;
    m_jobs[size_t(job.worker - 1)] = std::move(owned);
    const NightSettings &settings = m_plan.settings;
    const int launch = ++m_launches;
    QString script;
    QString drawing;
    if (m_perShare) {
        QStringList paths;
        for (const qsizetype row : job.rows)
            paths.append(m_plan.drawings.at(row).path);
        script = QDir::toNativeSeparators(
            QDir(settings.runFolder).filePath(u"share-%1-%2.scr"_s.arg(job.worker).arg(launch)));
        if (const OsResult<> saved = saveScript(script, paths); !saved.ok()) {
            // Without its script the share can't run: each of its
            // drawings fails with the reason.
            for (const qsizetype row : job.rows) {
                NightRecord &failed = m_plan.drawings[row];
                failed.state = State::NotSaved;
                failed.startError = saved.error();
                failed.worker = job.worker;
                failed.started = failed.ended = now();
                finish(row);
            }
            job.rows.clear();
            jobDone(job);
            return;
        }
        job.logName = u"share-%1-%2.txt"_s.arg(job.worker).arg(launch);
    } else {
        drawing = QDir::toNativeSeparators(m_plan.drawings.at(job.rows.first()).path);
        script = jobScriptFile(settings);
        job.logName = u"%1.txt"_s.arg(qlonglong(job.rows.first() + 1), 6, 10, QChar(u'0'));
    }
    job.logName = QDir::toNativeSeparators(QDir(settings.runFolder).filePath(job.logName));

    for (const qsizetype row : job.rows)
        job.before.append(DrawingStamp::of(m_plan.drawings.at(row).path));
    job.seen = job.before;
    job.started = job.currentSince = job.lastActivity = now();
    job.current = 0;
    job.grace.setSingleShot(true);
    connect(&job.grace, &QTimer::timeout, this, [&job] { job.tree->kill(); });

    job.process = std::make_unique<QProcess>();
    job.tree = std::make_unique<ProcessTree>();
    QProcess &process = *job.process;
    job.tree->prepare(process);
    // The standard input is a pipe that stays open and is never written: a
    // prompt the script leaves open waits (and stalls) rather than reading
    // the end of the input.
    process.setInputChannelMode(QProcess::ManagedInputChannel);
    process.setProgram(settings.command.program());
    process.setArguments(settings.command.argumentsFor(drawing, script, job.worker));
    connect(&process, &QProcess::started, this, [this, &job] { onStarted(job); });
    connect(&process, &QProcess::readyReadStandardOutput, this, [this, &job] { onOutput(job, false); });
    connect(&process, &QProcess::readyReadStandardError, this, [this, &job] { onOutput(job, true); });
    connect(&process, &QProcess::finished, this, [this, &job](int exitCode, QProcess::ExitStatus status) {
        onFinished(job, exitCode, status == QProcess::CrashExit);
    });
    connect(&process, &QProcess::errorOccurred, this, [this, &job](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            onStartFailed(job);
    });
    job.running = true;
    setRunning(job, job.rows.first());
    process.start();
}

void NightRunner::setRunning(NightJob &job, qsizetype row)
{
    NightRecord &drawing = m_plan.drawings[row];
    drawing.state = State::Running;
    drawing.worker = job.worker;
    drawing.started = now();
    drawing.ended = 0;
    journal(row);
    emit drawingStarted(row);
}

void NightRunner::onStarted(NightJob &job)
{
    if (!job.tree->adopt(*job.process)) {
        // The process was ended rather than left outside the night's reach;
        // its end is judged as any other.
        job.ending = Done;
    }
}

void NightRunner::onOutput(NightJob &job, bool errorStream)
{
    QProcess &process = *job.process;
    const QByteArray bytes = errorStream ? process.readAllStandardError() : process.readAllStandardOutput();
    if (bytes.isEmpty())
        return;
    job.lastActivity = now();
    const QString text = (errorStream ? job.error : job.output).take(bytes);
    if (text.isEmpty())
        return;
    if (!job.log)
        openLog(job);
    if (job.log)
        job.log->write(text.toUtf8());
}

void NightRunner::openLog(NightJob &job)
{
    // A new file, never one that is there: a second run of a drawing (a
    // resumed night) gets a name of its own, and a name planted in a run
    // folder others may write leads nowhere.
    const QString base = job.logName.chopped(4);
    for (int attempt = 1; attempt <= MaxLogAttempts; ++attempt) {
        const QString name = attempt == 1 ? job.logName : u"%1-%2.txt"_s.arg(base).arg(attempt);
        auto file = std::make_unique<QFile>(name);
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            job.logName = name;
            job.log = std::move(file);
            return;
        }
        if (!file->exists())
            return;
    }
}

void NightRunner::onStartFailed(NightJob &job)
{
    // No process: nothing else will follow for this one.
    const int error = job.process->error() == QProcess::FailedToStart ? ENOENT : EIO;
    for (qsizetype index = job.current; index < job.rows.size(); ++index) {
        const qsizetype row = job.rows.at(index);
        NightRecord &drawing = m_plan.drawings[row];
        drawing.state = State::NotSaved;
        drawing.startError = error;
        // The system's reason is startError: each interface words it.
        drawing.lastLines.clear();
        drawing.worker = job.worker;
        if (drawing.started == 0)
            drawing.started = now();
        drawing.ended = now();
        finish(row);
    }
    jobDone(job);
}

void NightRunner::onFinished(NightJob &job, int exitCode, bool crashed)
{
    // What the program left running goes with it.
    job.tree->kill();
    job.grace.stop();
    onOutput(job, false);
    onOutput(job, true);
    const QString rest = job.output.finish() + job.error.finish();
    if (job.log) {
        job.log->write(rest.toUtf8());
        job.log->close();
    }
    if (m_perShare) {
        lookAtShare(job, true);
    } else if (job.current < job.rows.size()) {
        const qsizetype row = job.rows.first();
        NightRecord &drawing = m_plan.drawings[row];
        switch (drawingEvidence(drawing.path, job.before.first(), DrawingStamp::of(drawing.path), job.started)) {
        case DrawingEvidence::Saved:
            drawing.state = State::Saved;
            drawing.ended = now();
            drawing.outputFile = job.log ? job.logName : QString();
            finish(row);
            job.current = 1;
            break;
        case DrawingEvidence::Damaged:
            drawing.state = State::Damaged;
            drawing.backup = backupBeside(drawing.path);
            drawing.ended = now();
            drawing.lastLines = lastLinesOf(job);
            drawing.outputFile = job.log ? job.logName : QString();
            finish(row);
            job.current = 1;
            break;
        case DrawingEvidence::Unchanged:
            break;
        }
    }
    if (job.current < job.rows.size())
        judgeCurrent(job, exitCode, crashed);
    // A share's remainder after a failed drawing runs on in a new process;
    // an interrupted night leaves it not run.
    if (m_perShare && job.current < job.rows.size()) {
        if (m_interrupted) {
            for (qsizetype index = job.current; index < job.rows.size(); ++index) {
                m_plan.drawings[job.rows.at(index)].state = State::Waiting;
            }
        } else {
            m_shares[job.worker - 1] = job.rows.mid(job.current);
        }
    }
    jobDone(job);
}

void NightRunner::judgeCurrent(NightJob &job, int exitCode, bool crashed)
{
    const qsizetype row = job.rows.at(job.current++);
    NightRecord &drawing = m_plan.drawings[row];
    drawing.ended = now();
    drawing.lastLines = lastLinesOf(job);
    drawing.outputFile = job.log ? job.logName : QString();
    switch (job.ending) {
    case Interrupted:
        drawing.state = State::NotRun;
        break;
    case Stall:
    case TimeLimit:
        // The runner's own verdict: the code of a killed process tells
        // nothing (Wine can report 0).
        drawing.state = State::TimedOut;
        drawing.clock = job.ending == Stall ? NightRecord::Clock::Stall : NightRecord::Clock::TimeLimit;
        break;
    default:
        drawing.state = isCrash(exitCode, crashed) ? State::Crashed : State::NotSaved;
#ifdef Q_OS_WIN
        // Exception codes read as unsigned: 0xC0000005.
        drawing.exitCode = quint32(exitCode);
#else
        drawing.exitCode = exitCode;
#endif
        break;
    }
    finish(row);
}

void NightRunner::lookAtShare(NightJob &job, bool finalLook)
{
    const qint64 moment = now();
    for (qsizetype index = job.current; index < job.rows.size(); ++index) {
        const qsizetype row = job.rows.at(index);
        const NightRecord &drawing = m_plan.drawings.at(row);
        const DrawingStamp stamp = DrawingStamp::of(drawing.path);
        if (stamp != job.seen.at(index)) {
            job.seen[index] = stamp;
            job.lastActivity = moment;
            // Still being written, perhaps: judged once it holds still.
            if (!finalLook)
                continue;
        }
        const DrawingEvidence evidence = drawingEvidence(drawing.path, job.before.at(index), stamp, job.started);
        if (evidence == DrawingEvidence::Unchanged)
            continue;
        // The program went on past the drawings before this one: those it
        // did not save, it won't.
        while (job.current < index) {
            const qsizetype passed = job.rows.at(job.current++);
            NightRecord &skipped = m_plan.drawings[passed];
            if (skipped.state != State::Running)
                setRunning(job, passed);
            skipped.state = State::NotSaved;
            skipped.ended = moment;
            skipped.outputFile = job.log ? job.logName : QString();
            finish(passed);
        }
        NightRecord &done = m_plan.drawings[row];
        if (done.state != State::Running)
            setRunning(job, row);
        done.state = evidence == DrawingEvidence::Saved ? State::Saved : State::Damaged;
        if (done.state == State::Damaged) {
            done.backup = backupBeside(done.path);
            done.lastLines = lastLinesOf(job);
        }
        done.ended = moment;
        done.outputFile = job.log ? job.logName : QString();
        finish(row);
        job.current = index + 1;
        job.currentSince = moment;
        if (job.current < job.rows.size())
            setRunning(job, job.rows.at(job.current));
    }
    if (!finalLook && job.current >= job.rows.size() && job.ending == NotEnding)
        endTree(job, Done);
}

void NightRunner::tick()
{
    const qint64 moment = now();
    const NightSettings &settings = m_plan.settings;
    for (std::unique_ptr<NightJob> &owned : m_jobs) {
        if (!owned || !owned->running || owned->ending != NotEnding)
            continue;
        NightJob &job = *owned;
        if (m_perShare) {
            lookAtShare(job, false);
            if (job.ending != NotEnding)
                continue;
        } else if (moment - job.lastActivity >= 1000) {
            // No output for a second: is the drawing being written?
            const DrawingStamp stamp = DrawingStamp::of(m_plan.drawings.at(job.rows.first()).path);
            if (stamp != job.seen.first()) {
                job.seen.first() = stamp;
                job.lastActivity = moment;
            }
        }
        if (moment - job.lastActivity >= qint64(settings.stallSeconds) * 1000)
            endTree(job, Stall);
        else if (moment - job.currentSince >= qint64(settings.timeLimitSeconds) * 1000)
            endTree(job, TimeLimit);
    }
}

void NightRunner::endTree(NightJob &job, int ending)
{
    job.ending = ending;
    job.tree->terminate();
    job.grace.start(GraceMilliseconds);
}

void NightRunner::finish(qsizetype row)
{
    journal(row);
    emit drawingFinished(row);
}

void NightRunner::journal(qsizetype row)
{
    const OsResult<> written = m_journal.record(row, m_plan.drawings.at(row));
    if (!written.ok() && m_journalError.ok())
        m_journalError = written;
}

void NightRunner::jobDone(NightJob &job)
{
    const int worker = job.worker;
    std::unique_ptr<NightJob> owned = std::move(m_jobs[size_t(worker - 1)]);
    owned->running = false;
    if (owned->process) {
        owned->process->disconnect(this);
        // Deleted from the event loop: this may run inside its own signal.
        owned->process.release()->deleteLater();
    }
    owned.reset();
    if (m_interrupted) {
        bool anyRunning = false;
        for (const std::unique_ptr<NightJob> &other : m_jobs)
            anyRunning = anyRunning || other;
        if (!anyRunning)
            QTimer::singleShot(0, this, &NightRunner::finishNight);
        return;
    }
    startNext(worker);
}

void NightRunner::finishNight()
{
    if (m_finished)
        return;
    m_finished = true;
    m_tick.stop();
    if (m_interrupted) {
        QList<qsizetype> rest;
        for (qsizetype row = 0; row < m_plan.drawings.size(); ++row) {
            NightRecord &drawing = m_plan.drawings[row];
            if (!drawing.isFinal()) {
                drawing.state = State::NotRun;
                rest.append(row);
            }
        }
        if (const OsResult<> written = m_journal.recordAll(rest, m_plan); !written.ok() && m_journalError.ok())
            m_journalError = written;
    }
    emit finished();
}
