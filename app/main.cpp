#include "drawings/heapsetup.h"
#include "window/qttranslations.h"
#include "window/startoptions.h"
#include "window/tform1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    setUpHeapForLargeFolders();
    if (const std::optional<int> answered = StartOptions::answerInformation(argc, argv))
        return *answered;
    QApplication application(argc, argv);
    const StartOptions options(QApplication::arguments());
    if (const std::optional<int> exitCode = options.exitCode())
        return *exitCode;
    installQtTranslations(application);
    TForm1 form1(options.startFolder());
    form1.placeOnScreen();
    form1.show();
    return application.exec();
}
