#include "night/drawingevidence.h"

#include "drawings/dwgversion.h"
#include "drawings/runoutcome.h"

#include <QFile>
#include <QFileInfo>

DrawingStamp DrawingStamp::of(const QString &path)
{
    const QFileInfo info(path);
    DrawingStamp stamp;
    if (!info.isFile())
        return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    stamp.modified = info.lastModified().toMSecsSinceEpoch();
    stamp.changed = info.metadataChangeTime().toMSecsSinceEpoch();
    return stamp;
}

DrawingEvidence drawingEvidence(const QString &path, const DrawingStamp &before, const DrawingStamp &now,
                                qint64 jobStart)
{
    if (now == before)
        return DrawingEvidence::Unchanged;
    if (!now.exists)
        return DrawingEvidence::Damaged;
    QFile file(path);
    QByteArray head;
    if (file.open(QIODevice::ReadOnly))
        head = file.read(6);
    if (DwgVersion::isDamagedHead(head) || !DwgVersion::fromHead(head))
        return DrawingEvidence::Damaged;
    if (now.modified < jobStart - RunOutcome::TimeStepAllowance)
        return DrawingEvidence::Unchanged;
    return DrawingEvidence::Saved;
}

QString backupBeside(const QString &path)
{
    const QFileInfo info(path);
    const QString base = info.suffix().isEmpty() ? path : path.chopped(info.suffix().size() + 1);
    for (const QString &suffix : {QStringLiteral(".bak"), QStringLiteral(".BAK")}) {
        if (QFileInfo(base + suffix).isFile())
            return base + suffix;
    }
    return QString();
}
