#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <array>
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
// each pass over a directory waits delayMs before its first entries, and,
// with a call delay, each look at a name or at attributes, each open and
// each read of a file too, as on a file server where every call is a round
// trip. The calls of each kind are counted.
class SlowMount final
{
public:
    // The calls slowfs was asked, by kind, since the mount.
    struct Calls
    {
        // Names looked up and attributes asked for by path: the kernel asks
        // for each part of a path it walks.
        quint64 nameLooks = 0;
        // Attributes of an open file.
        quint64 handleLooks = 0;
        quint64 fileOpens = 0;
        quint64 fileReads = 0;
        quint64 folderOpens = 0;
        // Passes over a folder from its start.
        quint64 folderPasses = 0;
    };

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
    // Makes every later mount() wait callDelayMs in each call of the kinds
    // Calls counts but the folder's own (its open and passes).
    void setCallDelay(int callDelayMs) { m_callDelayMs = callDelayMs; }

    // The calls since the mount; all zero when not mounted.
    Calls calls() const;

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
    // Holds the counts file, beside the mount point, not in it.
    std::unique_ptr<QTemporaryDir> m_state;
    int m_callDelayMs = 0;
    QProcess m_fileSystem;
    QString m_skipReason;
    bool m_mounted = false;
};
