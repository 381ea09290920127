#include "drawings/nameorder.h"

#include "drawings/casefold.h"

#include <QCollatorSortKey>
#include <QLocale>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

// The positions of names in ascending order, given how two positions compare
// by collation (negative, zero, positive); names that collate equal are kept
// in one fixed order.
template <typename Collate>
std::vector<qsizetype> sortedPositions(const QStringList &names, Collate collate)
{
    std::vector<qsizetype> order(names.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int byCollation = collate(a, b);
        return byCollation != 0 ? byCollation < 0 : names.at(a) < names.at(b);
    });
    return order;
}

// Appends the UTF-8 bytes of text folded as QString::toCaseFolded does,
// without a folded copy and a byte array per name.
void appendFoldedUtf8(QByteArray &bytes, const QString &text)
{
    if (holdsSurrogates(text)) {
        bytes += text.toCaseFolded().toUtf8();
        return;
    }
    for (const QChar c : text) {
        const char16_t u = foldedChar(c).unicode();
        if (u < 0x80) {
            bytes += char(u);
        } else if (u < 0x800) {
            bytes += char(0xC0 | (u >> 6));
            bytes += char(0x80 | (u & 0x3F));
        } else {
            bytes += char(0xE0 | (u >> 12));
            bytes += char(0x80 | ((u >> 6) & 0x3F));
            bytes += char(0x80 | (u & 0x3F));
        }
    }
}

// In the C locale Qt's collation key of a text is its UTF-8 bytes, compared
// byte by byte. Kept in one block with the first sixteen bytes beside each
// position (names in one folder often share a long start), most comparisons
// of a large list are settled without reaching into memory scattered over
// the heap: several times faster on folders of many thousand names, in
// exactly the same order.
std::vector<qsizetype> codePointOrder(const QStringList &names)
{
    QByteArray bytes;
    qsizetype characters = 0;
    for (const QString &name : names)
        characters += name.size();
    bytes.reserve(characters + characters / 4);
    std::vector<qsizetype> offsets;
    offsets.reserve(names.size() + 1);
    for (const QString &name : names) {
        offsets.push_back(bytes.size());
        appendFoldedUtf8(bytes, name);
    }
    offsets.push_back(bytes.size());
    const char *data = bytes.constData();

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
    };
    std::vector<Key> keys;
    keys.reserve(names.size());
    for (size_t i = 0; i + 1 < offsets.size(); ++i) {
        const qsizetype offset = offsets[i] + shared;
        const qsizetype size = offsets[i + 1] - offset;
        char head[16] = {};
        std::memcpy(head, data + offset, size_t(std::min<qsizetype>(16, size)));
        keys.push_back({{qFromBigEndian<quint64>(head), qFromBigEndian<quint64>(head + 8)}, offset, size});
    }
    return sortedPositions(names, [&](qsizetype a, qsizetype b) {
        const Key &x = keys[a];
        const Key &y = keys[b];
        for (int i = 0; i < 2; ++i) {
            if (x.head[i] != y.head[i])
                return x.head[i] < y.head[i] ? -1 : 1;
        }
        const int byBytes = std::memcmp(data + x.offset, data + y.offset, size_t(std::min(x.size, y.size)));
        if (byBytes != 0)
            return byBytes;
        return x.size == y.size ? 0 : (x.size < y.size ? -1 : 1);
    });
}

// Code-point order of two texts, case folded as appendFoldedUtf8 folds them:
// the order of their C-locale keys. Comparing UTF-16 units would put
// characters beyond the BMP before U+E000..U+FFFF (fullwidth letters, for
// one) while the keys put them after.
int foldedCodePointCompare(const QString &a, const QString &b)
{
    if (holdsSurrogates(a) || holdsSurrogates(b)) {
        const QList<uint> x = a.toCaseFolded().toUcs4();
        const QList<uint> y = b.toCaseFolded().toUcs4();
        const auto [i, j] = std::mismatch(x.cbegin(), x.cend(), y.cbegin(), y.cend());
        if (i != x.cend() && j != y.cend())
            return *i < *j ? -1 : 1;
        return i == x.cend() ? (j == y.cend() ? 0 : -1) : 1;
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
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

// Names are folded before collating: in the C locale Qt's sort keys ignore
// the collator's case setting. In the C locale the comparison is the keys'
// own byte order, written out; elsewhere the collation library guarantees
// that comparing two texts and comparing their keys agree.
int NameOrder::compare(const QString &a, const QString &b) const
{
    const int byCollation = isCLocale() ? foldedCodePointCompare(a, b)
                                        : m_collator.compare(a.toCaseFolded(), b.toCaseFolded());
    if (byCollation != 0)
        return byCollation;
    return a == b ? 0 : (a < b ? -1 : 1);
}

bool NameOrder::isCLocale() const
{
    return m_collator.locale().language() == QLocale::C;
}

void NameOrder::sort(QStringList &names) const
{
    std::vector<qsizetype> order;
    if (isCLocale()) {
        order = codePointOrder(names);
    } else {
        // One collation key per name, computed once, rather than a full
        // collation at each of the n log n comparisons.
        std::vector<QCollatorSortKey> keys;
        keys.reserve(names.size());
        for (const QString &name : std::as_const(names))
            keys.push_back(m_collator.sortKey(name.toCaseFolded()));
        order = sortedPositions(names, [&keys](qsizetype a, qsizetype b) { return keys[a].compare(keys[b]); });
    }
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
