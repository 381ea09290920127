#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QIODevice;

// Why entries can't go into a script, naming the first such entry, or nothing
// when every entry can be written. A CR, LF or double quote would end the
// quoted path and let a file name inject commands into the CAD application,
// which also takes other control characters (TAB, ESC, Ctrl+Z) as keys;
// a path that the script's encoding can't hold would be written altered and
// name another file or none. The script is in the encoding of file names:
// the file system's bytes on Linux, the ANSI code page on Windows (where a
// name in another script, "日本.dwg" under Windows-1250, would become
// "??.dwg"). Either way nothing is written.
std::optional<QString> scriptRefusal(const QStringList &entries);
// The same reason for every entry that can't be written, in the list's order.
QStringList scriptRefusals(const QStringList &entries);

// Writes the whole script for entries (which must pass scriptRefusal) to
// device, in large chunks rather than a write per line. False as soon as the
// device refuses a write; what reached it before stays.
bool writeScript(const QStringList &entries, QIODevice *device);
