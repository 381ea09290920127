#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// How a child process ran: its exit status (-1 when it did not exit on its
// own or could not be measured), its wall time from start to exit, its
// peak resident memory (-1 when unknown) and its own processor time, user
// and system, without its children's (-1 when unknown).
struct MeasuredRun
{
    int exitStatus = -1;
    double seconds = 0;
    qint64 peakBytes = -1;
    double ownCpuSeconds = -1;
};

// Runs program with arguments in environment, its standard output on
// /dev/null and its standard error this process's (or, given errorFile,
// that file's), through tarvolin-measure (see there why), and gives what
// that measured.
MeasuredRun runMeasured(const QString &program, const QStringList &arguments,
                        const QProcessEnvironment &environment, const QString &errorFile = QString());
