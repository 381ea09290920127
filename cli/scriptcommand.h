#pragma once

#include "cli/aftercommand.h"
#include "drawings/drawinglist.h"

#include <QString>
#include <QStringList>

#include <optional>

// tarvolin-script [--sort] [-r] [--check | --check-only] [--list FILE]...
// [-o FILE] [PATH...]: the cleaning script for drawings named on the command
// line or in lists, with the window's own list rules, folder scan, tree walk,
// check, writer and save. Mistakes are errors, never a script that quietly
// lacks a drawing: a PATH that is missing or can't be read, a list that
// can't be taken, or an entry the script can't hold, is reported (every one
// of them) and nothing is written. Sub-folders that can't be read are
// skipped, counted and reported once, and make the exit status 1.
// tarvolin-script --after SCRIPT, the morning after the run, is a mode of
// its own (AfterCommand).
class ScriptCommand final
{
public:
    // Exit status: 0 written, 1 refused or not written, 2 usage error, 3 the
    // check found something (and all else went well).
    int run(const QStringList &arguments);

private:
    // The usage error's text, or nothing when the arguments were understood.
    std::optional<QString> parse(const QStringList &arguments);
    // The drawings the lists and PATHs name; what is wrong with them goes to
    // problems, the count of sub-folders skipped to skippedFolders.
    DrawingList collect(QStringList &problems, int &skippedFolders) const;
    // Adds what path names by the rule for PATH arguments; from is how the
    // messages say where it was named (empty for the command line).
    void addPath(DrawingList &list, const QString &path, const QString &from, QStringList &problems,
                 int &skippedFolders) const;
    // Reports what the check finds; true when it found anything.
    bool check(const QStringList &entries) const;
    int write(const QStringList &entries) const;

    bool m_sorted = false;
    bool m_recursive = false;
    bool m_check = false;
    // Check, and write no script.
    bool m_checkOnly = false;
    // In the order given; "-" is the standard input.
    QStringList m_lists;
    // Empty for the standard output.
    QString m_output;
    QStringList m_paths;
    // --after, the morning after a run: a mode of its own.
    AfterCommand m_after;
    QString m_help;
    bool m_helpWanted = false;
    bool m_versionWanted = false;
};
