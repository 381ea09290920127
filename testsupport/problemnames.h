#pragma once

#include "drawings/drawingcheck.h"

#include <QString>

// A short English name of each kind of finding ("missing", "in use", ...),
// for tests that compare findings as text.
QString nameOf(DrawingCheck::Problem problem);
