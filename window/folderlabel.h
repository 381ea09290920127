#pragma once

#include <QLabel>
#include <QString>

// The folder label: shows the browser folder, shortened from the left (see
// shortenedFolder) to the width it is given, measured in its own font.
class FolderLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit FolderLabel(QWidget *parent = nullptr);

    void setFolder(const QString &folder);
    void setMaximumTextWidth(int width);

private:
    void updateText();

    QString m_folder;
    int m_maximumTextWidth = 0;
};
