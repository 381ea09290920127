#pragma once

// What drawingSizes (drawingsizes.cpp) asks of each system's half
// (drawingsizes_posix.cpp; on Windows, in drawingsizes.cpp itself); not for
// its callers.

#include <QStringList>

// Writes the sizes of entries first to last - 1 into sizes at the same rows,
// as drawingSizes promises them, and leaves the rows of the entries that
// count 0 alone (they start as 0). Runs on several threads at once, each
// with rows of its own.
void readDrawingSizes(const QStringList &entries, qsizetype first, qsizetype last, qint64 *sizes);
