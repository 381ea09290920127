#pragma once

#include "drawings/drawinglist.h"

#include <QString>
#include <QStringList>

#include <optional>

// tarvolin-script [--sort] [-o FILE] [PATH...]: the cleaning script for
// drawings named on the command line, with the window's own list rules, folder
// scan, writer and save. Mistakes are errors, never a script that quietly
// lacks a drawing: a PATH that is missing or can't be read, or an entry the
// script can't hold, is reported (every one of them) and nothing is written.
class ScriptCommand final
{
public:
    // Exit status: 0 written, 1 refused or not written, 2 usage error.
    int run(const QStringList &arguments);

private:
    // The usage error's text, or nothing when the arguments were understood.
    std::optional<QString> parse(const QStringList &arguments);
    // The drawings the PATHs name; what is wrong with them goes to problems.
    DrawingList collect(QStringList &problems) const;
    int write(const QStringList &entries) const;

    bool m_sorted = false;
    // Empty for the standard output.
    QString m_output;
    QStringList m_paths;
    QString m_help;
    bool m_helpWanted = false;
    bool m_versionWanted = false;
};
