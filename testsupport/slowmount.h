#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A folder seen through slowfs (slowfs.c), a FUSE file system whose
// directory reads take longer, as on a file server behind a slow link: for
// tests of what waits on a folder read (the browser, the walk of a tree).
// Linux, where fuse3 was found when building. Running as root is not
// needed where /dev/fuse and fusermount3 let a user mount.
//
//     SlowMount slow;
//     if (!slow.mount(source, 2000))
//         QSKIP(qPrintable(slow.skipReason()));
//     ... slow.mountPoint() + u"/projekt"_s ...
//
// Files and folders there are source's own, read and written through; only
// each pass over a directory waits delayMs before its first entries.
class SlowMount final
{
public:
    SlowMount();
    // Unmounts, even while a read is still waiting (it then fails), and
    // removes the mount point.
    ~SlowMount();

    SlowMount(const SlowMount &) = delete;
    SlowMount &operator=(const SlowMount &) = delete;

    // Mounts source on a new temporary folder and returns once it is
    // mounted; false, with skipReason() saying why, where that can't be
    // done: no /dev/fuse, slowfs not built, or the mount refused (no
    // permission in a container, say). With breakAfter >= 0 every pass over
    // a directory fails with EIO once it has handed over that many entries
    // ("." and ".." included), as a server that goes away midway. Once per
    // object.
    bool mount(const QString &source, int delayMs, int breakAfter = -1);

    // The server stops answering, as one that has gone: every look at a
    // name there (a stat, an open, a folder opened) waits from the return
    // on, until answerAgain() or the unmount. Only while mounted.
    void stopAnswering();
    void answerAgain();

    // Where source is seen, slowly; empty until mounted.
    QString mountPoint() const;
    // Why the last mount() failed, for QSKIP; empty after a mount.
    QString skipReason() const;

private:
    bool isMounted() const;
    // Sends signal to slowfs and waits for its acknowledgement, line.
    void tell(int signal, const QByteArray &line);

    std::unique_ptr<QTemporaryDir> m_mountPoint;
    QProcess m_fileSystem;
    QString m_skipReason;
    bool m_mounted = false;
};
