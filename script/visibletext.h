#pragma once

#include <QString>

// Whether unit is a C0 control character (U+0000 to U+001F) or DEL: what a
// terminal, or a CAD application's command line reading a script, takes as a
// key or the start of an escape sequence rather than as part of a name.
constexpr bool isControlCharacter(char16_t unit)
{
    return unit < 0x20 || unit == 0x7F;
}

// Whether unit changes the direction text is shown in (U+061C, U+200E,
// U+200F, U+202A to U+202E, U+2066 to U+2069): a name holding one shows
// reversed from there on, "plan\u202Egwd.exe" as "planexe.dwg".
constexpr bool isDirectionControl(char16_t unit)
{
    return unit == 0x061C || unit == 0x200E || unit == 0x200F || (unit >= 0x202A && unit <= 0x202E)
        || (unit >= 0x2066 && unit <= 0x2069);
}

// Whether unit breaks a line where Qt shows text: U+2028 and U+2029.
constexpr bool isLineSeparator(char16_t unit)
{
    return unit == 0x2028 || unit == 0x2029;
}

// text with every control character written as an escape: "\r", "\n", "\t",
// else "\x" and two hex digits (C1 controls, U+0080 to U+009F, too, which
// some terminals obey as well), and every direction control and line
// separator as "\u" and four hex digits. A message that names a file goes through here before
// anyone sees it, so a hostile name can neither break the message's line,
// nor steer the terminal that shows it, nor show itself reversed.
QString visibleText(const QString &text);
