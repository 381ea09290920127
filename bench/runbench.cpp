#include "runbench.h"

#include "measuredrun.h"
#include "resulttable.h"
#include "timing.h"

#include "testsupport/nightfixture.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace Qt::StringLiterals;

namespace {

constexpr int Workers = 4;
constexpr int StartsDrawings = 1000;
constexpr double StartsLimit = 1.3;
constexpr int SizedDrawings = 200;
constexpr double SizedLimit = 1.1;
// Row 15's drawings take 400 ms per MiB: 16 KiB to 2 MiB, so each job lasts
// 6 ms to 0.8 s and one of 4 MiB 1.6 s; the stand-in's start is a
// millisecond beside it.
constexpr int SizedMsPerMiB = 400;
constexpr double QueueMemoryLimitMiB = 150;
constexpr double QueueCpuLimitSeconds = 1e-3;
constexpr double MiB = 1024.0 * 1024.0;

// The per-drawing script the bare loop gives each process: the cleaning
// block's commands, as the runner writes its own.
const QByteArray JobScript = "_zoom\r\n_E\r\n_PURGE\r\n_B\r\n\r\n_N\r\n_qsave\r\n";

// A folder of drawings for the runner, made once per row.
class NightFolder
{
public:
    NightFolder(const QString &name, const QList<StandinDrawing> &drawings)
    {
        m_fixture = NightFixture::create(m_root.filePath(name), drawings);
    }
    bool isValid() const { return m_root.isValid() && !m_fixture.folder.isEmpty(); }
    const QStringList &drawings() const { return m_fixture.drawings; }
    const QString &folder() const { return m_fixture.folder; }
    // A new, empty folder for one run's scripts, outputs and journal.
    QString runFolder()
    {
        return m_root.filePath(u"run%1"_s.arg(++m_runs));
    }
    QString root() const { return m_root.path(); }

private:
    QTemporaryDir m_root;
    NightFixture m_fixture;
    int m_runs = 0;
};

QList<StandinDrawing> plainDrawings(int count)
{
    QList<StandinDrawing> drawings;
    drawings.reserve(count);
    for (int number = 1; number <= count; ++number)
        drawings.append({u"%1.dwg"_s.arg(number, 6, 10, QChar(u'0')), {}, 0});
    return drawings;
}

// Row 15's drawings: sizes spread from 16 KiB to 2 MiB (the same on every
// run), and one of 4 MiB that sets the bound when the rest is short.
QList<StandinDrawing> sizedDrawings()
{
    QRandomGenerator random(15);
    QList<StandinDrawing> drawings;
    for (int number = 1; number < SizedDrawings; ++number)
        drawings.append({u"%1.dwg"_s.arg(number, 3, 10, QChar(u'0')), {},
                         qint64(16 * 1024 + random.bounded(2 * 1024 * 1024 - 16 * 1024))});
    drawings.append({u"largest.dwg"_s, {}, qint64(4 * MiB)});
    return drawings;
}

// The time the stand-in takes for a drawing of size at msPerMiB: the size
// in whole KiB.
double jobSeconds(qint64 size, int msPerMiB)
{
    return double(msPerMiB) * double((size + 1023) / 1024) / 1024.0 / 1000.0;
}

// One run of the runner on folder's drawings, a run folder of its own
// beside them; its progress lines and report (its standard error) go to a
// file there, so that a failed run can say why.
MeasuredRun runRunner(NightFolder &folder, const QProcessEnvironment &environment, QString &report)
{
    const QString runFolder = folder.runFolder();
    report = runFolder + u".log"_s;
    return runMeasured(QStringLiteral(TARVOLIN_SCRIPT_PATH),
                       {u"--run"_s, u"--cad"_s, QStringLiteral(TARVOLIN_STANDIN_CAD), u"--workers"_s,
                        QString::number(Workers), u"--run-folder"_s, runFolder, folder.folder()},
                       environment, report);
}

// The last lines of a failed run's report.
QString reportTail(const QString &report)
{
    QFile file(report);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    return lines.mid(std::max<qsizetype>(0, lines.size() - 5)).join(u"\n    "_s);
}

// The bare loop: each drawing's stand-in started with posix_spawn, its
// output on /dev/null, Workers of them at a time, the next one as soon as
// one ends. False when any did not exit 0.
bool bareLoop(const QStringList &drawings, const std::string &script, char **environment)
{
    const std::string program = TARVOLIN_STANDIN_CAD;
    posix_spawn_file_actions_t streams;
    posix_spawn_file_actions_init(&streams);
    posix_spawn_file_actions_addopen(&streams, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    bool allExited = true;
    int running = 0;
    const auto reap = [&] {
        int status = 0;
        if (::wait(&status) > 0) {
            --running;
            allExited = allExited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    };
    for (const QString &drawing : drawings) {
        if (running == Workers)
            reap();
        std::string path = QFile::encodeName(drawing).toStdString();
        std::string scriptPath = script;
        char i[] = "/i", s[] = "/s", l[] = "/l", language[] = "en-US";
        char *argv[] = {const_cast<char *>(program.c_str()), i, path.data(), s, scriptPath.data(), l, language,
                        nullptr};
        pid_t child = 0;
        if (posix_spawn(&child, program.c_str(), &streams, nullptr, argv, environment) != 0)
            allExited = false;
        else
            ++running;
    }
    while (running > 0)
        reap();
    posix_spawn_file_actions_destroy(&streams);
    return allExited;
}

// The environment as posix_spawn takes it.
struct Environ
{
    explicit Environ(const QProcessEnvironment &environment)
    {
        for (const QString &entry : environment.toStringList())
            m_strings.push_back(entry.toLocal8Bit().toStdString());
        for (std::string &entry : m_strings)
            m_pointers.push_back(entry.data());
        m_pointers.push_back(nullptr);
    }
    char **get() { return m_pointers.data(); }

private:
    std::vector<std::string> m_strings;
    std::vector<char *> m_pointers;
};

struct Verdicts
{
    bool allMet = true;
    QString judge(bool met)
    {
        allMet = allMet && met;
        return met ? u"met"_s : u"NOT MET"_s;
    }
};

} // namespace

bool runNightBench(QTextStream &out, const QList<NightLocale> &locales, int repeat, int queueSize)
{
    out << "The night's rows: tarvolin-script --run with the stand-in CAD program, " << Workers
        << " workers; making the drawings..." << Qt::endl;
    NightFolder starts(u"starts"_s, plainDrawings(StartsDrawings));
    const QList<StandinDrawing> sized = sizedDrawings();
    NightFolder sizes(u"sizes"_s, sized);
    NightFolder queue(u"queue"_s, plainDrawings(queueSize));
    if (!starts.isValid() || !sizes.isValid() || !queue.isValid()) {
        out << "tarvolin-bench: could not create the night's drawings" << Qt::endl;
        return false;
    }
    const QString bareScript = QDir(starts.root()).filePath(u"job.scr"_s);
    {
        QFile script(bareScript);
        if (!script.open(QIODevice::WriteOnly) || script.write(JobScript) != JobScript.size()) {
            out << "tarvolin-bench: could not write " << bareScript << Qt::endl;
            return false;
        }
    }

    std::vector<double> jobTimes;
    for (const StandinDrawing &drawing : sized)
        jobTimes.push_back(jobSeconds(drawing.size, SizedMsPerMiB));
    const double total = std::accumulate(jobTimes.begin(), jobTimes.end(), 0.0);
    const double largest = *std::max_element(jobTimes.begin(), jobTimes.end());
    const double bound = std::max(total / Workers, largest) + total / double(jobTimes.size());

    Verdicts verdicts;
    ResultTable table({u"locale"_s, u"step"_s, u"drawings"_s, u"time"_s, u"baseline"_s, u"ratio"_s, u"target"_s,
                       u"result"_s, u"peak RSS"_s});
    QStringList failures;
    QString report;
    const auto check = [&](const QString &locale, const QString &row, const MeasuredRun &run) {
        if (run.exitStatus != 0)
            failures.append(u"%1, row %2: tarvolin-script --run exited with %3:\n    %4"_s.arg(locale, row)
                                .arg(run.exitStatus)
                                .arg(reportTail(report)));
    };
    for (const NightLocale &locale : locales) {
        Best runner, bare, runnerCpu;
        double runnerPeak = 0;
        Environ bareEnvironment(locale.environment);
        for (int run = 0; run < repeat; ++run) {
            const MeasuredRun measured = runRunner(starts, locale.environment, report);
            check(locale.name, u"14"_s, measured);
            runner.take(measured.seconds);
            runnerCpu.take(measured.ownCpuSeconds);
            runnerPeak = std::max(runnerPeak, measured.peakBytes / MiB);
            bool allExited = true;
            bare.take(secondsOf([&] {
                allExited = bareLoop(starts.drawings(), QFile::encodeName(bareScript).toStdString(),
                                     bareEnvironment.get());
            }));
            if (!allExited)
                failures.append(u"%1, row 14: a stand-in of the bare loop did not exit 0"_s.arg(locale.name));
        }
        const double startsRatio = runner.seconds / bare.seconds;
        table.addRow({locale.name, u"14 --run, saved at once"_s, QString::number(StartsDrawings),
                      duration(runner.seconds), duration(bare.seconds), QString::number(startsRatio, 'f', 2) + u'x',
                      u"<= "_s + QString::number(StartsLimit) + u'x', verdicts.judge(startsRatio <= StartsLimit),
                      mib(runnerPeak)});
        table.addRow({locale.name, u"   own processor time per drawing"_s, QString::number(StartsDrawings),
                      duration(runnerCpu.seconds / StartsDrawings), duration(bare.seconds / StartsDrawings * Workers),
                      u"-"_s, u"-"_s, u"-"_s, u""_s});

        Best sizedRun;
        double sizedPeak = 0;
        QProcessEnvironment sizedEnvironment = locale.environment;
        sizedEnvironment.insert(u"TARVOLIN_STANDIN_MS_PER_MB"_s, QString::number(SizedMsPerMiB));
        for (int run = 0; run < repeat; ++run) {
            const MeasuredRun measured = runRunner(sizes, sizedEnvironment, report);
            check(locale.name, u"15"_s, measured);
            sizedRun.take(measured.seconds);
            sizedPeak = std::max(sizedPeak, measured.peakBytes / MiB);
        }
        const double sizedRatio = sizedRun.seconds / bound;
        table.addRow({locale.name, u"15 --run, time by size"_s, QString::number(SizedDrawings),
                      duration(sizedRun.seconds), duration(bound), QString::number(sizedRatio, 'f', 2) + u'x',
                      u"<= "_s + QString::number(SizedLimit) + u'x', verdicts.judge(sizedRatio <= SizedLimit),
                      mib(sizedPeak)});

        const MeasuredRun queued = runRunner(queue, locale.environment, report);
        check(locale.name, u"16"_s, queued);
        const double peak = queued.peakBytes / MiB;
        const double cpuPerDrawing = queued.ownCpuSeconds / queueSize;
        table.addRow({locale.name, u"16 --run, a long queue: memory"_s, QString::number(queueSize),
                      duration(queued.seconds), u"-"_s, u"-"_s, u"<= "_s + mib(QueueMemoryLimitMiB),
                      verdicts.judge(queued.peakBytes > 0 && peak <= QueueMemoryLimitMiB), mib(peak)});
        table.addRow({locale.name, u"   own processor time per drawing"_s, QString::number(queueSize),
                      duration(cpuPerDrawing), u"-"_s, u"-"_s, u"<= "_s + duration(QueueCpuLimitSeconds),
                      verdicts.judge(queued.ownCpuSeconds >= 0 && cpuPerDrawing <= QueueCpuLimitSeconds), u""_s});
    }
    out << Qt::endl << table.text() << Qt::endl;
    for (const QString &failure : std::as_const(failures)) {
        verdicts.allMet = false;
        out << "tarvolin-bench: " << failure << Qt::endl;
    }
    out << "Row 14: tarvolin-script --run (its check before the run, a script per drawing, the pipes read, the"
        << " journal synced at each change, the evidence read) against a bare loop in the bench that only starts"
        << " the same stand-in processes, " << Workers << " at a time, their output on /dev/null. Below it the"
        << " runner's own processor time per drawing against the time one stand-in process takes in the bare"
        << " loop: the runner starts, watches and judges every job on one thread, so where its own time per"
        << " drawing nears a process's time divided by the workers, it is the runner that sets the pace." << Qt::endl;
    out << "Row 15: each drawing takes " << SizedMsPerMiB << " ms per MiB in the stand-in (16 KiB to 2 MiB, one of"
        << " 4 MiB): baseline = max(total / " << Workers << ", largest) + the mean drawing's time = "
        << duration(bound) << " (total " << duration(total) << ", largest " << duration(largest) << ")." << Qt::endl;
    out << "Row 16: the runner's peak resident memory (wait4) and its own processor time, user and system,"
        << " without its children's (/proc/PID/stat of the ended runner), divided by the drawings." << Qt::endl;
    return verdicts.allMet;
}
