#include "script/listencoding.h"

#include <QByteArray>

#include <cstdlib>
#include <memory>

#include <unicode/ucnv.h>

namespace {

struct ConverterClose
{
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};

} // namespace

std::optional<ListEncoding> localeListEncoding(QByteArrayView localeName)
{
    // The language comes first, then the territory, the codeset or a
    // modifier: "cs", "cs_CZ", "cs_CZ.UTF-8", "cs@euro"; "csb" is another
    // language.
    const bool czech = localeName.startsWith("cs")
        && (localeName.size() == 2 || QByteArrayView("_.@").contains(localeName.at(2)));
    if (!czech)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::shared_ptr<UConverter> converter(ucnv_open("windows-1250", &status), ConverterClose());
    if (U_FAILURE(status))
        return std::nullopt;
    // A byte without a character stops the conversion instead of becoming
    // U+FFFD, so that the line is refused rather than read altered.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    return ListEncoding{QStringLiteral("Windows-1250"), [converter](QByteArrayView bytes) -> std::optional<QString> {
                            // A single-byte code page: one UTF-16 unit a byte.
                            QString text(bytes.size(), Qt::Uninitialized);
                            UErrorCode error = U_ZERO_ERROR;
                            const int32_t length = ucnv_toUChars(
                                converter.get(), reinterpret_cast<UChar *>(text.data()), int32_t(text.size()),
                                bytes.data(), int32_t(bytes.size()), &error);
                            if (U_FAILURE(error))
                                return std::nullopt;
                            text.truncate(length);
                            return text;
                        }};
}

std::optional<ListEncoding> systemListEncoding()
{
    for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char *value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return localeListEncoding(value);
    }
    return std::nullopt;
}
