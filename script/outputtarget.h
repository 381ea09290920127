#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A file the user names to write (a script, a table) that is no place for
// one: a drawing, most often named by a forgotten script name
// ("-o vykresy/*.dwg" takes the first drawing for the output). Nothing is
// written then.
struct OutputRefusal
{
    enum class Reason {
        // One of the drawings the output is written for, by its text.
        ListedDrawing,
        // A file that begins with a DWG version tag: a drawing, listed or not.
        DrawingFile,
    };

    Reason reason = Reason::ListedDrawing;
    // The drawing's row in the list given for ListedDrawing, else -1.
    qsizetype row = -1;
};

// Why target, a file to be written for drawings, must not be written, or
// nothing. target and drawings are compared as absolute, cleaned texts (in
// any letter case on Windows); an existing regular file at target (through
// links) is read for its first six bytes, without waiting on anything.
std::optional<OutputRefusal> outputRefusal(const QString &target, const QStringList &drawings);
