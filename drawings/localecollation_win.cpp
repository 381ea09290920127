#include "drawings/localecollation.h"

#include "drawings/casefold.h"
#include "drawings/parallelsort.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>

// Windows collates with its own sort keys (LCMapStringEx), compared byte by
// byte, for single comparisons and whole sorts alike: one rule, whatever
// CompareStringEx would say of a pair. QCollatorSortKey is no help here, as
// Qt keeps the key's bytes as UTF-16 units and compares those.
struct LocaleCollation::Collator
{
    std::wstring localeName;

    // The sort key of text, folded first as everywhere else.
    std::string key(QStringView text) const;
};

namespace {

// Letter case is settled by folding; the flag keeps any that folding leaves.
constexpr DWORD KeyFlags = LCMAP_SORTKEY | NORM_IGNORECASE;

int compareKeys(const std::string &a, const std::string &b)
{
    const int byBytes = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (byBytes != 0)
        return byBytes < 0 ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

std::string LocaleCollation::Collator::key(QStringView text) const
{
    QString buffer;
    const QStringView folded = foldInto(text, buffer);
    const auto *units = reinterpret_cast<const wchar_t *>(folded.utf16());
    const int length = int(folded.size());
    std::string bytes;
    // The key's size in bytes; an empty text has a key too.
    const int size = ::LCMapStringEx(localeName.c_str(), KeyFlags, units, length, nullptr, 0, nullptr,
                                     nullptr, 0);
    if (size <= 0)
        return bytes;
    bytes.resize(size_t(size));
    const int written = ::LCMapStringEx(localeName.c_str(), KeyFlags, units, length,
                                        reinterpret_cast<wchar_t *>(bytes.data()), size, nullptr, nullptr, 0);
    bytes.resize(size_t(std::max(written, 0)));
    return bytes;
}

LocaleCollation::LocaleCollation(const QLocale &locale)
    : m_collator(std::make_unique<Collator>())
{
    m_collator->localeName = locale.bcp47Name().toStdWString();
}

LocaleCollation::~LocaleCollation() = default;

int LocaleCollation::compare(QStringView a, QStringView b) const
{
    return compareKeys(m_collator->key(a), m_collator->key(b));
}

std::vector<qsizetype> LocaleCollation::order(const QStringList &texts) const
{
    std::vector<std::string> keys;
    keys.reserve(size_t(texts.size()));
    for (const QString &text : texts)
        keys.push_back(m_collator->key(text));
    std::vector<qsizetype> order(size_t(texts.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    parallelSort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int collated = compareKeys(keys[size_t(a)], keys[size_t(b)]);
        return collated != 0 ? collated < 0 : texts.at(a) < texts.at(b);
    });
    return order;
}
