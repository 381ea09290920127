#pragma once

#include <QtGlobal>

// The process's peak resident memory so far, in bytes (VmHWM).
qint64 peakResidentBytes();
