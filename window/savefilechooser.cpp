#include "window/savefilechooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

QString chooseSaveFileName(QWidget *parent, const QString &folder, const QString &fileName)
{
    // A folder that doesn't exist (the start value names a Windows folder)
    // would leave the dialog nowhere useful: the bare name lets the platform
    // pick the folder and still offers the name.
    const bool folderExists = !folder.isEmpty() && QFileInfo(folder).isDir();
    const QString start = folderExists ? QDir(folder).filePath(fileName) : fileName;
    return QFileDialog::getSaveFileName(parent, QString(), start, QString(), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}
