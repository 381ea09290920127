#pragma once

#include "drawings/runoutcome.h"

#include <QString>

// The system's half of tracing drawings: runoutcome_posix.cpp or
// runoutcome_win.cpp, chosen in CMake. What is made of the looks stands
// once, in runoutcome.cpp.

// Fills trace with where entry is, and when it was last changed.
void lookAtDrawing(const QString &entry, DrawingTrace &trace);
