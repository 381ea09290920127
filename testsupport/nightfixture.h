#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One drawing of a night's fixture, for the stand-in CAD program
// (testsupport/standincad).
struct StandinDrawing
{
    // Its file name in the fixture's folder.
    QString name;
    // What the stand-in does with it: "HANG", "HANG-CHILD", "CRASH",
    // "NOSAVE", "HALF", "SLOW=N" (N ms per MiB before the save); empty: it
    // saves at once.
    QByteArray marker;
    // Its size in bytes; a drawing is never smaller than its header and
    // marker. The rest reads as zero bytes (and costs no disk where the file
    // system keeps sparse files).
    qint64 size = 0;
    // The DWG version tag it begins with.
    QByteArray version = "AC1032";
    // Who holds it open: a lock file "NAME.dwl" beside it, written as the
    // CAD application writes one (user, machine, the time it was opened);
    // empty: none.
    QString lockHolder;
};

// A folder of drawings for a night's run.
struct NightFixture
{
    // Native separators, as a user types them.
    QString folder;
    // Each drawing's path, in the order given.
    QStringList drawings;

    // Makes the folder (if need be) and its drawings; an empty folder when
    // any of it couldn't be written.
    static NightFixture create(const QString &folder, const QList<StandinDrawing> &drawings);
    // What the fixture writes as a drawing's first bytes (the rest up to its
    // size is zero bytes): its version tag, the five zero bytes that follow
    // a tag, then its marker between blanks.
    static QByteArray head(const StandinDrawing &drawing);
    // The lock file's bytes for holder.
    static QByteArray lockFileContent(const QString &holder);
};
