#pragma once

#include <QByteArray>

// While armed, a temporary file of a save in progress is removed when the
// process is ended by SIGINT (Ctrl+C), SIGTERM (kill, a logout) or SIGHUP (a
// closed terminal); the process then ends by that signal as it would have
// without the guard. A signal the process ignores (nohup) or handles itself
// is left alone, and one that cannot be caught (SIGKILL) still leaves the
// file behind.
//
// One save at a time per process: a guard made while another is alive
// guards nothing.
class TemporaryFileGuard final
{
public:
    TemporaryFileGuard();
    ~TemporaryFileGuard();
    TemporaryFileGuard(const TemporaryFileGuard &) = delete;
    TemporaryFileGuard &operator=(const TemporaryFileGuard &) = delete;

    // From now on path (just created) is removed on those signals.
    void arm(const QByteArray &path);
    // The file was renamed into place or removed: nothing is left to clean.
    void disarm();

private:
    bool m_active = false;
};
