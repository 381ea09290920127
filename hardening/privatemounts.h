#pragma once

#include <QString>

// A mount namespace of the test process's own, so a test can mount a tiny
// file system that fills up, without root's mounts seeing it. enter() must run
// before the process starts any thread, i.e. first thing in main().
class PrivateMounts final
{
public:
    // False where the process may not have one (not root, or a container
    // without the capability).
    static bool enter();

    // Mounts an empty tmpfs of bytes on folder; false and nothing mounted on
    // failure. unmount() detaches it again.
    static bool mountTmpfs(const QString &folder, qint64 bytes);
    static void unmount(const QString &folder);
};
