#include "drawings/heapsetup.h"
#include "window/qttranslations.h"
#include "window/startoptions.h"
#include "window/terminalmessages.h"
#include "window/tform1.h"

#include <QApplication>

#include <optional>

// Q_OS_WIN is known once a Qt header is in.
#ifdef Q_OS_WIN
#include <windows.h>
#endif

int main(int argc, char *argv[])
{
    escapeQtMessages();
    setUpHeapForLargeFolders();
    if (const std::optional<int> answered = StartOptions::answerInformation(argc, argv))
        return *answered;
#ifdef Q_OS_WIN
    // The mark of the running Tarvolin, a named mutex that Windows removes
    // with the process: the installer and the uninstaller look for it
    // (packaging/windows/installer.nsh, by the same name) and ask the user to
    // close the program first, since Windows can't replace or remove a
    // program that runs. Failing to make it only costs that question.
    ::CreateMutexW(nullptr, FALSE, L"io.github.tarvolin.Tarvolin.running");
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
