#include "cli/scriptcommand.h"
#include "cli/standardstreams.h"
#include "drawings/heapsetup.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    setUpHeapForLargeFolders();
    guardStandardStreams();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvolin-script"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARVOLIN_VERSION));
    return ScriptCommand().run(QCoreApplication::arguments());
}
