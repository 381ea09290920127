#include "cli/scriptcommand.h"
#include "cli/standardstreams.h"
#include "drawings/heapsetup.h"

#include <QCoreApplication>

#include <cstdio>
#include <new>

int main(int argc, char *argv[])
{
    setUpHeapForLargeFolders();
    guardStandardStreams();
    // Qt's containers report a failed allocation as std::bad_alloc, as new
    // does. Lists are bounded, though not below every machine's memory, and
    // the folders and trees of PATHs not at all: where memory runs out, a
    // clear failure rather than an abort.
    try {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("tarvolin-script"));
        QCoreApplication::setApplicationVersion(QStringLiteral(TARVOLIN_VERSION));
        return ScriptCommand().run(QCoreApplication::arguments());
    } catch (const std::bad_alloc &) {
        // Nothing allocated on the way: there may be nothing left to give.
        std::fputs("tarvolin-script: out of memory\n", stderr);
        return 1;
    }
}
