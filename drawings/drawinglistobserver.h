#pragma once

#include <QtGlobal>

// What a view of a DrawingList needs to hear to stay in step with it: each
// operation announces its one change before making it and reports it after,
// so a model can wrap it in a single batched update.
class DrawingListObserver
{
public:
    virtual ~DrawingListObserver() = default;

    // Rows first..last (inclusive) are about to be inserted, then were.
    virtual void aboutToInsert(qsizetype first, qsizetype last) = 0;
    virtual void inserted() = 0;
    virtual void aboutToRemove(qsizetype row) = 0;
    virtual void removed() = 0;
    // Every entry may move or change: a sort, a merge, a clear or a replacement.
    virtual void aboutToReplace() = 0;
    virtual void replaced() = 0;

    virtual void sortingBecame(bool sorted) = 0;
};
