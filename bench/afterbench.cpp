#include "afterbench.h"

#include "script/scriptwriter.h"

#include <QFile>
#include <QProcess>

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

bool setModified(const QByteArray &path, time_t seconds, long nanoseconds)
{
    const timespec times[2] = {{0, UTIME_OMIT}, {seconds, nanoseconds}};
    return ::utimensat(AT_FDCWD, path.constData(), times, 0) == 0;
}

// The run's status and what it printed, timed from start to exit; -1 as the
// status when it didn't run to its end.
int timedRun(QProcess &process, double &seconds, QByteArray &printed, bool errorChannel)
{
    const auto start = std::chrono::steady_clock::now();
    process.start();
    const bool ended = process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printed = errorChannel ? process.readAllStandardError() : process.readAllStandardOutput();
    return ended ? process.exitCode() : -1;
}

} // namespace

AfterBench::AfterBench(QString scriptPath, const QStringList &entries)
    : m_scriptPath(std::move(scriptPath))
    , m_entries(entries.size())
    , m_saved(entries.size() * 3 / 5)
{
    QFile script(m_scriptPath);
    if (!script.open(QIODevice::WriteOnly) || !writeScript(entries, &script))
        return;
    script.close();
    // The script saved an hour ago, the run's saves a millisecond apart after it.
    const time_t start = ::time(nullptr) - 3600;
    bool traced = setModified(QFile::encodeName(m_scriptPath), start, 0);
    for (qsizetype i = 0; i < entries.size() && traced; ++i) {
        const bool saved = i < m_saved;
        traced = setModified(QFile::encodeName(entries.at(i)), saved ? start + 1 + time_t(i / 1000) : start - 3600,
                             saved ? long(i % 1000) * 1'000'000 : 0);
    }
    m_valid = traced;
}

AfterBench::~AfterBench()
{
    QFile::remove(m_scriptPath);
}

bool AfterBench::measure(const QProcessEnvironment &environment, double &seconds, double &bareSeconds,
                         QString &failure) const
{
    QProcess command;
    command.setProgram(QStringLiteral(TARVOLIN_SCRIPT_PATH));
    command.setArguments({u"--after"_s, m_scriptPath});
    command.setProcessEnvironment(environment);
    QProcess bare;
    bare.setProgram(QStringLiteral(TARVOLIN_BARE_AFTER_PATH));
    bare.setArguments({m_scriptPath});
    bare.setProcessEnvironment(environment);

    QByteArray report;
    QByteArray bareReport;
    // Not all saved: status 3.
    const int status = timedRun(command, seconds, report, true);
    const int bareStatus = timedRun(bare, bareSeconds, bareReport, false);
    const QByteArray saved = "saved " + QByteArray::number(m_saved) + " of " + QByteArray::number(m_entries);
    if (status != 3 || !report.contains("tarvolin-script: " + saved + " drawings; not saved: "))
        failure = u"tarvolin-script --after did not tell the run (exit status %1)"_s.arg(status);
    else if (bareStatus != 0 || !bareReport.startsWith(saved))
        failure = u"the bare --after pass did not tell the run (exit status %1)"_s.arg(bareStatus);
    return failure.isEmpty();
}
