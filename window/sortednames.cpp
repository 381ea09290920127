#include "window/sortednames.h"

#include <QCollator>

#include <algorithm>
#include <numeric>
#include <vector>

QStringList sortedNames(const QStringList &names)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The keys are built from case-folded names: in the C locale Qt's sort
    // keys ignore the collator's case setting.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(names.size());
    for (const QString &name : names)
        keys.push_back(collator.sortKey(name.toCaseFolded()));
    // Sorting positions rather than (key, name) pairs keeps the keys in place.
    std::vector<qsizetype> order(names.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) {
        const int byKey = keys[a].compare(keys[b]);
        return byKey != 0 ? byKey < 0 : a < b;
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const qsizetype i : order)
        sorted.append(names.at(i));
    return sorted;
}
