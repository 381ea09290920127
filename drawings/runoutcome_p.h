#pragma once

#include "drawings/runoutcome.h"

#include <QStringList>

// The system's half of tracing drawings: runoutcome_posix.cpp, chosen in
// CMake; on Windows, in runoutcome.cpp itself. What is made of the looks
// stands once, in runoutcome.cpp.

// Fills the traces of entries first to last - 1 (traces at the same rows)
// with where each is, and when it was last changed; their lock files are
// left alone. Runs on several threads at once, each with rows of its own.
void lookAtDrawings(const QStringList &entries, qsizetype first, qsizetype last, DrawingTrace *traces);

// A slice of a list looked at on a local disk isn't worth a thread of its
// own below this.
constexpr qsizetype TraceSliceEntries = 2048;
