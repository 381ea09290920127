#pragma once

#include "script/scriptreader.h"

#include <QObject>
#include <QString>

#include <optional>

// Why ListReader refused a content, as data: each user interface words it
// its own way (the command line in English, the window in Czech), and no
// interface has to take another's words apart again. Every refusal names
// the line at fault; the other fields are filled only for the reasons
// that name them.
struct ListRefusal
{
    Q_GADGET

public:
    enum class Reason {
        // A NUL byte: binary data, no text.
        NulByte,
        // UTF-16 text, as an editor saves "Unicode": its NUL bytes would
        // otherwise pass for binary data. Only for the first line.
        Utf16Text,
        // A script whose lines end in CR alone, as an old Mac's editor saves
        // it: all of it one line. Only for the first line.
        CrLineEnds,
        // A line longer than ListReader::MaxLineBytes.
        LineTooLong,
        // More than ListReader::MaxDrawings drawings.
        TooManyDrawings,
        // More bytes in all than ListReader::MaxContentBytes.
        ContentTooLarge,
        // Not UTF-8, and no fallback encoding to read it in.
        NotUtf8,
        // Read in the fallback encoding: a line holds UTF-8 beyond ASCII too.
        MixedEncodings,
        // Read in the fallback encoding: a byte it has no character for.
        NoCharacterInFallback,
        NotAbsolute,
        // Not absolute because it starts with a blank, which is easy to miss.
        NotAbsoluteLeadingBlank,
        // A path the script would refuse (ScriptRefusal::Reason); path
        // names it.
        BreaksTheCommand,
        NotInEncoding,
        // A script's path whose bytes are no file name of this system.
        NotInFileNameEncoding,
        // A content that starts as a cleaning script and breaks its format:
        // scriptFault says how.
        ScriptOfAnotherShape,
    };
    Q_ENUM(Reason)

    // Where a list that is not UTF-8 was read in the fallback encoding
    // before the refusal: the refusal is then of the list's first line that
    // is not UTF-8, and line is where the fallback failed.
    struct Fallback
    {
        // The encoding's name ("Windows-1250").
        QString encoding;
        // The list's first line that is not UTF-8, counted from 1.
        qsizetype firstLine = 0;
    };

    Reason reason = Reason::NotUtf8;
    // The line at fault, counted from 1; 0 only for a script that ends too
    // early, whose fault names the line it ends after.
    qsizetype line = 0;
    // BreaksTheCommand, NotInEncoding: the path as read.
    QString path;
    // ScriptOfAnotherShape: how the script breaks the format.
    ScriptFault scriptFault;
    // Set where the list was read in the fallback encoding.
    std::optional<Fallback> fallback;
};
