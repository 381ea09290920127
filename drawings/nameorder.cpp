#include "drawings/nameorder.h"

#include "drawings/casefold.h"
#include "drawings/localecollation.h"
#include "drawings/parallelsort.h"
#include "drawings/prefetchahead.h"
#include "drawings/sharedstart.h"

#include <QLocale>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>


namespace {

// Appends the UTF-8 bytes of unit, folded, to out; returns the end.
char *appendFoldedUtf8(char *out, QChar unit)
{
    const char16_t u = foldedChar(unit).unicode();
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
    return out;
}

// The shared start of names up to its first surrogate: no key can be told
// apart by it, and its UTF-8 is the same in every key.
qsizetype sharedKeyStart(const QStringList &names)
{
    const qsizetype shared = sharedStart(names);
    if (shared == 0)
        return 0;
    const QStringView start = QStringView(names.first()).first(shared);
    return std::find_if(start.cbegin(), start.cend(), [](QChar c) { return c.isSurrogate(); }) - start.cbegin();
}

constexpr qsizetype HeadBytes = 16;

// The first HeadBytes bytes of text's C-locale key after the shared start
// (of sharedBytes bytes, sharedUnits units), zero beyond the key's end, as
// two big-endian words: comparing heads compares those bytes.
std::array<quint64, 2> keyHead(const QString &text, qsizetype sharedUnits, qsizetype sharedBytes)
{
    // Room for a character that starts in the last byte of the head.
    char bytes[HeadBytes + 3] = {};
    if (holdsSurrogates(text)) {
        // Folded whole, as a pair folds as one code point.
        const QByteArray key = text.toCaseFolded().toUtf8();
        const qsizetype size = std::min<qsizetype>(HeadBytes, key.size() - sharedBytes);
        std::memcpy(bytes, key.constData() + sharedBytes, size_t(std::max<qsizetype>(size, 0)));
    } else {
        char *out = bytes;
        for (qsizetype i = sharedUnits; i < text.size() && out < bytes + HeadBytes; ++i)
            out = appendFoldedUtf8(out, text.at(i));
    }
    return {qFromBigEndian<quint64>(bytes), qFromBigEndian<quint64>(bytes + 8)};
}

int foldedCodePointCompare(const QString &a, const QString &b);

// In the C locale Qt's collation key of a text is its folded UTF-8 bytes,
// compared byte by byte. Only the first bytes of each key after the start
// all names share are made, kept beside each position in one block: most
// comparisons of a large list are settled there without reaching into the
// names scattered over the heap, and no key is written out whole (for a
// folder of a million names that would be some 60 MB of fresh memory).
// Names whose heads tie are compared in full, in the keys' order.
std::vector<qsizetype> codePointOrder(const QStringList &names)
{
    const qsizetype sharedUnits = sharedKeyStart(names);
    qsizetype sharedBytes = 0;
    if (!names.isEmpty()) {
        char buffer[3];
        for (qsizetype i = 0; i < sharedUnits; ++i)
            sharedBytes += appendFoldedUtf8(buffer, names.first().at(i)) - buffer;
    }
    struct Key
    {
        std::array<quint64, 2> head;
        qsizetype position;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        prefetchAhead(names, i);
        keys.push_back({keyHead(names.at(i), sharedUnits, sharedBytes), i});
    }
    parallelSort(keys.begin(), keys.end(), [&names](const Key &x, const Key &y) {
        if (x.head[0] != y.head[0])
            return x.head[0] < y.head[0];
        if (x.head[1] != y.head[1])
            return x.head[1] < y.head[1];
        const QString &a = names.at(x.position);
        const QString &b = names.at(y.position);
        const int collated = foldedCodePointCompare(a, b);
        return collated != 0 ? collated < 0 : a < b;
    });
    std::vector<qsizetype> order(keys.size());
    std::transform(keys.cbegin(), keys.cend(), order.begin(), [](const Key &key) { return key.position; });
    return order;
}

// Code-point order of two texts, case folded unit by unit (foldedChar):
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

void NameOrder::sortPlain(QStringList &names) const
{
    std::stable_sort(names.begin(), names.end(),
                     [this](const QString &a, const QString &b) { return lessThan(a, b); });
}
