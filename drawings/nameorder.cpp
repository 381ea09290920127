#include "drawings/nameorder.h"

#include "drawings/casefold.h"
#include "drawings/localecollation.h"

#include <QLocale>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Writes the UTF-8 bytes of text folded as QString::toCaseFolded folds it to
// out, which has room for three bytes per UTF-16 unit; returns the end.
char *writeFoldedUtf8(char *out, const QString &text)
{
    if (holdsSurrogates(text)) {
        const QByteArray bytes = text.toCaseFolded().toUtf8();
        std::memcpy(out, bytes.constData(), size_t(bytes.size()));
        return out + bytes.size();
    }
    const QChar *units = text.constData();
    const QChar *const end = units + text.size();
    while (units != end) {
#ifdef __SSE2__
        // Sixteen ASCII characters at a time, capitals made small, as most of
        // a file name is.
        if (end - units >= 16) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + 8));
            const __m128i beyondAscii = _mm_and_si128(_mm_or_si128(low, high), _mm_set1_epi16(short(0xFF80)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(beyondAscii, _mm_setzero_si128())) == 0xFFFF) {
                const __m128i bytes = _mm_packus_epi16(low, high);
                const __m128i capital = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('A' - 1)),
                                                      _mm_cmplt_epi8(bytes, _mm_set1_epi8('Z' + 1)));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out),
                                 _mm_add_epi8(bytes, _mm_and_si128(capital, _mm_set1_epi8(0x20))));
                units += 16;
                out += 16;
                continue;
            }
        }
#endif
        // A block that isn't all ASCII, character by character.
        for (const QChar *const stop = units + std::min<qsizetype>(16, end - units); units != stop; ++units) {
            const char16_t u = foldedChar(*units).unicode();
            if (u < 0x80) {
                *out++ = char(u);
            } else if (u < 0x800) {
                *out++ = char(0xC0 | (u >> 6));
                *out++ = char(0x80 | (u & 0x3F));
            } else {
                *out++ = char(0xE0 | (u >> 12));
                *out++ = char(0x80 | ((u >> 6) & 0x3F));
                *out++ = char(0x80 | (u & 0x3F));
            }
        }
    }
    return out;
}

// In the C locale Qt's collation key of a text is its UTF-8 bytes, compared
// byte by byte. Kept in one block with the first sixteen bytes beside each
// position (names in one folder often share a long start), most comparisons
// of a large list are settled without reaching into memory scattered over
// the heap: several times faster on folders of many thousand names, in
// exactly the same order.
std::vector<qsizetype> codePointOrder(const QStringList &names)
{
    qsizetype units = 0;
    for (const QString &name : names)
        units += name.size();
    // Not zeroed: only the pages written to become resident.
    const auto bytes = std::make_unique_for_overwrite<char[]>(size_t(3 * units));
    std::vector<qsizetype> offsets;
    offsets.reserve(size_t(names.size()) + 1);
    char *end = bytes.get();
    for (const QString &name : names) {
        offsets.push_back(end - bytes.get());
        end = writeFoldedUtf8(end, name);
    }
    offsets.push_back(end - bytes.get());
    const char *data = bytes.get();

    // A start that every key shares (the folder, in a list of paths) can't
    // tell two keys apart; the heads are taken after it.
    qsizetype shared = names.isEmpty() ? 0 : offsets[1];
    for (size_t i = 1; i + 1 < offsets.size() && shared > 0; ++i) {
        const qsizetype size = std::min(shared, offsets[i + 1] - offsets[i]);
        shared = std::mismatch(data, data + size, data + offsets[i]).first - data;
    }

    struct Key
    {
        quint64 head[2];
        qsizetype offset;
        qsizetype size;
        qsizetype position;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(names.size()));
    for (size_t i = 0; i + 1 < offsets.size(); ++i) {
        const qsizetype offset = offsets[i] + shared;
        const qsizetype size = offsets[i + 1] - offset;
        char head[16] = {};
        std::memcpy(head, data + offset, size_t(std::min<qsizetype>(16, size)));
        keys.push_back({{qFromBigEndian<quint64>(head), qFromBigEndian<quint64>(head + 8)}, offset, size,
                        qsizetype(i)});
    }
    const auto byKey = [data](const Key &x, const Key &y) {
        for (int i = 0; i < 2; ++i) {
            if (x.head[i] != y.head[i])
                return x.head[i] < y.head[i] ? -1 : 1;
        }
        const int byBytes = std::memcmp(data + x.offset, data + y.offset, size_t(std::min(x.size, y.size)));
        if (byBytes != 0)
            return byBytes;
        return x.size == y.size ? 0 : (x.size < y.size ? -1 : 1);
    };
    std::sort(keys.begin(), keys.end(), [&](const Key &x, const Key &y) {
        const int collated = byKey(x, y);
        return collated != 0 ? collated < 0 : names.at(x.position) < names.at(y.position);
    });
    std::vector<qsizetype> order(keys.size());
    std::transform(keys.cbegin(), keys.cend(), order.begin(), [](const Key &key) { return key.position; });
    return order;
}

// Code-point order of two texts, case folded as writeFoldedUtf8 folds them:
// the order of their C-locale keys. Comparing UTF-16 units would put
// characters beyond the BMP before U+E000..U+FFFF (fullwidth letters, for
// one) while the keys put them after. A text with surrogates is compared by
// the keys themselves: a lone surrogate has no code point, and its key holds
// whatever UTF-8 encoding makes of it.
int foldedCodePointCompare(const QString &a, const QString &b)
{
    if (holdsSurrogates(a) || holdsSurrogates(b)) {
        const QByteArray x = a.toCaseFolded().toUtf8();
        const QByteArray y = b.toCaseFolded().toUtf8();
        return x == y ? 0 : (x < y ? -1 : 1);
    }
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = foldedChar(a.at(i)).unicode();
        const char16_t y = foldedChar(b.at(i)).unicode();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

NameOrder::NameOrder()
{
    const QLocale locale = QLocale().collation();
    if (locale.language() != QLocale::C)
        m_collation = std::make_shared<const LocaleCollation>(locale);
}

// Names are folded before collating: in the C locale Qt's sort keys ignore
// the collator's case setting, so folding is what makes case not count. In
// the C locale the comparison is the keys' own byte order, written out.
int NameOrder::compare(const QString &a, const QString &b) const
{
    const int byCollation = m_collation ? m_collation->compare(a, b) : foldedCodePointCompare(a, b);
    if (byCollation != 0)
        return byCollation;
    return a == b ? 0 : (a < b ? -1 : 1);
}

void NameOrder::sort(QStringList &names) const
{
    const std::vector<qsizetype> order = m_collation ? m_collation->order(names) : codePointOrder(names);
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
