#pragma once

// While alive, the calling thread is held to file permission bits and file
// ownership even when it runs as root: the capabilities that let root read,
// search and write regardless of the bits, and act as the owner of files it
// doesn't own, are out of its effective set. Tests run as root in CI, and a
// read-only folder, an unreadable one or another user's file means nothing
// to root.
class PermissionBits final
{
public:
    PermissionBits();
    ~PermissionBits();
    PermissionBits(const PermissionBits &) = delete;
    PermissionBits &operator=(const PermissionBits &) = delete;

    // Whether permission bits apply now: as an ordinary user they always do,
    // as root only when the capabilities could be dropped.
    bool apply() const { return m_apply; }

private:
    bool m_apply = false;
    bool m_dropped = false;
};
