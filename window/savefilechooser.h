#pragma once

#include <QString>

#include <functional>

class QWidget;

// Asks where to save the script, starting in folder with fileName offered;
// an empty result means the user cancelled. The window holds one so tests can
// answer without a modal dialog.
using SaveFileChooser =
    std::function<QString(QWidget *parent, const QString &folder, const QString &fileName)>;

// The platform's save dialog: no filter, no default suffix and no question
// before replacing a file, because the name is taken exactly as typed and
// saving over the last script is the normal case.
QString chooseSaveFileName(QWidget *parent, const QString &folder, const QString &fileName);
