#pragma once

#include "script/scriptparts.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// "Seznam" > "Uložit rozdělený…": the list saved as several complete
// scripts (script/scriptparts.h) for CAD seats sharing one night, their
// drawings' sizes shared out evenly, in the words of WindowTexts.

// Asks into how many scripts to share the list, from 1 to maximum (at least
// 1), in a modal dialog named "dlgPocetCasti"; 0 when the user cancels.
int askPartCount(QWidget *parent, int maximum);

// Shares entries among parts scripts by their drawings' sizes and writes
// them under fileName's part names (writeParts). Touches nothing the window
// owns, so it can run on a thread of its own. Requires 1 <= parts <=
// entries.size().
WrittenParts saveSplit(const QStringList &entries, int parts, const QString &fileName);

// Tells in one box over parent what became of parts left from an earlier
// save, when there were any: a warning when one is still there, else a
// note. Nothing is shown for none: a save that went well is quiet.
void reportStaleParts(QWidget *parent, const QList<StalePart> &stale);
