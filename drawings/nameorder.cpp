#include "drawings/nameorder.h"

#include <QCollatorSortKey>

#include <algorithm>
#include <numeric>
#include <vector>

NameOrder::NameOrder()
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

// Names are folded before collating: in the C locale Qt's sort keys ignore
// the collator's case setting, and keys and comparisons must agree.
bool NameOrder::lessThan(const QString &a, const QString &b) const
{
    const int order = m_collator.compare(a.toCaseFolded(), b.toCaseFolded());
    return order != 0 ? order < 0 : a < b;
}

void NameOrder::sort(QStringList &names) const
{
    std::vector<QCollatorSortKey> keys;
    keys.reserve(names.size());
    for (const QString &name : std::as_const(names))
        keys.push_back(m_collator.sortKey(name.toCaseFolded()));
    std::vector<qsizetype> order(names.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int byKey = keys[a].compare(keys[b]);
        return byKey != 0 ? byKey < 0 : names.at(a) < names.at(b);
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const qsizetype i : order)
        sorted.append(std::move(names[i]));
    names = std::move(sorted);
}

QStringList NameOrder::sorted(QStringList names) const
{
    sort(names);
    return names;
}
