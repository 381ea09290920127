#pragma once

#include "script/scriptfile.h"

#include <QByteArray>

#include <functional>

// The system's half of the save: scriptfile_posix.cpp or scriptfile_win.cpp,
// chosen in CMake, holding only what calls the system. What the systems
// share stands once, in scriptfile.cpp. Each function returns 0 or the
// operating system's code of the step that failed.

// Saves what write produces under fileName with saveContent's promises.
int saveFile(const QString &fileName, const ContentWriter &write);

// Writes what write produces to the standard output, byte for byte.
int writeStandardOutput(const ContentWriter &write);

// Creates the file a save writes first, under a name that no file has yet:
// create(suffix) is called with random suffixes (six hex digits) until it
// gives anything but nameTaken, the system's code for a name that is taken;
// nameTaken itself when a hundred names in a row were.
int createUnderFreshName(const std::function<int(const QByteArray &suffix)> &create, int nameTaken);
