#pragma once

#include "night/nightplan.h"

#include <QByteArray>

// The night's report as a table for a spreadsheet, a row per drawing in the
// list's order with the words the dialog's table shows: "výkres;stav;proces;
// začátek;konec;sekundy;návratový kód;důvod" after a header row, in the
// layout of the command line's --csv (UTF-8 with a byte-order mark, CR LF,
// a field holding ";", a quote or a line break quoted).
QByteArray nightReportBytes(const NightPlan &plan);
