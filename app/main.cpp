#include "drawings/heapsetup.h"
#include "window/qttranslations.h"
#include "window/startoptions.h"
#include "window/terminalmessages.h"
#include "window/tform1.h"

#include <QApplication>

#include <optional>

// Q_OS_WIN is known once a Qt header is in.
#ifdef Q_OS_WIN
#include "app/runningmark.h"
#endif

int main(int argc, char *argv[])
{
    escapeQtMessages();
    setUpHeapForLargeFolders();
    if (const std::optional<int> answered = StartOptions::answerInformation(argc, argv))
        return *answered;
#ifdef Q_OS_WIN
    markRunning();
#endif
    std::optional<StartOptions::PlatformStartGuard> withoutDisplay(std::in_place, argc, argv);
    QApplication application(argc, argv);
    withoutDisplay.reset();
    const StartOptions options(QApplication::arguments());
    if (const std::optional<int> exitCode = options.exitCode())
        return *exitCode;
    installQtTranslations(application);
    TForm1 form1(options.startFolder());
    form1.placeOnScreen();
    form1.show();
    QMetaObject::invokeMethod(&form1, &TForm1::offerUnfinishedNight, Qt::QueuedConnection);
    return application.exec();
}
