#pragma once

#include <QString>

// A mount namespace of the test process's own, so a test can mount a tiny
// file system that fills up, or a folder below itself, without root's mounts
// seeing it. enter() must run before the process starts any thread, i.e.
// first thing in main().
class PrivateMounts final
{
public:
    // False where the process may not have one (not root, or a container
    // without the capability).
    static bool enter();

    // Mounts an empty tmpfs of bytes on folder; false and nothing mounted on
    // failure. unmount() detaches it again.
    static bool mountTmpfs(const QString &folder, qint64 bytes);
    // Mounts the folder from again on the folder onto: the same folder under
    // a second path, with no link on the way. False and nothing mounted on
    // failure; unmount(onto) detaches it again.
    static bool bindMount(const QString &from, const QString &onto);
    static void unmount(const QString &folder);
};
