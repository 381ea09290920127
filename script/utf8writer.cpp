#include "script/utf8writer.h"

#include <QChar>
#include <QStringEncoder>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

char *writeUtf8(QStringView text, char *out)
{
#ifdef __SSE2__
    return writeUtf8Sse2(text, out);
#else
    return writeUtf8Plain(text, out);
#endif
}

char *writeUtf8Plain(QStringView text, char *out)
{
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    return encoder.appendToBuffer(out, text);
}

#ifdef __SSE2__

namespace {

constexpr qsizetype Block = 16;

// If the Block units at units are all ASCII, writes their bytes to out and
// returns true.
bool copyAsciiBlock(const char16_t *units, char *out)
{
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + 8));
    const __m128i beyondAscii = _mm_and_si128(_mm_or_si128(low, high), _mm_set1_epi16(short(0xFF80)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(beyondAscii, _mm_setzero_si128())) != 0xFFFF)
        return false;
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(low, high));
    return true;
}

} // namespace

char *writeUtf8Sse2(QStringView text, char *out)
{
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        if (i + Block <= size && copyAsciiBlock(units + i, out)) {
            out += Block;
            i += Block;
            continue;
        }
        const char16_t u = units[i++];
        if (u < 0x80) {
            *out++ = char(u);
        } else if (u < 0x800) {
            *out++ = char(0xC0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && i < size && QChar::isLowSurrogate(units[i])) {
            const char32_t c = QChar::surrogateToUcs4(u, units[i++]);
            *out++ = char(0xF0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3F));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        } else {
            *out++ = char(0xE0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3F));
            *out++ = char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

#endif
