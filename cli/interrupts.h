#pragma once

#include <QObject>

#include <memory>

// While it lives, the signals that ask a batch program to stop (Ctrl+C,
// SIGTERM, a closed terminal: SIGHUP; on Windows Ctrl+C, Ctrl+Break and the
// console's closing) no longer end the process: each becomes interrupted(),
// delivered on the event loop of the thread that made the watch. One watch
// at a time.
class InterruptWatch final : public QObject
{
    Q_OBJECT

public:
    InterruptWatch();
    ~InterruptWatch() override;

signals:
    void interrupted();

private:
    struct Platform;
    std::unique_ptr<Platform> m_platform;
};
