#include "window/terminalmessages.h"

#include "script/visibletext.h"

#include <QStringList>
#include <QtGlobal>

namespace {

QtMessageHandler g_qtHandler = nullptr;

void escapedMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QStringList lines = message.split(u'\n');
    for (QString &line : lines)
        line = visibleText(line);
    g_qtHandler(type, context, lines.join(u'\n'));
}

} // namespace

void escapeQtMessages()
{
    g_qtHandler = qInstallMessageHandler(escapedMessage);
}
