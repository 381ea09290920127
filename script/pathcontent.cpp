#include "script/pathcontent.h"

#include "script/visibletext.h"

#include <QChar>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

PathContent pathContent(QStringView path)
{
#ifdef __SSE2__
    return pathContentSse2(path);
#else
    return pathContentPlain(path);
#endif
}

PathContent pathContentPlain(QStringView path)
{
    PathContent content;
    for (const QChar c : path) {
        const char16_t u = c.unicode();
        content.breaksTheCommand = content.breaksTheCommand || isControlCharacter(u) || u == u'"';
        content.ascii = content.ascii && u < 0x80;
        content.surrogates = content.surrogates || QChar::isSurrogate(u);
        content.replacement = content.replacement || u == QChar::ReplacementCharacter;
    }
    return content;
}

#ifdef __SSE2__

PathContent pathContentSse2(QStringView path)
{
    const char16_t *units = path.utf16();
    const qsizetype size = path.size();
    const __m128i zero = _mm_setzero_si128();
    __m128i all = zero;
    __m128i breaks = zero;
    __m128i surrogates = zero;
    __m128i replacement = zero;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
        all = _mm_or_si128(all, u);
        // C0 controls are the units with no bit above the lowest five.
        const __m128i c0 = _mm_cmpeq_epi16(_mm_and_si128(u, _mm_set1_epi16(short(0xFFE0))), zero);
        const __m128i del = _mm_cmpeq_epi16(u, _mm_set1_epi16(0x7F));
        const __m128i quote = _mm_cmpeq_epi16(u, _mm_set1_epi16(u'"'));
        breaks = _mm_or_si128(breaks, _mm_or_si128(c0, _mm_or_si128(del, quote)));
        surrogates = _mm_or_si128(surrogates, _mm_cmpeq_epi16(_mm_and_si128(u, _mm_set1_epi16(short(0xF800))),
                                                              _mm_set1_epi16(short(0xD800))));
        replacement = _mm_or_si128(replacement, _mm_cmpeq_epi16(u, _mm_set1_epi16(short(0xFFFD))));
    }
    const auto any = [](__m128i v) { return _mm_movemask_epi8(v) != 0; };
    const PathContent rest = pathContentPlain(path.sliced(i));
    const bool ascii =
        _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(all, _mm_set1_epi16(short(0xFF80))), zero)) == 0xFFFF;
    return {any(breaks) || rest.breaksTheCommand, ascii && rest.ascii,
            any(surrogates) || rest.surrogates, any(replacement) || rest.replacement};
}

#endif
