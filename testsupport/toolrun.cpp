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
    // Under Wine a process now and then could not be started, or died
    // before it wrote a byte, with no trace of where (a few runs in some
    // thousands, on a loaded machine; never the same run twice): such a run
    // says nothing about the program and is tried once more, and the log
    // keeps what happened. A crash after the program wrote anything is
    // plainly its own, as is a hang: neither is retried, and a crash that
    // comes again fails as well.
    for (int attempt = 1;; ++attempt) {
        process.start(program, arguments);
        // Written and closed even when empty: a program that reads its input
        // must meet its end, not wait for the test.
        process.write(input);
        process.closeWriteChannel();
        const bool finished = process.waitForFinished(60'000);
        if (finished && process.exitStatus() == QProcess::NormalExit)
            return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
        const QByteArray out = process.readAllStandardOutput();
        const QByteArray err = process.readAllStandardError();
        const bool didNotStart = process.error() == QProcess::FailedToStart;
        const char *what = didNotStart ? "could not be started"
            : finished                 ? "crashed"
                                       : "did not end within a minute";
        // A crash's code (on Windows the exception's, as 0xC0000005) and what
        // the program or the system's crash handler wrote say where to look.
        qWarning("%s %s: %s (code 0x%x); it wrote %lld bytes to its standard output, and to its standard error:\n%s",
                 qPrintable(program), what, qPrintable(process.errorString()), unsigned(process.exitCode()),
                 qlonglong(out.size()), err.constData());
        // A program that could not be started has not finished either: it
        // is the case to try again, not a hang to kill.
        if (!finished && !didNotStart) {
            process.kill();
            process.waitForFinished();
        } else if (attempt == 1 && (didNotStart || (out.isEmpty() && err.isEmpty()))) {
            qWarning("trying %s once more", qPrintable(program));
            continue;
        }
        return {-1, out, err};
    }
}
