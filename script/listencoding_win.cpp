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
