#pragma once

#include <QString>
#include <QtGlobal>

// The system's half of saving a script in parts: scriptparts_posix.cpp or
// scriptparts_win.cpp, chosen in CMake. The rest stands once, in
// scriptparts.cpp.

// Where the file name of path starts: after its last separator.
qsizetype fileNameStart(const QString &path);

// 0, or the operating system's code of why fileName stays.
int removeScriptFile(const QString &fileName);
