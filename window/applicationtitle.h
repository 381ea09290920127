#pragma once

#include <QString>

// The title of the error boxes: the executable's file name up to its first
// '.', first letter upper case and the rest lower case ("Tarvolin" for both
// "tarvolin" and "TARVOLIN.EXE"). No title is configured anywhere, so this is
// what users have always seen.
QString applicationTitle(const QString &executablePath);
