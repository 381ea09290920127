#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QProcess;

// What one run of a command-line program gave: its exit code, -1 when it
// could not be started, crashed or did not end within a minute (a hang
// guard; the test's log says which, with the crash's code and what the
// program wrote to its standard error), and the bytes it wrote to each
// stream. A run that could not be started or died before writing anything
// is tried once more (toolrun.cpp says why).
struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs program with arguments as a batch job does, in a process of its own:
// in folder (the test's own when empty), with input on its standard input.
ToolRun runProgram(const QString &program, const QStringList &arguments, const QString &folder = QString(),
                   const QByteArray &input = QByteArray());

// The same in process, which the caller has set up (its folder, its
// environment, a file for its standard output).
ToolRun runProcess(QProcess &process, const QString &program, const QStringList &arguments,
                   const QByteArray &input = QByteArray());
