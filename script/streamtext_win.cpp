#include "script/streamtext.h"

#include <algorithm>
#include <cerrno>

#include <io.h>
#include <windows.h>

namespace {

// Whether the code page holds c and gives it back as c: a best-fit mapping
// ("ř" as "r") would name another file.
bool ansiHolds(const QString &c)
{
    BOOL defaulted = FALSE;
    char bytes[8];
    const int length = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, reinterpret_cast<LPCWCH>(c.utf16()),
                                             int(c.size()), bytes, int(sizeof bytes), nullptr, &defaulted);
    return length > 0 && !defaulted;
}

QString escaped(char32_t codePoint)
{
    return codePoint > 0xFFFF ? QStringLiteral("\\U") + QString::number(codePoint, 16).rightJustified(8, u'0')
                              : QStringLiteral("\\u") + QString::number(codePoint, 16).rightJustified(4, u'0');
}

int writeConsole(HANDLE console, const QString &text)
{
    const auto *units = reinterpret_cast<const wchar_t *>(text.utf16());
    qsizetype left = text.size();
    while (left > 0) {
        // Consoles take a bounded amount per call.
        const DWORD chunk = DWORD(std::min<qsizetype>(left, 8192));
        DWORD written = 0;
        if (!::WriteConsoleW(console, units, chunk, &written, nullptr) || written == 0)
            return EIO;
        units += written;
        left -= written;
    }
    return 0;
}

} // namespace

QByteArray streamBytes(const QString &text)
{
    QString held;
    held.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size()
                && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QString c = text.mid(i, length);
        if (c.at(0).unicode() < 0x80 || ansiHolds(c))
            held += c;
        else
            held += escaped(length == 2 ? QChar::surrogateToUcs4(c.at(0), c.at(1)) : c.at(0).unicode());
        i += length;
    }
    return held.toLocal8Bit();
}

int writeStreamText(const QString &text, std::FILE *stream)
{
    errno = 0;
    if (std::fflush(stream) != 0)
        return errno != 0 ? errno : EIO;
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode))
        return writeConsole(handle, text);
    const QByteArray bytes = streamBytes(text);
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) != size_t(bytes.size())
        || std::fflush(stream) != 0)
        return errno != 0 ? errno : EIO;
    return 0;
}
