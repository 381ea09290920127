#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QTextStream>

// A locale the night's rows run under: its name in the table and the
// environment its processes get.
struct NightLocale
{
    QString name;
    QProcessEnvironment environment;
};

// The night's rows: `tarvolin-script --run` with the stand-in CAD program
// (testsupport/standincad) on 4 workers, run as a process of its own
// through tarvolin-measure, under each locale:
//   14  1,000 drawings that save at once, against a bare loop in this
//       process that starts the same 1,000 stand-in processes four at a time
//       (target 1.3x);
//   15  200 drawings of sizes that vary, each taking a time proportional to
//       its size, against the bound max(total / 4, largest) plus one
//       drawing's time (target 1.1x);
//   16  a queue of queueSize drawings that save at once: the runner's peak
//       memory (target 150 MiB) and its own processor time per drawing,
//       without its children's (target 1 ms).
// Rows 14 and 15 take the best of repeat runs, row 16 one. Prints its table
// to out; true when every target is met.
bool runNightBench(QTextStream &out, const QList<NightLocale> &locales, int repeat, int queueSize);
