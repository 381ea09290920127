#include "hardening/windowdriver.h"

#include "window/applicationtitle.h"
#include "window/directorylistbox.h"
#include "window/tform1.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

QStringList rows(const QAbstractItemView *view)
{
    QStringList texts;
    const QAbstractItemModel *model = view->model();
    texts.reserve(model->rowCount());
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, 0).data().toString());
    return texts;
}

} // namespace

WindowDriver::WindowDriver(const QString &startFolder, const QStringList &volumeRoots)
{
    QDir::setCurrent(startFolder);
    m_window = std::make_unique<TForm1>(volumeRoots);
    m_window->setSaveFileChooser([this](QWidget *, const QString &folder, const QString &name) {
        return m_answer ? m_answer(folder, name) : QString();
    });
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qFatal("the window never showed");
}

WindowDriver::~WindowDriver()
{
    m_window.reset();
    QDir::setCurrent(QDir::tempPath());
}

QString WindowDriver::box(const QString &text)
{
    return applicationTitle(QCoreApplication::applicationFilePath()) + u'|' + text;
}

QStringList WindowDriver::collectBoxes(const std::function<void()> &action)
{
    QStringList seen;
    // An error box runs its own event loop; the timer reads and closes it from
    // inside that loop, as soon as it is up.
    QTimer reader;
    reader.setInterval(0);
    QObject::connect(&reader, &QTimer::timeout, [&seen] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            seen.append(box->windowTitle() + u'|' + box->text());
            box->done(0);
        }
    });
    reader.start();
    action();
    return seen;
}

QStringList WindowDriver::click(const QString &buttonName)
{
    auto *button = m_window->findChild<QPushButton *>(buttonName);
    Q_ASSERT(button);
    return collectBoxes([button] { QTest::mouseClick(button, Qt::LeftButton); });
}

QString WindowDriver::browserFolder() const
{
    return m_window->findChild<DirectoryListBox *>(QStringLiteral("DirectoryListBox1"))->folder();
}

QList<QTreeWidgetItem *> WindowDriver::folderItems() const
{
    QList<QTreeWidgetItem *> items;
    for (QTreeWidgetItemIterator it(m_window->findChild<QTreeWidget *>(
             QStringLiteral("DirectoryListBox1")));
         *it; ++it)
        items.append(*it);
    return items;
}

QStringList WindowDriver::openFolder(QTreeWidgetItem *item)
{
    auto *tree = m_window->findChild<QTreeWidget *>(QStringLiteral("DirectoryListBox1"));
    return collectBoxes([tree, item] {
        tree->setCurrentItem(item);
        QTest::keyClick(tree, Qt::Key_Return);
    });
}

QStringList WindowDriver::openFolder(const QString &name)
{
    QTreeWidgetItem *found = nullptr;
    for (QTreeWidgetItem *item : folderItems()) {
        if (item->text(0) == name) {
            Q_ASSERT(!found);
            found = item;
        }
    }
    Q_ASSERT(found);
    return openFolder(found);
}

QStringList WindowDriver::stepDrive(bool down)
{
    auto *drives = m_window->findChild<QComboBox *>(QStringLiteral("DriveComboBox1"));
    return collectBoxes([drives, down] { QTest::keyClick(drives, down ? Qt::Key_Down : Qt::Key_Up); });
}

QStringList WindowDriver::typeMask(const QString &mask)
{
    auto *edit = m_window->findChild<QComboBox *>(QStringLiteral("cbxMaska"))->lineEdit();
    return collectBoxes([edit, &mask] {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, mask);
    });
}

QStringList WindowDriver::fileNames() const
{
    return rows(m_window->findChild<QListView *>(QStringLiteral("FileListBox1")));
}

void WindowDriver::selectFiles(const QList<int> &rowsToSelect)
{
    auto *files = m_window->findChild<QListView *>(QStringLiteral("FileListBox1"));
    files->clearSelection();
    for (int row : rowsToSelect) {
        const QRect rect = files->visualRect(files->model()->index(row, 0));
        if (rect.isValid() && files->viewport()->rect().contains(rect.center())) {
            QTest::mouseClick(files->viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
        } else {
            // Rows scrolled out of sight are selected the way the keyboard would.
            files->selectionModel()->select(files->model()->index(row, 0),
                                            QItemSelectionModel::Select);
        }
    }
}

QStringList WindowDriver::entries() const
{
    return rows(m_window->findChild<QListView *>(QStringLiteral("lbxSoubor")));
}

void WindowDriver::selectEntry(int row)
{
    auto *list = m_window->findChild<QListView *>(QStringLiteral("lbxSoubor"));
    list->clearSelection();
    if (row < 0)
        return;
    list->scrollTo(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(row, 0)).center());
}

bool WindowDriver::saveEnabled() const
{
    return m_window->findChild<QPushButton *>(QStringLiteral("btnUloz"))->isEnabled();
}

QString WindowDriver::sortCaption() const
{
    return m_window->findChild<QPushButton *>(QStringLiteral("btnTridit"))->text();
}
