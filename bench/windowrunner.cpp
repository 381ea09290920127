#include "windowrunner.h"

#include "drawings/drawinglistmodel.h"
#include "window/directorylistbox.h"
#include "window/tform1.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

WindowRunner::WindowRunner(const QString &volume)
    : m_volume(QDir::toNativeSeparators(volume))
{
    QDir::setCurrent(volume);
    m_window = std::make_unique<TForm1>(QStringList{volume});
    m_window->setSaveFileChooser([this](QWidget *, const QString &, const QString &) {
        return m_answer;
    });
    m_list = m_window->findChild<DrawingListModel *>();
    m_window->show();
    settle();
}

WindowRunner::~WindowRunner() = default;

void WindowRunner::openSubFolder(const QString &name)
{
    openItem(name);
}

void WindowRunner::openRoot()
{
    openItem(m_volume);
}

void WindowRunner::openItem(const QString &text)
{
    auto *folders = m_window->findChild<DirectoryListBox *>(QStringLiteral("DirectoryListBox1"));
    const QList<QTreeWidgetItem *> found = folders->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.size() != 1)
        qFatal("No single folder item %s", qPrintable(text));
    folders->setCurrentItem(found.first());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(folders, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(folders, &release);
    settle();
}

void WindowRunner::click(const QString &buttonName)
{
    m_window->findChild<QPushButton *>(buttonName)->click();
    settle();
}

void WindowRunner::selectEntry(int row)
{
    auto *view = m_window->findChild<QListView *>(QStringLiteral("lbxSoubor"));
    view->selectionModel()->select(view->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    settle();
}

bool WindowRunner::saveTo(const QString &fileName)
{
    m_answer = fileName;
    bool failed = false;
    // An error box would wait for a user; it is noted and closed instead.
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&failed] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            failed = true;
            box->done(0);
        }
    });
    closer.start();
    click(QStringLiteral("btnUloz"));
    return !failed;
}

QString WindowRunner::browserFolder() const
{
    return m_window->findChild<DirectoryListBox *>(QStringLiteral("DirectoryListBox1"))->folder();
}

int WindowRunner::fileCount() const
{
    return m_window->findChild<QListView *>(QStringLiteral("FileListBox1"))->model()->rowCount();
}

const QStringList &WindowRunner::entries() const
{
    return m_list->list().entries();
}

QString WindowRunner::sortCaption() const
{
    return m_window->findChild<QPushButton *>(QStringLiteral("btnTridit"))->text();
}

void WindowRunner::settle()
{
    // Views lay out on a zero timer after a model change and paint on the
    // update request that follows; two rounds let both happen.
    for (int round = 0; round < 2; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}
