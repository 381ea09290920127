#pragma once

#include <QStringView>

// What a path holds, as far as writing it into a script is concerned.
struct PathContent
{
    // A control character (isControlCharacter) or a double quote.
    bool breaksTheCommand = false;
    // Every unit below U+0080.
    bool ascii = true;
    // A surrogate, paired or not.
    bool surrogates = false;
    // U+FFFD, as which an undecodable file-name byte reaches us.
    bool replacement = false;

    friend bool operator==(const PathContent &, const PathContent &) = default;
};

// What path holds. Every path of a list goes through here before it is
// written, and nearly all hold nothing unusual: the whole path is read in
// one pass without an early exit. pathContentSse2 where the compiler targets
// SSE2 (every x86-64), else pathContentPlain; both give the same for every
// path.
PathContent pathContent(QStringView path);

// The plain path, one unit at a time: what each flag means.
PathContent pathContentPlain(QStringView path);

#ifdef __SSE2__
// Eight units at a time, a few instructions each; the units after the last
// whole eight as pathContentPlain reads them.
PathContent pathContentSse2(QStringView path);
#endif
