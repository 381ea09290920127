#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// A night's run faked on the disk, as the tests of the morning after find
// it: eight drawings 01.dwg to 08.dwg in folder, in that order in the
// script CISTI.scr beside them, saved at 22:00:00 on 15 December 2026 (local
// time), and the times the run left on them:
//   01, 02, 03  saved in order, 40 s apart (22:00:40 to 22:02:00);
//   04          skipped: still as it was at noon;
//   05          saved after it, out of order (22:03:20);
//   06          missing: deleted since the script was saved;
//   07          in use: as at noon, with 07.dwl beside it written at 17:32:11
//               ("jnovak", "PC-042", "Tue Dec 15 17:32:11 2026");
//   08          not saved: as at noon.
// The run stopped at 06; the drawings not saved are 04, 06, 07 and 08.
struct NightRun
{
    QString folder;
    QString script;
    // In the script's order, 06 included, with the system's separators.
    QStringList drawings;
    QDateTime start;

    // Empty (no script) when the fixture couldn't be made.
    static NightRun create(const QString &folder);
    QString drawing(int number) const { return drawings.at(number - 1); }
};
