#pragma once

#include <QString>

// The CAD release the user runs the script in, as last chosen in the check's
// dialog, kept from one run of the program to the next in the user's
// settings. The check then finds the drawings saved by newer releases.

// The release kept, by the name the user chose ("2021", which opens what
// 2018 wrote: DwgVersion::ofRelease); empty when none was chosen, or when
// what is kept names no release (changed by hand).
QString savedCadRelease();
// Keeps the release of that name; empty forgets it.
void saveCadRelease(const QString &name);
