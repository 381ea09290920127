#include "drawings/wildcard.h"

#include "drawings/casefold.h"

namespace {

QString caseFolded(QStringView text)
{
    return text.toString().toCaseFolded();
}

// Whether text, folded character by character, equals pattern, where '?'
// takes any one character.
template <typename Fold>
bool equalsFolded(QStringView pattern, QStringView text, Fold fold)
{
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != u'?' && pattern[i] != fold(text[i]))
            return false;
    }
    return true;
}

// Iterative match with one back-tracking point per '*': linear in practice,
// never exponential on patterns like "*a*a*a*b". fold gives the name's
// character at an index in the folded form the pattern is in.
template <typename Fold>
bool matchFolded(QStringView pattern, QStringView name, Fold fold)
{
    // What follows the last '*' can only match the end of the name. Checked
    // first, it settles a pattern like "*.dwg" in a few comparisons, where
    // the back-tracking would try every position of the name.
    // Found from the end by hand: most patterns end in a short tail, and this
    // runs for every entry of a folder.
    qsizetype lastStar = pattern.size() - 1;
    while (lastStar >= 0 && pattern[lastStar] != u'*')
        --lastStar;
    if (lastStar >= 0) {
        const QStringView tail = pattern.sliced(lastStar + 1);
        if (tail.size() > name.size() || !equalsFolded(tail, name.last(tail.size()), fold))
            return false;
        pattern = pattern.first(lastStar + 1);
        name = name.first(name.size() - tail.size());
        if (pattern.size() == 1)
            return true;
    }
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype starAt = -1;
    qsizetype resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == fold(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            resumeAt = n;
        } else if (starAt >= 0) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

template <typename Fold>
bool matchName(QStringView pattern, QStringView name, Fold fold)
{
    if (matchFolded(pattern, name, fold))
        return true;
    // "name.*" also takes a name without any dot, so "*.*" lists every file.
    if (pattern.endsWith(u".*") && !name.contains(u'.'))
        return matchFolded(pattern.chopped(2), name, fold);
    return false;
}

} // namespace

Wildcard::Wildcard(const QString &pattern)
    : m_folded(caseFolded(pattern))
    , m_foldedHoldsSurrogates(holdsSurrogates(m_folded))
    , m_endingOnly(m_folded.startsWith(u'*') && m_folded.size() > 1 && !m_folded.endsWith(QStringView(u".*"))
                   && !QStringView(m_folded).sliced(1).contains(u'*') && !m_folded.contains(u'?'))
{
}

bool Wildcard::matches(QStringView name) const
{
    // Folding each unit as it is compared equals folding the whole name,
    // without a copy per name (a folder scan matches every entry). Only a
    // surrogate pair folds differently unit by unit, and it folds to another
    // pair, so it can only ever match a pattern's own surrogates: names are
    // searched for them only when the pattern has some.
    if (m_foldedHoldsSurrogates && holdsSurrogates(name))
        return matchName(m_folded, caseFolded(name), [](QChar c) { return c; });
    // "*.dwg" and its like, asked of every entry of a folder: only the end
    // of the name counts.
    if (m_endingOnly) {
        const QStringView ending = QStringView(m_folded).sliced(1);
        return ending.size() <= name.size() && equalsFolded(ending, name.last(ending.size()), foldedChar);
    }
    return matchName(m_folded, name, foldedChar);
}
