#pragma once

#include <QString>

// Whether unit is a C0 control character (U+0000 to U+001F) or DEL: what a
// terminal, or a CAD application's command line reading a script, takes as a
// key or the start of an escape sequence rather than as part of a name.
constexpr bool isControlCharacter(char16_t unit)
{
    return unit < 0x20 || unit == 0x7F;
}

// text with every control character written as an escape: "\r", "\n", "\t",
// else "\x" and two hex digits (C1 controls, U+0080 to U+009F, too, which
// some terminals obey as well). A message that names a file goes through
// here before anyone sees it, so a hostile name can neither break the
// message's line nor steer the terminal that shows it.
QString visibleText(const QString &text);
