#include "drawings/drawingsizes_p.h"

#include <QFileInfo>

void readDrawingSizes(const QStringList &entries, qsizetype first, qsizetype last, qint64 *sizes)
{
    for (qsizetype row = first; row < last; ++row) {
        const QFileInfo info(entries.at(row));
        if (info.isFile())
            sizes[row] = info.size();
    }
}
