#include "window/volumeprober.h"

#include <QFileInfo>

#include <condition_variable>
#include <mutex>
#include <thread>

// Shared by the asking thread and the probe's: the probe may outlive the
// prober (and the window) when its server never answers.
struct VolumeProber::Question
{
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    bool present = false;
};

VolumeProber::VolumeProber()
    : VolumeProber([](const QString &root) { return QFileInfo(root).isDir(); })
{
}

VolumeProber::VolumeProber(Probe probe)
    : m_probe(std::move(probe))
{
}

QList<VolumeProber::Answer> VolumeProber::ask(const QStringList &roots, std::chrono::milliseconds deadline)
{
    QList<std::shared_ptr<Question>> questions;
    for (const QString &root : roots) {
        std::shared_ptr<Question> &question = m_open[root];
        if (!question) {
            question = std::make_shared<Question>();
            // Detached: a probe stuck on a dead server can't be stopped, and
            // joining it would block the very thread this keeps free.
            std::thread([question, probe = m_probe, root] {
                const bool present = probe(root);
                const std::lock_guard lock(question->mutex);
                question->present = present;
                question->done = true;
                question->answered.notify_all();
            }).detach();
        }
        questions.append(question);
    }

    const auto until = std::chrono::steady_clock::now() + deadline;
    QList<Answer> answers;
    for (qsizetype i = 0; i < roots.size(); ++i) {
        Question &question = *questions.at(i);
        std::unique_lock lock(question.mutex);
        if (!question.answered.wait_until(lock, until, [&question] { return question.done; })) {
            answers.append(Answer::Silent);
            continue;
        }
        answers.append(question.present ? Answer::Present : Answer::Absent);
        // Answered: the next look asks afresh, as a volume may come and go.
        m_open.remove(roots.at(i));
    }
    return answers;
}
