#include "window/folderlabel.h"

#include "script/visibletext.h"

#include "window/shortenedfolder.h"
#include "window/windowtexts.h"

FolderLabel::FolderLabel(QWidget *parent)
    : QLabel(parent)
{
    // A folder named "<b>x</b>" is a name, not markup.
    setTextFormat(Qt::PlainText);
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
    // A line break or a right-to-left override in a folder's name would
    // break the label's line or show the path reversed.
    setText(shortenedFolder(visibleText(m_folder), m_maximumTextWidth, [&metrics](const QString &text) {
        return metrics.horizontalAdvance(text);
    }));
    adjustSize();
}
