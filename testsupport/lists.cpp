#include "testsupport/lists.h"

#include "drawings/pathjoin.h"

#include <QAbstractItemModel>

QStringList rows(const QAbstractItemModel *model, int column)
{
    QStringList texts;
    texts.reserve(model->rowCount());
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, column).data().toString());
    return texts;
}

QStringList joined(const QString &folder, const QStringList &names)
{
    QStringList paths;
    paths.reserve(names.size());
    for (const QString &name : names)
        paths.append(joinPath(folder, name));
    return paths;
}
