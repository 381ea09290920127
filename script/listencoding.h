#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

// An encoding other than UTF-8 that a drawing list may come in: lists made
// on Windows by Notepad before 2019 and by older programs are in Windows'
// ANSI code page, Windows-1250 on a Czech PC. ListReader falls back to it
// for a list that is not UTF-8.
struct ListEncoding
{
    // As the user is told: "Windows-1250".
    QString name;
    // The text of one line's bytes; nothing when the converter refuses them.
    // Bytes the code page leaves undefined may come out as C1 controls
    // (U+0080 to U+009F) instead, as ICU and Windows map them: the caller
    // takes those for no character either.
    std::function<std::optional<QString>(QByteArrayView bytes)> decode;
};

// The encoding a list that is not UTF-8 is read in here, or nothing: on
// Windows the ANSI code page, as the system's own programs read such text
// (nothing where that is UTF-8); elsewhere the locale's choice
// (localeListEncoding) for the first of LC_ALL, LC_CTYPE and LANG that is
// set and not empty, the variable that decides the locale's encoding.
std::optional<ListEncoding> systemListEncoding();

#ifdef Q_OS_WIN
// The console's (OEM) code page, "CP852" on a Czech PC: what cmd.exe's
// "dir /b /s > seznam.txt" writes its names in. Nothing where it is the
// ANSI code page or UTF-8.
std::optional<ListEncoding> oemListEncoding();
#else
// Windows-1250 when the locale named localeName ("cs_CZ.UTF-8", "cs") is
// Czech, for lists brought over from Czech Windows; nothing for another
// locale, as nothing tells which code page its lists would come in.
std::optional<ListEncoding> localeListEncoding(QByteArrayView localeName);
#endif
