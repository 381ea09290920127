#pragma once

#include <QChar>
#include <QStringView>

#include <algorithm>

// Case folding one UTF-16 unit at a time, as QString::toCaseFolded folds a
// text, for matching and sorting many names without a folded copy of each.
// ASCII, by far the most frequent in file names, skips the Unicode tables.
inline QChar foldedChar(QChar c)
{
    if (c.unicode() < 0x80)
        return c.unicode() >= u'A' && c.unicode() <= u'Z' ? QChar(c.unicode() + 0x20) : c;
    return QChar(QChar::toCaseFolded(c.unicode()));
}

// A surrogate pair folds as one code point, so a text holding one can't be
// folded unit by unit and has to be folded whole.
inline bool holdsSurrogates(QStringView text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); });
}
