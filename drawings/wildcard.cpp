#include "drawings/wildcard.h"

namespace {

QString caseFolded(QStringView text)
{
    return text.toString().toCaseFolded();
}

// Iterative match with one back-tracking point per '*': linear in practice,
// never exponential on patterns like "*a*a*a*b".
bool matchFolded(QStringView pattern, QStringView name)
{
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype starAt = -1;
    qsizetype resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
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

} // namespace

Wildcard::Wildcard(const QString &pattern)
    : m_pattern(pattern)
    , m_folded(caseFolded(pattern))
{
}

bool Wildcard::matches(QStringView name) const
{
    const QString folded = caseFolded(name);
    if (matchFolded(m_folded, folded))
        return true;
    // "name.*" also takes a name without any dot, so "*.*" lists every file.
    if (m_folded.endsWith(u".*") && !folded.contains(u'.'))
        return matchFolded(QStringView(m_folded).chopped(2), folded);
    return false;
}
