#include "window/openfilechooser.h"

#include "window/windowtexts.h"

#include <QFileDialog>
#include <QFileInfo>

QString chooseOpenFileName(QWidget *parent, const QString &folder)
{
    // As for the save: a folder that doesn't exist leaves the choice to the platform.
    const QString start = !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
    return QFileDialog::getOpenFileName(parent, QString(), start, WindowTexts::listFileFilter());
}
