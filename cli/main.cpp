#include "cli/scriptcommand.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvolin-script"));
    return ScriptCommand().run(QCoreApplication::arguments());
}
