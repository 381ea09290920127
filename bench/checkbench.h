#pragma once

#include <QTextStream>

// The rows for the checks before a long run: the check of 100,000 entries
// against a bare loop of the same system calls, and the collection of
// 100,000 drawings from a tree of 1,000 folders against a bare recursive
// walk, both on the same data and in this process. Prints its table to out;
// true when both meet their targets (2x and 3x).
bool runCheckBench(QTextStream &out, int repeat);
