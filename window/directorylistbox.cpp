#include "window/directorylistbox.h"

#include "window/filelistbox.h"
#include "window/folderpaths.h"
#include "window/shortenedfolder.h"
#include "drawings/nameorder.h"

#include <QDir>
#include <QLabel>
#include <QStyle>

namespace {

constexpr int PathRole = Qt::UserRole;

} // namespace

DirectoryListBox::DirectoryListBox(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setIndentation(12);
    connect(this, &QTreeWidget::itemActivated, this, &DirectoryListBox::openItem);
}

void DirectoryListBox::setFileList(FileListBox *fileList)
{
    m_fileList = fileList;
}

void DirectoryListBox::setFolderLabel(QLabel *label)
{
    m_label = label;
}

QString DirectoryListBox::folder() const
{
    return QDir::toNativeSeparators(m_folder);
}

void DirectoryListBox::showFolder(const QString &root, const QString &path)
{
    m_folder = cleanedFolder(path);
    m_root = cleanedFolder(root);
    // A folder outside the given volume is still shown, from the top of its
    // file system ("/" or its drive).
    if (!isInsideFolder(m_folder, m_root))
        m_root = m_folder.left(m_folder.indexOf(u'/') + 1);
    fillItems();
    if (m_fileList)
        m_fileList->setFolder(folder());
    updateLabel();
}

void DirectoryListBox::changeFolder(const QString &root, const QString &path)
{
    showFolder(root, path);
    emit changed();
}

void DirectoryListBox::resizeEvent(QResizeEvent *event)
{
    QTreeWidget::resizeEvent(event);
    updateLabel();
}

void DirectoryListBox::openItem(QTreeWidgetItem *item)
{
    const QString path = item->data(0, PathRole).toString();
    if (path != m_folder)
        changeFolder(m_root, path);
}

void DirectoryListBox::fillItems()
{
    clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    auto *item = new QTreeWidgetItem(this, {QDir::toNativeSeparators(m_root)});
    item->setData(0, PathRole, m_root);
    item->setIcon(0, openIcon);
    QDir level(m_root);
    for (const QString &name : m_folder.mid(m_root.size()).split(u'/', Qt::SkipEmptyParts)) {
        const QString path = level.filePath(name);
        level.setPath(path);
        item = new QTreeWidgetItem(item, {name});
        item->setData(0, PathRole, path);
        item->setIcon(0, openIcon);
    }
    QTreeWidgetItem *current = item;

    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QList<QTreeWidgetItem *> subFolders;
    for (const QString &name : NameOrder().sorted(level.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted))) {
        auto *subFolder = new QTreeWidgetItem({name});
        subFolder->setData(0, PathRole, level.filePath(name));
        subFolder->setIcon(0, closedIcon);
        subFolders.append(subFolder);
    }
    current->addChildren(subFolders);
    expandAll();
    setCurrentItem(current);
}

void DirectoryListBox::updateLabel()
{
    if (!m_label || m_folder.isEmpty())
        return;
    const QFontMetrics metrics = m_label->fontMetrics();
    m_label->setText(shortenedFolder(folder(), width(), [&metrics](const QString &text) {
        return metrics.horizontalAdvance(text);
    }));
    m_label->adjustSize();
}
