#pragma once

#include "drawings/dwgversion.h"

#include <QSettings>

#include <optional>

// The CAD release the user runs the script in, as last chosen in the check's
// dialog, kept from one run of the program to the next in the user's
// settings. The check then finds the drawings saved by newer releases.

// The release kept, as the newest version it opens; none when none was
// chosen, or when what is kept names no release (changed by hand).
std::optional<DwgVersion> savedCadRelease();
// Keeps release (by its name); none forgets it.
void saveCadRelease(std::optional<DwgVersion> release);

// The user's settings (tarvolin.conf): the one place that names them.
QSettings userSettings();
