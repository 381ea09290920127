#include "window/startmessage.h"

#include "script/streamtext.h"

int showStartMessage(const QString &text, std::FILE *stream)
{
    return writeStreamText(text, stream);
}
