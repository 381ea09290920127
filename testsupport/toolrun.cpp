#include "testsupport/toolrun.h"

#include <QProcess>
#include <QtDebug>

ToolRun runProgram(const QString &program, const QStringList &arguments, const QString &folder,
                   const QByteArray &input)
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    return runProcess(process, program, arguments, input);
}

ToolRun runProcess(QProcess &process, const QString &program, const QStringList &arguments,
                   const QByteArray &input)
{
    // A program the system could not start at all says nothing about the
    // program: under Wine on a loaded machine a start now and then fails,
    // so it is tried once more. A crash or a hang is the program's own and
    // is never retried.
    for (int attempt = 1;; ++attempt) {
        process.start(program, arguments);
        // Written and closed even when empty: a program that reads its input
        // must meet its end, not wait for the test.
        process.write(input);
        process.closeWriteChannel();
        const bool finished = process.waitForFinished(60'000);
        if (finished && process.exitStatus() == QProcess::NormalExit)
            return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
        if (process.error() == QProcess::FailedToStart && attempt == 1) {
            qWarning("%s could not be started (%s); trying once more", qPrintable(program),
                     qPrintable(process.errorString()));
            continue;
        }
        const char *what = process.error() == QProcess::FailedToStart ? "could not be started"
            : finished                                                 ? "crashed"
                                                                       : "did not end within a minute";
        // A crash's code (on Windows the exception's, as 0xC0000005) and what
        // the program or the system's crash handler wrote say where to look.
        qWarning("%s %s: %s (code 0x%x); its standard error:\n%s", qPrintable(program), what,
                 qPrintable(process.errorString()), unsigned(process.exitCode()),
                 process.readAllStandardError().constData());
        if (!finished) {
            process.kill();
            process.waitForFinished();
        }
        return {};
    }
}
