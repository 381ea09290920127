#pragma once

#include "drawings/foldersearch.h"

#include <QString>

#include <optional>

class QWidget;

// The tree walk of "Přidat výkresy z podsložek", run on a thread of its own
// (searchDrawingTree touches nothing the window owns) while the window
// waits, painting itself but taking no input, with the wait cursor. A walk
// that takes longer than a moment (a large tree, a slow file server) shows
// a modal progress dialog over parent: the folder being read, the drawings
// found so far, and "Zrušit", which stops the walk between two folders.
// Returns the tree walked, or nothing when the user cancelled: the caller
// then changes nothing, so a cancelled command leaves the list exactly as
// it was, never with a part of the tree that would pass for all of it.
std::optional<DrawingTree> walkWithProgress(QWidget *parent, const QString &folder);
