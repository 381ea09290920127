#pragma once

#include <QString>
#include <QStringList>

// What is wrong with the scripts partFiles, read back from the disk with
// ScriptReader, as the parts of list, or an empty text when nothing is:
// each is a complete script holding at least one drawing, together they
// hold list's drawings (a drawing listed twice, twice), each in the list's
// order, and when balanced, no part's total of file sizes (taken from the
// disk here, a missing drawing or a folder counting 0) exceeds another's by
// more than the largest drawing's size.
QString partsProblem(const QStringList &partFiles, const QStringList &list, bool balanced);
