#include "window/directorylistbox.h"

#include "window/busycursor.h"
#include "window/filelistbox.h"
#include "window/folderpaths.h"
#include "window/shortenedfolder.h"
#include "drawings/foldersearch.h"
#include "drawings/pathjoin.h"
#include "drawings/nameorder.h"

#include <QDir>
#include <QLabel>
#include <QScopeGuard>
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
    return folderText(m_folder);
}

void DirectoryListBox::showFolder(const QString &root, const QString &path)
{
    readAndShow(root, path);
}

void DirectoryListBox::changeFolder(const QString &root, const QString &path)
{
    // Covers the read of the new folder and the handlers of changed().
    const BusyCursor busy;
    m_drawings = readAndShow(root, path);
    // Held only while the handlers run: on a large folder it is a big list.
    const auto release = qScopeGuard([this] { m_drawings.clear(); });
    emit changed();
}

QStringList DirectoryListBox::readAndShow(const QString &root, const QString &path)
{
    m_folder = cleanedFolder(path);
    m_root = cleanedFolder(root);
    // A folder outside the given volume is still shown, from the top of its
    // file system ("/" or its drive).
    if (!isInsideFolder(m_folder, m_root))
        m_root = m_folder.left(m_folder.indexOf(u'/') + 1);
    FolderContents contents =
        readFolderContents(m_folder, m_fileList ? m_fileList->patterns() : QList<Wildcard>());
    fillItems(contents.subFolders);
    if (m_fileList)
        m_fileList->setFolder(folder(), std::move(contents.files));
    updateLabel();
    return std::move(contents.drawings);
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

void DirectoryListBox::fillItems(const QStringList &subFolders)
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
    QList<QTreeWidgetItem *> children;
    for (const QString &name : NameOrder().sorted(subFolders)) {
        auto *subFolder = new QTreeWidgetItem({name});
        subFolder->setData(0, PathRole, level.filePath(name));
        subFolder->setIcon(0, closedIcon);
        children.append(subFolder);
    }
    current->addChildren(children);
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
