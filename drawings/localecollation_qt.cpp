#include "drawings/localecollation.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <numeric>

struct LocaleCollation::Collator
{
    QCollator collator;
};

LocaleCollation::LocaleCollation(const QLocale &locale)
    : m_collator(std::make_unique<Collator>(Collator{QCollator(locale)}))
{
    m_collator->collator.setCaseSensitivity(Qt::CaseInsensitive);
}

LocaleCollation::~LocaleCollation() = default;

int LocaleCollation::compare(QStringView a, QStringView b) const
{
    return m_collator->collator.compare(a.toString().toCaseFolded(), b.toString().toCaseFolded());
}

std::vector<qsizetype> LocaleCollation::order(const QStringList &texts) const
{
    // One key per text, computed once, rather than a full collation at each
    // of the n log n comparisons.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(texts.size()));
    for (const QString &text : texts)
        keys.push_back(m_collator->collator.sortKey(text.toCaseFolded()));
    std::vector<qsizetype> order(size_t(texts.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int collated = keys[a].compare(keys[b]);
        return collated != 0 ? collated < 0 : texts.at(a) < texts.at(b);
    });
    return order;
}
