#pragma once

#include <QList>
#include <QStringList>

#include <algorithm>

class QAbstractItemModel;

// The texts of one column of a model, top to bottom, as a view shows them.
QStringList rows(const QAbstractItemModel *model, int column = 0);

// Each of names joined to folder the way a drawing's path is joined
// (drawings/pathjoin.h): the entries "Vše ->" gives for these files.
QStringList joined(const QString &folder, const QStringList &names);

// The list in ascending order of its items: for comparing what comes in an
// order the test doesn't fix (a folder read gives the file system's order)
// with what is expected.
template <typename T>
QList<T> sorted(QList<T> list)
{
    std::sort(list.begin(), list.end());
    return list;
}
