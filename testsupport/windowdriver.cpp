#include "testsupport/windowdriver.h"

#include "testsupport/controls.h"
#include "testsupport/lists.h"

#include "window/applicationtitle.h"
#include "window/directorylistbox.h"
#include "window/folderbrowser.h"
#include "window/nightrundialog.h"
#include "window/nightsetting.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWheelEvent>

namespace {

// A row of a list, scrolled into sight and clicked where a user would.
void clickRow(QListView *view, int row, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers,
                      view->visualRect(index).center());
}

} // namespace

WindowDriver::WindowDriver(const QString &startFolder, const QStringList &volumeRoots)
    : WindowDriver(startFolder, [volumeRoots] { return volumeRoots; })
{
}

WindowDriver::WindowDriver(const QString &startFolder, DriveComboBox::VolumeSource volumes)
{
    if (!QFileInfo(startFolder).isDir())
        qFatal("can't start the window in %s: no folder", qPrintable(startFolder));
    m_window = std::make_unique<TForm1>(std::move(volumes), startFolder);
    m_window->setSaveFileChooser([this](QWidget *, const QString &folder, const QString &name) {
        return m_answer ? m_answer(folder, name) : QString();
    });
    m_window->setOpenFileChooser([this](QWidget *, const QString &folder) {
        return m_openAnswer ? m_openAnswer(folder) : QString();
    });
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qFatal("the window never showed");
    settle();
}

WindowDriver::~WindowDriver() = default;

template <typename T>
T *WindowDriver::required(const QString &name) const
{
    T *found = control<T>(name);
    if (!found)
        qFatal("the window has no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return found;
}

QTreeWidgetItem *WindowDriver::requiredFolderItem(const QString &text) const
{
    QTreeWidgetItem *item = folderItem(text);
    if (!item)
        qFatal("the folder list has no single item %s", qPrintable(text));
    return item;
}

DirectoryListBox *WindowDriver::folderList() const
{
    return required<DirectoryListBox>(Controls::FolderList);
}

QListView *WindowDriver::fileList() const
{
    return required<QListView>(Controls::FileList);
}

QListView *WindowDriver::drawingView() const
{
    return required<QListView>(Controls::DrawingList);
}

QStringList WindowDriver::act(const std::function<void()> &action)
{
    QStringList boxes;
    // An error box waits in an event loop of its own until it is closed. A
    // timer fires inside that loop as soon as the box is up, so the box is
    // read and closed there and the action returns. Not a zero timer: that
    // would keep every loop from sleeping while settle() waits for a folder
    // read, and take the reader's core.
    QTimer reader;
    reader.setInterval(1);
    QObject::connect(&reader, &QTimer::timeout, &reader, [this, &boxes] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            QString read = box->windowTitle() + u'|' + box->text();
            if (!box->informativeText().isEmpty())
                read += u'|' + box->informativeText();
            boxes.append(read);
            auto *answer = m_boxButton.isEmpty() ? nullptr : box->findChild<QPushButton *>(m_boxButton);
            if (answer)
                answer->click();
            else
                box->done(0);
        } else if (auto *progress = qobject_cast<QProgressDialog *>(modal)) {
            cancelProgress(progress);
        } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            if (m_dialogHandler)
                m_dialogHandler(dialog);
            if (QApplication::activeModalWidget() == dialog)
                dialog->reject();
        }
    });
    reader.start();
    action();
    settle();
    return boxes;
}

void WindowDriver::settle()
{
    // Folders are read on threads of their own: an action is over once the
    // reads it asked for are in and shown. A loop of its own rather than
    // processEvents() in a loop, which would spin while a deleteLater() it
    // can't run is pending, and take the reader's core on a small machine.
    auto *browser = required<FolderBrowser>(QStringLiteral("FolderBrowser"));
    if (browser->isReading()) {
        QEventLoop reading;
        QObject::connect(browser, &FolderBrowser::filesShown, &reading, [browser, &reading] {
            if (!browser->isReading())
                reading.quit();
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &guard, [browser] {
            qFatal("a folder read of %s never ended", qPrintable(browser->folder()));
        });
        guard.start(std::chrono::minutes(5));
        reading.exec();
    }
    // After a model change a view lays itself out on a zero timer, and paints
    // on the update request that the layout posts; two rounds let both run.
    for (int round = 0; round < 2; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

QStringList WindowDriver::click(const QString &buttonName)
{
    auto *button = required<QPushButton>(buttonName);
    return act([button] { QTest::mouseClick(button, Qt::LeftButton); });
}

QStringList WindowDriver::trigger(const QString &actionName)
{
    auto *action = required<QAction>(actionName);
    return act([action] { action->trigger(); });
}

QStringList WindowDriver::addAll()
{
    return click(Controls::AddAll);
}

QStringList WindowDriver::addSelected()
{
    return click(Controls::AddSelected);
}

QStringList WindowDriver::removeSelected()
{
    return click(Controls::RemoveSelected);
}

QStringList WindowDriver::clearAll()
{
    return click(Controls::ClearAll);
}

QStringList WindowDriver::toggleSorting()
{
    return click(Controls::Sort);
}

QStringList WindowDriver::save()
{
    return click(Controls::Save);
}

QStringList WindowDriver::quit()
{
    return click(Controls::Quit);
}

QStringList WindowDriver::check()
{
    return trigger(Controls::CheckCommand);
}

QStringList WindowDriver::addFromSubFolders()
{
    return trigger(Controls::SubFoldersCommand);
}

QStringList WindowDriver::loadList()
{
    return trigger(Controls::LoadListCommand);
}

QStringList WindowDriver::saveList()
{
    return trigger(Controls::SaveListCommand);
}

QStringList WindowDriver::saveSplit()
{
    return trigger(Controls::SaveSplitCommand);
}

QStringList WindowDriver::runOutcome()
{
    return trigger(Controls::RunOutcomeCommand);
}

QStringList WindowDriver::nightRun()
{
    return trigger(Controls::NightCommand);
}

NightRunDialog *WindowDriver::nightDialog() const
{
    NightRunDialog *dialog = m_window->nightDialog();
    if (!dialog)
        qFatal("no night's dialog is open");
    return dialog;
}

QStringList WindowDriver::clickInNight(const QString &buttonName)
{
    auto *button = nightDialog()->findChild<QPushButton *>(buttonName);
    if (!button)
        qFatal("the night's dialog has no button %s", qPrintable(buttonName));
    return act([button] { QTest::mouseClick(button, Qt::LeftButton); });
}

QStringList WindowDriver::pressInNight(const QString &controlName, QKeyCombination key)
{
    NightRunDialog *dialog = nightDialog();
    auto *control = controlName.isEmpty() ? static_cast<QWidget *>(dialog) : dialog->findChild<QWidget *>(controlName);
    if (!control)
        qFatal("the night's dialog has no control %s", qPrintable(controlName));
    return act([dialog, control, key] {
        dialog->activateWindow();
        control->setFocus();
        QTest::keyClick(control, key.key(), key.keyboardModifiers());
    });
}

QStringList WindowDriver::closeNight()
{
    NightRunDialog *dialog = nightDialog();
    return act([dialog] { dialog->close(); });
}

QStringList WindowDriver::closeWindow()
{
    return act([this] { m_window->close(); });
}

bool WindowDriver::waitForNightEnd(int milliseconds)
{
    NightRunDialog *dialog = nightDialog();
    const bool ended = QTest::qWaitFor([dialog] { return !dialog->isRunning(); }, milliseconds);
    // The summary is traced off the window's thread.
    const auto *summary = dialog->findChild<QLabel *>(Controls::Night::Summary);
    return ended && QTest::qWaitFor([summary] { return !summary->text().isEmpty(); }, milliseconds);
}

bool WindowDriver::waitForNightState(const QString &state, int milliseconds)
{
    return QTest::qWaitFor(
        [this, &state] {
            for (const QString &row : nightRows()) {
                if (row.section(u'|', 1, 1) == state)
                    return true;
            }
            return false;
        },
        milliseconds);
}

QStringList WindowDriver::nightRows() const
{
    const auto *table = nightDialog()->findChild<QTableView *>(Controls::Night::Table);
    const QAbstractItemModel *model = table->model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        const auto cell = [&](int column) { return model->index(row, column).data().toString(); };
        rows.append(QStringList{QFileInfo(cell(0)).fileName(), cell(1), cell(2), cell(4)}.join(u'|'));
    }
    return rows;
}

QStringList WindowDriver::offerUnfinishedNight()
{
    return act([this] {
        m_window->offerUnfinishedNight();
        // The journal is read off the window's thread; the offer follows.
        // What the offer did is what the caller checks.
        (void)QTest::qWaitFor([this] { return m_window->nightDialog() || unfinishedNightJournal().isEmpty(); }, 10'000);
    });
}

QStringList WindowDriver::openFolder(QTreeWidgetItem *item)
{
    QTreeWidget *tree = folderList();
    return act([tree, item] {
        tree->setCurrentItem(item);
        QTest::keyClick(tree, Qt::Key_Return);
    });
}

QStringList WindowDriver::openFolder(const QString &text)
{
    return openFolder(requiredFolderItem(text));
}

QStringList WindowDriver::doubleClickFolder(const QString &text)
{
    QTreeWidget *tree = folderList();
    QTreeWidgetItem *item = requiredFolderItem(text);
    return act([tree, item] {
        tree->scrollToItem(item);
        // A real double-click is a click followed by the double-click event.
        const QPoint at = tree->visualItemRect(item).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    });
}

QStringList WindowDriver::press(const QString &controlName, QKeyCombination key)
{
    auto *control = required<QWidget>(controlName);
    return act([control, key] {
        control->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(control, key.key(), key.keyboardModifiers());
    });
}

QStringList WindowDriver::turnWheel(const QString &controlName, int notches)
{
    auto *control = required<QWidget>(controlName);
    return act([control, notches] {
        const QPointF local = QRectF(control->rect()).center();
        QWheelEvent wheel(local, control->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(control, &wheel);
    });
}

QStringList WindowDriver::stepDrive(bool down)
{
    auto *drives = required<QComboBox>(Controls::DriveBox);
    return act([drives, down] { QTest::keyClick(drives, down ? Qt::Key_Down : Qt::Key_Up); });
}

QStringList WindowDriver::typeMask(const QString &mask)
{
    QLineEdit *edit = required<QComboBox>(Controls::MaskBox)->lineEdit();
    return act([edit, &mask] {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, mask);
    });
}

void WindowDriver::selectFileRows(const QList<int> &rows)
{
    QListView *files = fileList();
    act([files, &rows] {
        files->clearSelection();
        for (const int row : rows)
            clickRow(files, row, Qt::ControlModifier);
    });
}

void WindowDriver::selectFiles(const QStringList &names)
{
    const QStringList shown = fileNames();
    QList<int> rows;
    for (const QString &name : names) {
        const qsizetype row = shown.indexOf(name);
        if (row < 0)
            qFatal("the file list doesn't show %s", qPrintable(name));
        rows.append(int(row));
    }
    selectFileRows(rows);
}

void WindowDriver::selectEntry(int row)
{
    QListView *list = drawingView();
    act([list, row] {
        list->clearSelection();
        if (row >= 0)
            clickRow(list, row, Qt::NoModifier);
    });
}

QStringList WindowDriver::triggerAndCancel(const QString &actionName, CancelBy how, QString &progressText)
{
    return cancelling(how, progressText, [this, &actionName] { return trigger(actionName); });
}

QStringList WindowDriver::clickAndCancel(const QString &buttonName, CancelBy how, QString &progressText)
{
    return cancelling(how, progressText, [this, &buttonName] { return click(buttonName); });
}

QStringList WindowDriver::cancelling(CancelBy how, QString &progressText, const std::function<QStringList()> &step)
{
    m_cancelProgress = how;
    m_progressText.clear();
    const QStringList boxes = step();
    m_cancelProgress.reset();
    progressText = m_progressText;
    return boxes;
}

void WindowDriver::cancelProgress(QProgressDialog *dialog)
{
    if (!m_cancelProgress || !dialog->isVisible())
        return;
    // A key goes to the active window only: until the dialog is activated,
    // Escape would reach no dialog a user could see taking it.
    const bool key = *m_cancelProgress == CancelBy::EscapeKey || *m_cancelProgress == CancelBy::QuitKey;
    if (key && !dialog->isActiveWindow())
        return;
    const CancelBy how = *m_cancelProgress;
    m_cancelProgress.reset();
    m_progressText = dialog->labelText();
    switch (how) {
    case CancelBy::Button: {
        auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("btnZrusit"));
        if (!cancel)
            qFatal("the progress dialog has no QPushButton named btnZrusit");
        QTest::mouseClick(cancel, Qt::LeftButton);
        break;
    }
    case CancelBy::EscapeKey:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    case CancelBy::CloseBox:
        // What the window system's close box sends.
        dialog->close();
        break;
    case CancelBy::QuitKey:
        QTest::keyClick(dialog, Qt::Key_Q, Qt::ControlModifier);
        break;
    }
}

QString WindowDriver::box(const QString &text, const QString &informative)
{
    const QString read = applicationTitle(QCoreApplication::applicationFilePath()) + u'|' + text;
    return informative.isEmpty() ? read : read + u'|' + informative;
}

QString WindowDriver::browserFolder() const
{
    return folderList()->folder();
}

QList<QTreeWidgetItem *> WindowDriver::folderItems() const
{
    QList<QTreeWidgetItem *> items;
    for (QTreeWidgetItemIterator it(folderList()); *it; ++it)
        items.append(*it);
    return items;
}

QTreeWidgetItem *WindowDriver::folderItem(const QString &text) const
{
    const QList<QTreeWidgetItem *> found =
        folderList()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.size() == 1 ? found.first() : nullptr;
}

QStringList WindowDriver::fileNames() const
{
    return rows(fileList()->model());
}

int WindowDriver::fileCount() const
{
    return fileList()->model()->rowCount();
}

QStringList WindowDriver::entries() const
{
    return rows(drawingView()->model());
}

int WindowDriver::entryCount() const
{
    return drawingView()->model()->rowCount();
}

bool WindowDriver::saveEnabled() const
{
    return required<QPushButton>(Controls::Save)->isEnabled();
}

QString WindowDriver::sortCaption() const
{
    return required<QPushButton>(Controls::Sort)->text();
}
