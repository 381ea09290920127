#include "window/subfolderwalk.h"

#include "window/backgroundwork.h"
#include "window/windowtexts.h"

#include <QFontMetrics>

#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// What the walking thread tells the window's thread: the one piece of state
// both touch.
struct WalkState
{
    std::mutex mutex;
    QString folder;
    qsizetype drawingsFound = 0;
};

QString progressText(WalkState &state, const QFontMetrics &metrics)
{
    QString folder;
    qsizetype found = 0;
    {
        const std::lock_guard lock(state.mutex);
        folder = state.folder;
        found = state.drawingsFound;
    }
    // Not shortenedFolder, the folder label's rule: it measures the text
    // again for every folder it drops, which on a deep tree costs the
    // window more than the walk, several times a second.
    return WindowTexts::subFolderWalkProgress(progressPath(metrics, folder), found);
}

} // namespace

std::optional<DrawingTree> walkWithProgress(QWidget *parent, const QString &folder)
{
    const auto state = std::make_shared<WalkState>();
    const WaitWindow window{u"dlgPodslozky"_s, WindowTexts::subFolderWalkTitle(),
                            [state](const QFontMetrics &metrics) { return progressText(*state, metrics); }};
    // The walk stops between two folders once the wait is given up.
    return waitWithProgress(parent, window, [state, folder](std::stop_token stop) {
        // A top folder that can't be read is one of the folders skipped.
        return searchDrawingTree(folder, [&state, &stop](const QString &current, qsizetype found) {
                   {
                       const std::lock_guard lock(state->mutex);
                       state->folder = current;
                       state->drawingsFound = found;
                   }
                   return !stop.stop_requested();
               }).value();
    });
}
