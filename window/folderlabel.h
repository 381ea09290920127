#pragma once

#include <QLabel>
#include <QString>

// The folder label, a view of the browser: shows the folder shown,
// shortened from the left (see shortenedFolder) to the width it is given,
// measured in its own font; while the browser says it is reading, that it
// is reading.
class FolderLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit FolderLabel(QWidget *parent = nullptr);

    void setFolder(const QString &folder);
    void setReading(bool reading);
    void setMaximumTextWidth(int width);

private:
    void updateText();

    QString m_folder;
    bool m_reading = false;
    int m_maximumTextWidth = 0;
};
