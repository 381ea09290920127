#pragma once

#include <QTextStream>

// The rows for the checks before and after a long run: the check of 100,000
// entries against a bare loop of the same system calls, the collection of
// 100,000 drawings from a tree of 1,000 folders against a bare recursive
// walk, and the morning after's look at the same entries (RunOutcome)
// against a bare loop of its system calls, all on the same data and in this
// process. Prints its table to out; true when all meet their targets (2x,
// 3x, 2x).
bool runCheckBench(QTextStream &out, int repeat);
