#pragma once

#include <QString>

// What the night's dialog keeps from one run of the program to the next in
// the user's settings, beside "Verze CAD": the CAD program and its
// arguments as last started, and the journal of a night that is running,
// so that a night the program did not see to its end (killed, the machine
// restarted) is offered to go on at the next start. Kept only where the
// settings' place is sound (settingsPlaceIsSound); elsewhere nothing is
// read and nothing written, and the night runs all the same.

struct CadProgramSetting
{
    QString program;
    // Null: the program's defaults.
    QString arguments;
};

CadProgramSetting savedCadProgram();
void saveCadProgram(const CadProgramSetting &setting);

// The journal of the night under way; empty when none is.
QString unfinishedNightJournal();
// Empty forgets it: the night ended.
void saveUnfinishedNightJournal(const QString &journal);
