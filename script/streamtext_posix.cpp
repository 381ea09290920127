#include "script/streamtext.h"

#include <cerrno>

QByteArray streamBytes(const QString &text)
{
    return text.toLocal8Bit();
}

int writeStreamText(const QString &text, std::FILE *stream)
{
    const QByteArray bytes = streamBytes(text);
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) != size_t(bytes.size())
        || std::fflush(stream) != 0)
        return errno != 0 ? errno : EIO;
    return 0;
}
