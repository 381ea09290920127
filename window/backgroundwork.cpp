#include "window/backgroundwork.h"

#include "window/busycursor.h"
#include "window/programend.h"
#include "window/windowtexts.h"

#include <QAction>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeySequence>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A wait shorter than this shows no progress window: one that flashes up
// and is gone again would only startle.
constexpr auto ShowAfter = 300ms;
// How often the progress window takes up the work's progress: often enough
// to look alive, seldom enough that the window's time doesn't go to it.
constexpr auto RefreshEvery = 150ms;
// The width of the progress window's text, in average characters: a long
// path is shortened to it rather than stretching the window as work goes on.
constexpr int TextCharacters = 70;

// How a wait ended, or that it goes on.
enum class Outcome { Waiting, Ended, Cancelled, Shown };

} // namespace

QString progressPath(const QFontMetrics &metrics, const QString &path)
{
    return metrics.elidedText(path, Qt::ElideMiddle, TextCharacters * metrics.averageCharWidth());
}

WaitWindow fixedWaitWindow(const QString &objectName, const QString &title, const QString &text)
{
    return {objectName, title, [text](const QFontMetrics &) { return text; }};
}

namespace BackgroundWork {

bool waitForThread(QWidget *parent, const WaitWindow &window, QThread *thread, std::stop_source stop)
{
    QEventLoop loop;
    Outcome outcome = Outcome::Waiting;
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Queued to this thread, so a thread that ends before the loop runs
    // still ends it; made with the loop, so it goes once the wait is given up.
    QObject::connect(
        thread, &QThread::finished, &loop,
        [&outcome, &loop] {
            outcome = Outcome::Ended;
            loop.quit();
        },
        Qt::QueuedConnection);
    thread->start();

    {
        // Until the progress window shows, input waits, as after any long
        // handler. The program's end (the window's close box) is no input.
        const BusyCursor busy;
        QTimer showTimer;
        showTimer.setSingleShot(true);
        QObject::connect(&showTimer, &QTimer::timeout, &loop, [&outcome, &loop] {
            outcome = Outcome::Shown;
            loop.quit();
        });
        showTimer.start(ShowAfter);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (outcome == Outcome::Ended)
        return true;
    // Left as it was: the loop was ended by the program's end.
    if (outcome == Outcome::Waiting) {
        stop.request_stop();
        return false;
    }

    outcome = Outcome::Waiting;
    QProgressDialog dialog(parent);
    dialog.setObjectName(window.objectName);
    dialog.setWindowTitle(window.title);
    auto *cancel = new QPushButton(WindowTexts::cancelButton());
    cancel->setObjectName(u"btnZrusit"_s);
    // The button made with the dialog goes first, and its Escape shortcut
    // with it: put beside ours, the two would make Escape ambiguous, and it
    // would cancel nothing.
    dialog.setCancelButton(nullptr);
    dialog.setCancelButton(cancel);
    // No share of the work is known before its end: the bar only moves.
    dialog.setRange(0, 0);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumWidth((TextCharacters + 4) * dialog.fontMetrics().averageCharWidth());
    // The window's Ctrl+Q is out of reach under a modal window: the same key
    // here ends the program too.
    auto *quit = new QAction(&dialog);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    dialog.addAction(quit);
    QObject::connect(quit, &QAction::triggered, &dialog, endProgram);
    // However the dialog goes away (its button, Escape, the close box),
    // the wait is given up: work left running without its dialog would
    // leave the window open to input under it.
    const auto cancelled = [&outcome, &loop] {
        outcome = Outcome::Cancelled;
        loop.quit();
    };
    QObject::connect(&dialog, &QProgressDialog::canceled, &loop, cancelled);
    QObject::connect(&dialog, &QDialog::rejected, &loop, cancelled);
    const auto refresh = [&dialog, &window] {
        const QFontMetrics metrics = dialog.fontMetrics();
        dialog.setLabelText(window.text(metrics));
    };
    QTimer refreshTimer;
    QObject::connect(&refreshTimer, &QTimer::timeout, &dialog, refresh);
    refresh();
    dialog.show();
    refreshTimer.start(RefreshEvery);
    loop.exec();
    refreshTimer.stop();
    dialog.hide();
    if (outcome == Outcome::Ended)
        return true;
    stop.request_stop();
    return false;
}

} // namespace BackgroundWork
