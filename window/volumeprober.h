#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

// Asks whether volumes answer, each on a thread of its own, and waits for
// the answers only up to a deadline: a server that has gone (a dead network
// mount, a mapped drive whose server is off) may keep a look at its root
// waiting for a minute or more, and must hold up neither the drive box nor
// the window. A volume whose question is still open is not asked again; its
// late answer is taken the next time it is asked about.
class VolumeProber final
{
public:
    // Whether root is a folder that can be browsed. Runs on a thread of its
    // own and may block; it must touch nothing the window owns.
    using Probe = std::function<bool(const QString &root)>;
    enum class Answer { Present, Absent, Silent };

    // A probe that looks whether the root is a folder.
    VolumeProber();
    explicit VolumeProber(Probe probe);

    // The answer for each root, in order; Silent where none came by the deadline.
    QList<Answer> ask(const QStringList &roots, std::chrono::milliseconds deadline);

private:
    struct Question;

    Probe m_probe;
    QHash<QString, std::shared_ptr<Question>> m_open;
};
