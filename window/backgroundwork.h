#pragma once

#include <QEventLoop>
#include <QThread>

#include <optional>
#include <utility>

// Runs work on a thread of its own and returns its result, waiting in a local
// event loop that takes no user input: the window keeps painting and the
// desktop doesn't take it for hung while a large tree or a slow network
// share is read, yet nothing the user does can change the drawing list under
// the work; what the user typed or clicked meanwhile is handled afterwards,
// as it would be after a long handler. work must touch nothing the window
// owns. The caller shows the wait cursor.
template <typename Work>
auto runInBackground(Work work)
{
    using Result = decltype(work());
    std::optional<Result> result;
    QThread *thread = QThread::create([&result, &work] { result.emplace(work()); });
    QEventLoop loop;
    // Queued to this thread, so a thread that ends before exec() still ends it.
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    delete thread;
    return std::move(*result);
}
