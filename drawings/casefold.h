#pragma once

#include <QChar>
#include <QString>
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

// text folded as QString::toCaseFolded folds it, written into buffer, whose
// memory serves one text after another: folding a list of names allocates
// once, not once per name. The view is valid until buffer changes.
inline QStringView foldInto(QStringView text, QString &buffer)
{
    if (holdsSurrogates(text)) {
        buffer = text.toString().toCaseFolded();
    } else {
        buffer.resize(text.size());
        std::transform(text.cbegin(), text.cend(), buffer.begin(), foldedChar);
    }
    return buffer;
}
