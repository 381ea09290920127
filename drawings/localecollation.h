#pragma once

#include <QLocale>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

// How a locale other than C collates texts with letter case ignored: each
// text is case folded (QString::toCaseFolded) and collated as a
// case-insensitive QCollator of that locale collates it. Where Qt collates
// with ICU this is ICU's collator set up as Qt sets it up, used directly for
// what QCollator can't offer (the start of a sort key without the whole of
// it); on Windows, Windows' own sort keys for the locale; elsewhere
// QCollator itself. compare() and order() agree on every platform.
class LocaleCollation final
{
public:
    explicit LocaleCollation(const QLocale &locale);
    ~LocaleCollation();

    LocaleCollation(const LocaleCollation &) = delete;
    LocaleCollation &operator=(const LocaleCollation &) = delete;

    // Negative, zero or positive as a collates before, equal to or after b.
    int compare(QStringView a, QStringView b) const;

    // The positions of texts in ascending collation order, texts that collate
    // equal in the order of their UTF-16 code units: compare(), then
    // QString's operator<, for every pair (NameOrder::sortPlain, the plain
    // twin), at far less than a collation per comparison. With ICU, a list
    // of at least twice TextsPerThread texts has its sort keys made by
    // several cores, each thread with a collator of its own; the result is
    // the same however the list is split.
    std::vector<qsizetype> order(const QStringList &texts) const;

    // Fewer texts than this are not worth a thread of their own.
    static constexpr qsizetype TextsPerThread = 4096;

private:
    struct Collator;
    std::unique_ptr<Collator> m_collator;
};
