#include "window/folderlabel.h"

#include "window/shortenedfolder.h"
#include "window/windowtexts.h"

FolderLabel::FolderLabel(QWidget *parent)
    : QLabel(parent)
{
}

void FolderLabel::setFolder(const QString &folder)
{
    m_folder = folder;
    updateText();
}

void FolderLabel::setReading(bool reading)
{
    m_reading = reading;
    updateText();
}

void FolderLabel::setMaximumTextWidth(int width)
{
    m_maximumTextWidth = width;
    updateText();
}

void FolderLabel::updateText()
{
    if (m_reading) {
        setText(WindowTexts::readingFolder());
        adjustSize();
        return;
    }
    // Nothing is shown before the first folder.
    if (m_folder.isEmpty())
        return;
    const QFontMetrics metrics = fontMetrics();
    setText(shortenedFolder(m_folder, m_maximumTextWidth, [&metrics](const QString &text) {
        return metrics.horizontalAdvance(text);
    }));
    adjustSize();
}
