#include "cli/messages.h"

#include "cli/clitexts.h"
#include "script/streamtext.h"
#include "script/visibletext.h"

#include <cerrno>

int writeBytes(const QByteArray &bytes, std::FILE *stream)
{
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) != size_t(bytes.size())
        || std::fflush(stream) != 0)
        return errno != 0 ? errno : EIO;
    return 0;
}

int writeOut(const QString &text, std::FILE *stream)
{
    return writeStreamText(text, stream);
}

void reportLine(const QString &text)
{
    writeOut(visibleText(text) + u'\n', stderr);
}

void report(const QString &text)
{
    reportLine(CliTexts::reported(text));
}
