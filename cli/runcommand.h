#pragma once

#include "drawings/dwgversion.h"
#include "night/nightplan.h"

#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

// tarvolin-script --run --cad PROGRAM [--cad-args ARGS] [--workers N]
// [--stall SECONDS] [--time-limit SECONDS] [--run-folder DIR] [--job-script
// FILE] [--journal FILE] [--cad-version RELEASE] [--csv FILE] [-o FILE]
// [--list FILE]... [PATH...]: the night itself, the CAD program started by
// NightRunner on each drawing (or share), in this program's event loop.
// tarvolin-script --resume JOURNAL [--csv FILE] [-o FILE] goes on with a
// night cut off. Progress goes to standard error, one line per finished
// drawing, and on a terminal a status line under them; then the morning
// report. --csv writes a row per drawing, -o the cleaning script of every
// drawing not saved.
class RunCommand final
{
public:
    static void addOptions(QCommandLineParser &parser);

    // Takes this mode's options from parser. otherModes: the options given
    // that belong to other modes; drawings: whether lists or PATHs were
    // given. The usage error's text, or nothing.
    std::optional<QString> takeOptions(const QCommandLineParser &parser, const QStringList &otherModes,
                                       bool drawings);
    bool isRequested() const { return m_run || !m_resume.isEmpty(); }
    bool isResume() const { return !m_resume.isEmpty(); }

    // Exit status: 0 every drawing saved, 3 some not saved, 1 an error
    // before the night (nothing started) or a file not written after it,
    // 130 interrupted.
    int run(const QStringList &drawings, const std::optional<DwgVersion> &cadRelease) const;
    int resume() const;

private:
    int runPlan(NightPlan plan) const;
    int writeTable(const NightPlan &plan) const;
    int writeRemainder(const NightPlan &plan) const;

    bool m_run = false;
    QString m_resume;
    QString m_program;
    // Null: the program's defaults.
    QString m_arguments;
    int m_workers = NightSettings::DefaultWorkers;
    int m_stall = NightSettings::DefaultStallSeconds;
    int m_timeLimit = NightSettings::DefaultTimeLimitSeconds;
    QString m_runFolder;
    QString m_jobScript;
    QString m_journal;
    // Null when not asked for; "-" for the standard output.
    QString m_table;
    QString m_remainder;
};
