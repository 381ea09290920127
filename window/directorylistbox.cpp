#include "window/directorylistbox.h"

#include "drawings/pathjoin.h"

#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>

namespace {

constexpr int PathRole = Qt::UserRole;

} // namespace

DirectoryListBox::DirectoryListBox(NameOrder order, QWidget *parent)
    : QTreeWidget(parent)
    , m_order(std::move(order))
{
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setIndentation(12);
    // One column as wide as its longest name: a deep path or a long folder
    // name scrolls sideways instead of being cut to "...".
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    connect(this, &QTreeWidget::itemActivated, this, &DirectoryListBox::openItem);
}

QString DirectoryListBox::folder() const
{
    return folderText(m_folder);
}

void DirectoryListBox::resizeEvent(QResizeEvent *event)
{
    QTreeWidget::resizeEvent(event);
    emit widthChanged(width());
}

void DirectoryListBox::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Backspace && modifiers == Qt::NoModifier)
        || (event->key() == Qt::Key_Up && modifiers == Qt::AltModifier)) {
        emit parentRequested();
    } else if (event->key() == Qt::Key_F5 && modifiers == Qt::NoModifier) {
        emit rereadRequested();
    } else {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void DirectoryListBox::openItem(QTreeWidgetItem *item)
{
    emit chdirRequested(item->data(0, PathRole).toString());
}

void DirectoryListBox::showFolder(const QString &root, const QString &folder, const QStringList &subFolders)
{
    m_root = root;
    m_folder = folder;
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
    for (const QString &name : m_order.sorted(subFolders)) {
        auto *subFolder = new QTreeWidgetItem({name});
        subFolder->setData(0, PathRole, level.filePath(name));
        subFolder->setIcon(0, closedIcon);
        children.append(subFolder);
    }
    current->addChildren(children);
    expandAll();
    setCurrentItem(current);
    // Once the column has its new width: only then is there a range to
    // scroll in.
    QMetaObject::invokeMethod(this, &DirectoryListBox::scrollToCurrentFolder, Qt::QueuedConnection);
}

void DirectoryListBox::scrollToCurrentFolder()
{
    // Each level is indented further: deep down, the open folder's item
    // starts right of the list's edge and only its highlight would show.
    // Its icon and name come into view, its parents' just left of them.
    QTreeWidgetItem *current = currentItem();
    if (!current)
        return;
    scrollToItem(current);
    QScrollBar *sideways = horizontalScrollBar();
    sideways->setValue(sideways->value() + visualItemRect(current).left() - indentation());
}
