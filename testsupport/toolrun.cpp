#include "testsupport/toolrun.h"

#include <QProcess>

ToolRun runProgram(const QString &program, const QStringList &arguments, const QString &folder,
                   const QByteArray &input)
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // Written and closed even when empty: a program that reads its input
    // must meet its end, not wait for the test.
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}
