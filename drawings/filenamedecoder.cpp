#include "drawings/filenamedecoder.h"

#include <QByteArrayView>
#include <QChar>

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

QStringView FileNameDecoder::decode(const char *name)
{
    const qsizetype size = qsizetype(std::strlen(name));
    // Never more UTF-16 units than bytes.
    m_buffer.resize(size);
    char16_t *const begin = reinterpret_cast<char16_t *>(m_buffer.data());
    char16_t *out = begin;
    const auto *in = reinterpret_cast<const uchar *>(name);
    const uchar *const end = in + size;
    while (in < end) {
#ifdef __SSE2__
        if (end - in >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
            if (_mm_movemask_epi8(bytes) == 0) {
                const __m128i zero = _mm_setzero_si128();
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(bytes, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(bytes, zero));
                in += 16;
                out += 16;
                continue;
            }
        }
#endif
        const uchar lead = *in;
        const qsizetype left = end - in;
        // The bounds on the second byte rule out overlong forms, surrogates
        // and code points beyond U+10FFFF, which Qt replaces.
        if (lead < 0x80) {
            *out++ = lead;
            in += 1;
        } else if (lead >= 0xC2 && lead <= 0xDF && left >= 2 && isContinuation(in[1])) {
            *out++ = char16_t((lead & 0x1F) << 6 | (in[1] & 0x3F));
            in += 2;
        } else if (lead >= 0xE0 && lead <= 0xEF && left >= 3 && isContinuation(in[1]) && isContinuation(in[2])
                   && (lead != 0xE0 || in[1] >= 0xA0) && (lead != 0xED || in[1] < 0xA0)) {
            *out++ = char16_t((lead & 0x0F) << 12 | (in[1] & 0x3F) << 6 | (in[2] & 0x3F));
            in += 3;
        } else if (lead >= 0xF0 && lead <= 0xF4 && left >= 4 && isContinuation(in[1]) && isContinuation(in[2])
                   && isContinuation(in[3]) && (lead != 0xF0 || in[1] >= 0x90) && (lead != 0xF4 || in[1] < 0x90)) {
            const char32_t c = char32_t(lead & 0x07) << 18 | char32_t(in[1] & 0x3F) << 12
                | char32_t(in[2] & 0x3F) << 6 | char32_t(in[3] & 0x3F);
            *out++ = QChar::highSurrogate(c);
            *out++ = QChar::lowSurrogate(c);
            in += 4;
        } else {
            // How many replacement characters a bad sequence becomes is
            // Qt's to say.
            m_buffer = m_decoder(QByteArrayView(name, size));
            return m_buffer;
        }
    }
    return QStringView(begin, out);
}

QStringView FileNameDecoder::decodePlain(const char *name)
{
    m_buffer = m_decoder(QByteArrayView(name));
    return m_buffer;
}
