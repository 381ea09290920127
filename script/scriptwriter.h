#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QIODevice;

// Why an entry can't go into a script, as data: each user interface words
// it its own way. A CR, LF or double quote would end the quoted path and let
// a file name inject commands into the CAD application, which also takes
// other control characters (TAB, ESC, Ctrl+Z) as keys; a path that the
// script's encoding can't hold would be written altered and name another
// file or none. The script is in the encoding of file names: the file
// system's bytes on Linux, the ANSI code page on Windows (where a name in
// another script, "日本.dwg" under Windows-1250, would become "??.dwg").
// Either way nothing is written.
struct ScriptRefusal
{
    enum class Reason {
        // A control character or a double quote.
        BreaksTheCommand,
        // Characters the script's encoding can't hold unchanged.
        NotInEncoding,
    };

    // The entry's row in the list given.
    qsizetype row = -1;
    QString path;
    Reason reason = Reason::BreaksTheCommand;
};

// The first entry that can't be written, or nothing when every entry can.
// A long list is looked at in slices of at least RefusalSliceEntries
// entries, each on a thread of its own (as many as there are cores, at most
// eight); the result is the first of scriptRefusalsPlain's.
std::optional<ScriptRefusal> firstScriptRefusal(const QStringList &entries);
// Every entry that can't be written, in the list's order; in slices as
// firstScriptRefusal, giving what scriptRefusalsPlain gives.
QList<ScriptRefusal> scriptRefusals(const QStringList &entries);
// The plain path: one entry after another on the caller's thread. What a
// refusal is.
QList<ScriptRefusal> scriptRefusalsPlain(const QStringList &entries);

// A slice shorter than this isn't worth a thread of its own.
constexpr qsizetype RefusalSliceEntries = 16 * 1024;

// Writes the whole script for entries (which must pass firstScriptRefusal) to
// device, in large chunks rather than a write per line. False as soon as the
// device refuses a write; what reached it before stays.
bool writeScript(const QStringList &entries, QIODevice *device);

// The lines of a drawing's block between its "_open" and its "_close", in
// the bytes and CR LF line ends writeScript gives them: the script of one
// drawing for a CAD console that opens the drawing itself and knows no
// _open or _close.
QByteArray drawingScript();
