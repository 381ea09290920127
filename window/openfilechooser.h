#pragma once

#include <QString>

#include <functional>

class QWidget;

// Asks which file to open, starting in folder; an empty result means the user
// cancelled. The window holds one so tests can answer without a modal dialog.
using OpenFileChooser = std::function<QString(QWidget *parent, const QString &folder)>;

// The platform's open dialog for a drawing list, offering list files and
// cleaning scripts first and every file on request: what a file holds, not
// its name, decides how it is read.
QString chooseOpenFileName(QWidget *parent, const QString &folder);
