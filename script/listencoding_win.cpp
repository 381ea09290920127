#include "script/listencoding.h"

#include <QStringDecoder>

#include <windows.h>

std::optional<ListEncoding> systemListEncoding()
{
    const UINT codePage = ::GetACP();
    // Where Windows is set to use UTF-8 for its programs, there is no other
    // encoding to try.
    if (codePage == CP_UTF8)
        return std::nullopt;
    return ListEncoding{QStringLiteral("Windows-%1").arg(codePage), [](QByteArrayView bytes) -> std::optional<QString> {
                            // Qt's system converter is the ANSI code page on Windows.
                            QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::Stateless);
                            QString text = decoder(bytes);
                            if (decoder.hasError())
                                return std::nullopt;
                            return text;
                        }};
}

std::optional<ListEncoding> oemListEncoding()
{
    const UINT codePage = ::GetOEMCP();
    if (codePage == CP_UTF8 || codePage == ::GetACP())
        return std::nullopt;
    return ListEncoding{QStringLiteral("CP%1").arg(codePage), [codePage](QByteArrayView bytes) -> std::optional<QString> {
                            const int length = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                                                     int(bytes.size()), nullptr, 0);
                            if (length <= 0)
                                return bytes.isEmpty() ? std::optional<QString>(QString()) : std::nullopt;
                            QString text(length, Qt::Uninitialized);
                            ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()),
                                                  reinterpret_cast<wchar_t *>(text.data()), length);
                            return text;
                        }};
}
