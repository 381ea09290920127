#pragma once

#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>

class QFontMetrics;
class QWidget;

// Every way work leaves the window's thread. Anything that can wait on the
// system (a file server that doesn't answer, a FIFO nobody writes to, a
// large tree) runs through here, on a thread of its own, never on the
// window's: the window keeps painting and the program can always be ended.
// Such a thread can't be stopped while the system holds it, nor waited for
// without holding the window with it: it is never waited for. Its work gets
// copies of all it needs and touches nothing the window owns; once it ends,
// the thread deletes itself, and one that never ends goes with the process.

// Runs work() on a thread of its own and gives its result to done on
// context's thread once it is in; never when context is gone by then.
template <typename Work, typename Done>
void runThenCall(QObject *context, Work work, Done done)
{
    using Result = std::invoke_result_t<Work &>;
    auto result = std::make_shared<std::optional<Result>>();
    QThread *thread = QThread::create([result, work = std::move(work)]() mutable { result->emplace(work()); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Queued to context's thread, and dropped with context.
    QObject::connect(thread, &QThread::finished, context,
                     [result, done = std::move(done)]() mutable { done(std::move(**result)); });
    thread->start();
}

// How a wait that lasts is shown: the progress window's object name and
// title, and its text, asked again a few times a second on the window's
// thread (so it can follow the work) and given the window's font to
// shorten a long path by.
struct WaitWindow
{
    QString objectName;
    QString title;
    std::function<QString(const QFontMetrics &)> text;
};

// path as a progress window's text shows it: cut in the middle to the
// window's width, keeping the volume or share and the file's own name.
QString progressPath(const QFontMetrics &metrics, const QString &path);

// A progress window whose text stays text.
WaitWindow fixedWaitWindow(const QString &objectName, const QString &title, const QString &text);

namespace BackgroundWork {
// Starts thread and waits for it in the window's thread, taking no user
// input for a moment, then in a modal progress window over parent with
// "Zrušit" (Escape and its close box too) and Ctrl+Q, which ends the
// program. True once the thread has ended; false, at once and with stop
// requested, when the user cancelled or the program is ending: the thread
// is left to end on its own. The thread deletes itself once ended.
bool waitForThread(QWidget *parent, const WaitWindow &window, QThread *thread, std::stop_source stop);
} // namespace BackgroundWork

// Runs work(stop) on a thread of its own while the window waits, the wait
// cursor up, without input, as after any long handler: nothing the user
// does can change the window's state under the work. A wait longer than a
// moment (a large list, a slow file server) shows a progress window over
// parent, window, whose "Zrušit" gives the wait up at once, whatever holds
// the work: the caller then changes nothing. work may look at stop between
// two steps to end sooner. Returns work's result, or nothing when the wait
// was given up (cancelled, or the program is ending: its event loop was
// told to quit).
template <typename Work>
auto waitWithProgress(QWidget *parent, const WaitWindow &window, Work work)
    -> std::optional<std::invoke_result_t<Work &, std::stop_token>>
{
    using Result = std::invoke_result_t<Work &, std::stop_token>;
    auto result = std::make_shared<std::optional<Result>>();
    std::stop_source stop;
    QThread *thread = QThread::create([result, work = std::move(work), token = stop.get_token()]() mutable {
        result->emplace(work(token));
    });
    if (!BackgroundWork::waitForThread(parent, window, thread, stop))
        return std::nullopt;
    return std::move(*result);
}
