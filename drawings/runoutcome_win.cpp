#include "drawings/runoutcome_p.h"

#include <QFileInfo>

void lookAtDrawings(const QStringList &entries, qsizetype first, qsizetype last, DrawingTrace *traces)
{
    for (qsizetype row = first; row < last; ++row) {
        const QFileInfo info(entries.at(row));
        DrawingTrace &trace = traces[row];
        trace.isFile = info.isFile();
        if (trace.isFile)
            trace.modified = info.lastModified().toMSecsSinceEpoch();
    }
}
