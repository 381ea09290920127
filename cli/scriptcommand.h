#pragma once

#include "cli/aftercommand.h"
#include "cli/runcommand.h"
#include "cli/splitwriting.h"
#include "drawings/drawinglist.h"
#include "drawings/dwgversion.h"
#include "drawings/osresult.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// tarvolin-script [--sort] [-r] [--check | --check-only] [--cad-version
// RELEASE] [--list FILE]... [-o FILE [--split N | --per-script K]] [PATH...]:
// the cleaning script for drawings named on the command line or in lists,
// with the window's own list rules, folder scan, tree walk, check, writer
// and save, whole or in parts. Mistakes are errors, never a script that
// quietly lacks a drawing: a PATH that is missing or can't be read, a list
// that can't be taken, or an entry the script can't hold (with no script to
// write, a finding of the check), is reported (every one of them) and
// nothing is written. Sub-folders that can't be read are
// skipped and named once, at the end; the script is written without them,
// and the exit status says so (4).
// tarvolin-script --after SCRIPT, the morning after the run, is a mode of
// its own (AfterCommand); so are --run, the night itself on the drawings
// collected as for a script, and --resume JOURNAL (RunCommand).
class ScriptCommand final
{
public:
    // Exit status: 0 written, 1 refused or not written, 2 usage error, 3 the
    // check found something (and all else went well), 4 written (or, for
    // --check-only, checked) without the sub-folders -r could not read,
    // whatever the check found: a batch job must tell a script that lacks
    // drawings from one that lacks nothing.
    int run(const QStringList &arguments);

private:
    // The usage error's text, or nothing when the arguments were understood.
    std::optional<QString> parse(const QStringList &arguments);
    // The drawings the lists and PATHs name; what is wrong with them goes to
    // problems, the sub-folders skipped (each with why) to skippedFolders.
    DrawingList collect(QStringList &problems, QList<OsResult<>> &skippedFolders) const;
    // Adds what a PATH argument names.
    void addPath(DrawingList &list, const QString &path, QStringList &problems,
                 QList<OsResult<>> &skippedFolders) const;
    // Names the sub-folders skipped on standard error, the first few of
    // them, then how many there were.
    static void reportSkipped(const QList<OsResult<>> &skippedFolders);
    // Adds text as one drawing when it exists, and under --check a missing
    // one named in a list; the messages show it as given, followed by from,
    // which says which list named it (empty for the command line).
    void addDrawing(DrawingList &list, const QString &text, const QString &given, const QString &from,
                    QStringList &problems) const;
    // Reports what the check finds; true when it found anything.
    bool check(const QStringList &entries) const;
    // Saves or prints the script for entries, which must pass firstScriptRefusal
    // (run() reports every refusal first); the exit status, after reporting
    // why when nothing was written.
    int write(const QStringList &entries) const;

    bool m_sorted = false;
    bool m_recursive = false;
    bool m_check = false;
    // Check, and write no script.
    bool m_checkOnly = false;
    // The version the CAD release the script will run in writes; newer
    // ones are findings.
    std::optional<DwgVersion> m_cadRelease;
    // In the order given; "-" is the standard input.
    QStringList m_lists;
    // Empty for the standard output.
    QString m_output;
    // The script in parts named after m_output, when asked for.
    SplitWriting m_parts;
    QStringList m_paths;
    // --after, the morning after a run: a mode of its own.
    AfterCommand m_after;
    // --run and --resume, the night itself.
    RunCommand m_run;
    QString m_help;
    bool m_helpWanted = false;
    bool m_versionWanted = false;
};
