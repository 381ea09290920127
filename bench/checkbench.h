#pragma once

#include <QTextStream>

// The rows for the checks before and after a long run: the check of 100,000
// entries against a bare loop of the same system calls, the collection of
// 100,000 drawings from a tree of 1,000 folders against a bare recursive
// walk, the morning after's look at the same entries (RunOutcome) against a
// bare loop of its system calls, and the check against a bare loop of only
// its opens and reads on one thread, all on the same data and in this
// process; then the check and the morning after's look at 1,500 drawings of
// a file server whose every call waits 2 ms (slowfs), against a serial loop
// of stat, open and read there. Prints its table to out; true when all meet
// their targets (2x, 3x, 2x, 1.2x, 0.3x, 0.3x).
bool runCheckBench(QTextStream &out, int repeat);
