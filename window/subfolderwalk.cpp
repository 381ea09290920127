#include "window/subfolderwalk.h"

#include "window/busycursor.h"
#include "window/windowtexts.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A walk shorter than this shows no dialog: one that flashes up and is gone
// again would only startle.
constexpr auto ShowAfter = 300ms;
// How often the dialog takes up the walk's progress: often enough to look
// alive, seldom enough that a walk of thousands of folders a second doesn't
// spend the window's time on its label.
constexpr auto RefreshEvery = 150ms;
// The width of the dialog's folder line, in average characters: a long path
// is shortened to it rather than stretching the dialog as the walk goes on.
constexpr int FolderLineCharacters = 70;

// What the walking thread tells the window's thread, and the window's
// thread asks it: the one piece of state both touch.
struct WalkState
{
    std::mutex mutex;
    QString folder;
    qsizetype drawingsFound = 0;
    std::atomic<bool> cancelled = false;
};

void showProgress(QProgressDialog &dialog, WalkState &state)
{
    QString folder;
    qsizetype found = 0;
    {
        const std::lock_guard lock(state.mutex);
        folder = state.folder;
        found = state.drawingsFound;
    }
    // Cut in the middle, keeping the volume or share and the folder's own
    // name. Not shortenedFolder, the folder label's rule: it measures the
    // text again for every folder it drops, which on a deep tree costs the
    // window more than the walk, several times a second.
    const QFontMetrics metrics = dialog.fontMetrics();
    const QString shown =
        metrics.elidedText(folder, Qt::ElideMiddle, FolderLineCharacters * metrics.averageCharWidth());
    dialog.setLabelText(WindowTexts::subFolderWalkProgress(shown, found));
}

} // namespace

std::optional<DrawingTree> walkWithProgress(QWidget *parent, const QString &folder)
{
    WalkState state;
    std::optional<DrawingTree> tree;
    const std::unique_ptr<QThread> thread(QThread::create([&state, &tree, &folder] {
        // A top folder that can't be read is one of the folders skipped.
        tree = searchDrawingTree(folder, [&state](const QString &current, qsizetype found) {
                   {
                       const std::lock_guard lock(state.mutex);
                       state.folder = current;
                       state.drawingsFound = found;
                   }
                   return !state.cancelled;
               }).value();
    }));

    QEventLoop loop;
    bool ended = false;
    // Queued to this thread, so a walk that ends before the loop runs still ends it.
    QObject::connect(
        thread.get(), &QThread::finished, &loop,
        [&ended, &loop] {
            ended = true;
            loop.quit();
        },
        Qt::QueuedConnection);
    thread->start();
    {
        // Until the dialog shows, input waits, as after any long handler:
        // nothing the user does may change the list under the walk.
        const BusyCursor busy;
        QTimer showTimer;
        showTimer.setSingleShot(true);
        QObject::connect(&showTimer, &QTimer::timeout, &loop, &QEventLoop::quit);
        showTimer.start(ShowAfter);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!ended) {
        QProgressDialog dialog(parent);
        dialog.setObjectName(u"dlgPodslozky"_s);
        dialog.setWindowTitle(WindowTexts::subFolderWalkTitle());
        auto *cancel = new QPushButton(WindowTexts::cancelButton());
        cancel->setObjectName(u"btnZrusit"_s);
        // The button made with the dialog goes first, and its Escape
        // shortcut with it: put beside ours, the two would make Escape
        // ambiguous, and it would cancel nothing.
        dialog.setCancelButton(nullptr);
        dialog.setCancelButton(cancel);
        // No share of the tree is known before its end: the bar only moves.
        dialog.setRange(0, 0);
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setMinimumWidth((FolderLineCharacters + 4) * dialog.fontMetrics().averageCharWidth());
        // However the dialog goes away (its button, Escape, the close box),
        // the walk stops: a walk left running without its dialog would
        // leave the window open to input under it.
        const auto stop = [&state, &loop] {
            state.cancelled = true;
            loop.quit();
        };
        QObject::connect(&dialog, &QProgressDialog::canceled, &loop, stop);
        QObject::connect(&dialog, &QDialog::rejected, &loop, stop);
        QTimer refresh;
        QObject::connect(&refresh, &QTimer::timeout, &dialog, [&dialog, &state] { showProgress(dialog, state); });
        showProgress(dialog, state);
        dialog.show();
        refresh.start(RefreshEvery);
        loop.exec();
        refresh.stop();
        dialog.hide();
        if (!ended) {
            // Cancelled: the walk ends at the next folder.
            const BusyCursor busy;
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
    thread->wait();
    // The user's word counts, not the walk's: a cancel that came as the
    // last folder was read still gives nothing.
    if (state.cancelled)
        return std::nullopt;
    return tree;
}
