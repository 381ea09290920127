#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What one run of a command-line program gave: its exit code, -1 when it
// could not be started, crashed or did not end within a minute (a hang
// guard; the test's log says which), and the bytes it wrote to each stream.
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
