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
    // QString's operator<, for every pair, at far less than a collation per
    // comparison. A long list is worked on by every core, each thread with a
    // collator of its own; the result is the same however it is split.
    std::vector<qsizetype> order(const QStringList &texts) const;

private:
    struct Collator;
    std::unique_ptr<Collator> m_collator;
};
