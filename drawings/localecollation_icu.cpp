#include "drawings/localecollation.h"

#include "drawings/casefold.h"
#include "drawings/parallelsort.h"
#include "drawings/sharedstart.h"
#include "drawings/slices.h"

#include <QtEndian>

#include <unicode/ucol.h>
#include <unicode/uiter.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

struct CloseCollator
{
    void operator()(UCollator *collator) const { ucol_close(collator); }
};
using OwnedCollator = std::unique_ptr<UCollator, CloseCollator>;

// ICU's collator for locale, set up as Qt sets up a case-insensitive
// QCollator, so that the order is exactly the one QCollator gives.
OwnedCollator openCollator(const QByteArray &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    OwnedCollator collator(ucol_open(locale.constData(), &status));
    ucol_setAttribute(collator.get(), UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator.get(), UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(collator.get(), UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator.get(), UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    // An unknown locale gets the root collation, which is no failure; with
    // ICU's data linked in, failing is running out of memory.
    if (U_FAILURE(status))
        throw std::bad_alloc();
    return collator;
}

const UChar *utf16(QStringView text)
{
    return reinterpret_cast<const UChar *>(text.utf16());
}

int32_t length(QStringView text)
{
    return int32_t(text.size());
}

// The first bytes of a sort key, zero beyond its end, as two big-endian
// words, so that comparing heads compares those bytes.
struct Head
{
    quint64 high = 0;
    quint64 low = 0;

    friend bool operator<(const Head &a, const Head &b)
    {
        return a.high != b.high ? a.high < b.high : a.low < b.low;
    }
    friend bool operator==(const Head &a, const Head &b) { return a.high == b.high && a.low == b.low; }
};

constexpr int32_t HeadBytes = 16;
// A start of this many UTF-16 units fills about a head.
constexpr qsizetype HeadUnits = 12;

// ICU makes the start of a sort key for the cost of the characters it needs
// rather than of the whole text. False if ICU failed.
bool makeHead(const UCollator *collator, QStringView folded, Head &head)
{
    UCharIterator characters;
    uiter_setString(&characters, utf16(folded), length(folded));
    uint32_t state[2] = {0, 0};
    uchar bytes[HeadBytes] = {};
    UErrorCode status = U_ZERO_ERROR;
    ucol_nextSortKeyPart(collator, &characters, state, bytes, HeadBytes, &status);
    head = {qFromBigEndian<quint64>(bytes), qFromBigEndian<quint64>(bytes + 8)};
    return U_SUCCESS(status);
}

// Appends the whole sort key of folded to keys; nothing if ICU failed.
void appendSortKey(const UCollator *collator, QStringView folded, std::vector<uint8_t> &keys)
{
    const size_t at = keys.size();
    size_t room = 32 + 4 * size_t(folded.size());
    for (;;) {
        keys.resize(at + room);
        const int32_t size = ucol_getSortKey(collator, utf16(folded), length(folded), keys.data() + at,
                                             int32_t(room));
        if (size <= 0) {
            keys.resize(at);
            return;
        }
        if (size_t(size) <= room) {
            keys.resize(at + size_t(size));
            return;
        }
        room = size_t(size);
    }
}

// Runs work(collator, slice, first, last) over [0, count) cut into slices
// (inSlices): the first slice with collator, each other one with a collator
// of its own, as ICU's collators are not to be shared between threads. True
// if work was true for every slice.
template <typename Work>
bool inCollatorSlices(const UCollator *collator, const QByteArray &locale, qsizetype slices, qsizetype count,
                      Work work)
{
    // Opened here, so that a failure throws on the caller's thread.
    std::vector<OwnedCollator> own;
    for (qsizetype slice = 1; slice < slices; ++slice)
        own.push_back(openCollator(locale));
    std::vector<char> succeeded(size_t(slices), false);
    inSlices(count, slices, [&](qsizetype slice, qsizetype first, qsizetype last) {
        const UCollator *sliceCollator = slice == 0 ? collator : own[size_t(slice - 1)].get();
        succeeded[size_t(slice)] = work(sliceCollator, unsigned(slice), first, last);
    });
    return std::all_of(succeeded.cbegin(), succeeded.cend(), [](char s) { return s != 0; });
}

} // namespace

struct LocaleCollation::Collator
{
    QByteArray locale;
    OwnedCollator handle;
};

LocaleCollation::LocaleCollation(const QLocale &locale)
    : m_collator(std::make_unique<Collator>())
{
    // The locale's name as Qt gives it to ICU.
    m_collator->locale = locale.bcp47Name().replace(u'-', u'_').toLatin1();
    m_collator->handle = openCollator(m_collator->locale);
}

LocaleCollation::~LocaleCollation() = default;

int LocaleCollation::compare(QStringView a, QStringView b) const
{
    QString foldedA;
    QString foldedB;
    const QStringView x = foldInto(a, foldedA);
    const QStringView y = foldInto(b, foldedB);
    return ucol_strcoll(m_collator->handle.get(), utf16(x), length(x), utf16(y), length(y));
}

std::vector<qsizetype> LocaleCollation::order(const QStringList &texts) const
{
    const qsizetype count = texts.size();
    const auto forSlices = [this](qsizetype items, auto work) {
        return inCollatorSlices(m_collator->handle.get(), m_collator->locale,
                                sliceCount(items, LocaleCollation::TextsPerThread), items, work);
    };

    // Names in one folder mostly differ within their first characters, which
    // the head of their sort keys settles. Ordered by heads first, only names
    // whose heads tie need whole keys: a fraction of the cost of a whole key
    // for every name, in exactly the order whole keys give. Texts that all
    // start alike (paths in one folder) would all tie: they go to whole keys
    // at once. Each head is kept beside its text's position, so the sort
    // moves one block rather than reaching into a second.
    struct Headed
    {
        Head head;
        qsizetype position;
    };
    std::vector<Headed> headed(static_cast<size_t>(count));
    const bool headsMade = sharedStart(texts) < HeadUnits
        && forSlices(count, [&](const UCollator *collator, unsigned, qsizetype first, qsizetype last) {
               QString buffer;
               for (qsizetype i = first; i < last; ++i) {
                   headed[size_t(i)].position = i;
                   if (!makeHead(collator, foldInto(texts.at(i), buffer), headed[size_t(i)].head))
                       return false;
               }
               return true;
           });
    if (!headsMade) {
        for (qsizetype i = 0; i < count; ++i)
            headed[size_t(i)] = {Head(), i};
    }
    parallelSort(headed.begin(), headed.end(), [](const Headed &a, const Headed &b) { return a.head < b.head; });
    std::vector<qsizetype> order(static_cast<size_t>(count));
    std::transform(headed.cbegin(), headed.cend(), order.begin(), [](const Headed &h) { return h.position; });

    // Runs of tied heads: where each starts in order, and its texts, one run
    // after the other, in tied.
    struct Run
    {
        qsizetype at;
        qsizetype first;
        qsizetype last;
    };
    std::vector<Run> runs;
    std::vector<qsizetype> tied;
    for (qsizetype first = 0; first < count;) {
        qsizetype last = first + 1;
        while (last < count && headed[size_t(last)].head == headed[size_t(first)].head)
            ++last;
        if (last - first > 1) {
            runs.push_back({first, qsizetype(tied.size()), qsizetype(tied.size()) + last - first});
            tied.insert(tied.end(), order.begin() + first, order.begin() + last);
        }
        first = last;
    }

    // Whole keys for the tied texts, each slice's in a block of its own.
    struct Keyed
    {
        qsizetype position;
        unsigned block;
        size_t offset;
        size_t size; // 0: ICU made no key, compare() decides
    };
    std::vector<Keyed> keyed(tied.size());
    std::vector<std::vector<uint8_t>> blocks(size_t(sliceCount(qsizetype(tied.size()), TextsPerThread)));
    forSlices(qsizetype(tied.size()), [&](const UCollator *collator, unsigned slice, qsizetype first, qsizetype last) {
        QString buffer;
        std::vector<uint8_t> &block = blocks[slice];
        for (qsizetype i = first; i < last; ++i) {
            const size_t offset = block.size();
            appendSortKey(collator, foldInto(texts.at(tied[size_t(i)]), buffer), block);
            keyed[size_t(i)] = {tied[size_t(i)], slice, offset, block.size() - offset};
        }
        return true;
    });
    const auto byCollation = [&](const Keyed &a, const Keyed &b) {
        if (a.size == 0 || b.size == 0)
            return compare(texts.at(a.position), texts.at(b.position));
        const int byBytes = std::memcmp(blocks[a.block].data() + a.offset, blocks[b.block].data() + b.offset,
                                        std::min(a.size, b.size));
        if (byBytes != 0)
            return byBytes;
        return a.size == b.size ? 0 : (a.size < b.size ? -1 : 1);
    };
    for (const Run &run : runs) {
        const auto first = keyed.begin() + run.first;
        const auto last = keyed.begin() + run.last;
        std::sort(first, last, [&](const Keyed &a, const Keyed &b) {
            const int collated = byCollation(a, b);
            return collated != 0 ? collated < 0 : texts.at(a.position) < texts.at(b.position);
        });
        std::transform(first, last, order.begin() + run.at, [](const Keyed &k) { return k.position; });
    }
    return order;
}
