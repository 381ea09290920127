#include "drawings/runoutcome_p.h"

#include <QFileInfo>

void lookAtDrawing(const QString &entry, DrawingTrace &trace)
{
    const QFileInfo info(entry);
    trace.isFile = info.isFile();
    if (trace.isFile)
        trace.modified = info.lastModified().toMSecsSinceEpoch();
}
