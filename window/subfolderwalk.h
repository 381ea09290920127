#pragma once

#include "drawings/foldersearch.h"

#include <QString>

#include <optional>

class QWidget;

// The tree walk of "Přidat výkresy z podsložek", waited for as
// waitWithProgress waits (backgroundwork.h): a walk that takes longer than
// a moment (a large tree, a slow file server) shows a modal progress dialog
// over parent with the folder being read, the drawings found so far, and
// "Zrušit", which gives the walk up at once; it stops between two folders.
// Returns the tree walked, or nothing when the user cancelled (or the
// program is ending): the caller then changes nothing, so a cancelled
// command leaves the list exactly as it was, never with a part of the tree
// that would pass for all of it.
std::optional<DrawingTree> walkWithProgress(QWidget *parent, const QString &folder);
