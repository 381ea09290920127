#pragma once

#include "drawings/nameorder.h"
#include "drawings/osresult.h"
#include "window/drivecombobox.h"
#include "window/openfilechooser.h"
#include "window/savefilechooser.h"
#include "window/volumeprober.h"

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

class DirectoryListBox;
class DrawingListModel;
class FileListBox;
class FolderBrowser;
class FolderLabel;
class NightRunDialog;
class QAction;
class QComboBox;
class QFrame;
class QListView;
class QPushButton;
struct WindowPlacement;
struct FolderContents;

// Form1, the program's one window: the drive, folder and file browser on the
// left, the transfer column, the drawing list, and the bar with Save, sort
// and exit; the menu "Seznam" checks the list, collects from sub-folders,
// keeps lists in files, saves the script in parts and tells what the
// night's run cleaned. Members are named by role; each control's object name
// is the name the window has always known it by, and tests and screen
// readers find it by that.
class TForm1 final : public QMainWindow
{
    Q_OBJECT

public:
    // The browser starts in startFolder, shown once its read is in; that
    // first folder is no change of folder, so no scan runs before the user
    // moves.
    explicit TForm1(const QString &startFolder, QWidget *parent = nullptr);
    // volumeRoots stands in for the mounted volumes the drive selector offers.
    TForm1(const QStringList &volumeRoots, const QString &startFolder, QWidget *parent = nullptr);
    // volumes is asked for the volumes at start and whenever the drive box opens.
    TForm1(DriveComboBox::VolumeSource volumes, const QString &startFolder,
           QWidget *parent = nullptr);

    // Answers the save dialogs, of the script and of a drawing list.
    void setSaveFileChooser(SaveFileChooser chooser);
    // Answers the open dialogs of "Načíst seznam…" and "Výsledek běhu…".
    void setOpenFileChooser(OpenFileChooser chooser);

    // Before the window is first shown: the designed place and size where
    // the screen holding that place leaves room for them, else as much of
    // them as fits, never below the size at which every control is whole.
    void placeOnScreen();
    // The same within area, a screen's available part.
    void placeWithin(const QRect &area);

    // After the window is first shown: a night whose journal says it was
    // cut off (the program killed, the machine restarted) is offered to go
    // on, in the night's dialog.
    void offerUnfinishedNight();
    // The night's dialog, while one is open; nullptr otherwise.
    NightRunDialog *nightDialog() const;

protected:
    void moveEvent(QMoveEvent *event) override;
    // The close box ends the program at once; while a night runs it first
    // asks whether to stop it, and ends the program once it has stopped.
    void closeEvent(QCloseEvent *event) override;

private:
    WindowPlacement designedPlacement() const;
    QFrame *buildTopBar();
    QWidget *buildMiddleBand();
    QFrame *buildBottomBar(DriveComboBox::VolumeSource volumes);
    void buildMenu();
    void buildShortcuts();
    void connectBrowser();
    void connectHandlers();
    void orderTabs();

    // Every handler runs through here, so a failure is reported the same
    // way wherever it happens and the window simply goes on.
    template <typename Sender, typename Signal, typename Handler>
    void connectHandler(Sender *sender, Signal signal, Handler handler);
    void runHandler(const std::function<void()> &handler);
    // The folder the file dialogs open in: m_scriptFolder, or the nearest
    // folder above it that exists while it doesn't; m_scriptFolder itself as
    // long as no part of it exists. A folder that doesn't answer in a
    // moment counts as one that doesn't exist.
    QString dialogFolder();

    void addAll();
    void addSelected();
    void clearAll();
    void removeCurrent();
    void toggleSorting();
    void saveScript();
    void quit();
    void applyMask();
    void reportVanishedVolume(const QString &root);
    void checkDrawings();
    void addFromSubFolders();
    void loadList();
    void saveList();
    void saveSplitScript();
    void showRunOutcome();
    void runNight();
    NightRunDialog *newNightDialog();
    // Whether the program may end now: no night runs, or the user chose to
    // stop it (the program then ends once it has stopped).
    bool mayEnd();
    void scanFolder(const QString &folder, const OsResult<FolderContents> &contents);

    // The one order of names the views show, made with the window.
    const NameOrder m_nameOrder;
    DrawingListModel *m_drawings;
    // Where the file dialogs open (dialogFolder); follows the browser on every
    // change of folder, whether or not that folder can be read.
    QString m_scriptFolder;
    // Asks whether the levels of m_scriptFolder answer, for dialogFolder().
    VolumeProber m_folderProber;
    // Where placeWithin() put the window while its frame was still unknown.
    std::optional<QRect> m_placementArea;
    SaveFileChooser m_chooseSaveFile = chooseSaveFileName;
    OpenFileChooser m_chooseOpenFile = chooseOpenFileName;

    // The browser's state and its reads; the views below it only ask and show.
    FolderBrowser *m_browser = nullptr;
    FolderLabel *m_folderLabel = nullptr;
    DriveComboBox *m_driveBox = nullptr;
    QComboBox *m_maskBox = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_sortButton = nullptr;
    QPushButton *m_exitButton = nullptr;
    DirectoryListBox *m_folderList = nullptr;
    FileListBox *m_fileList = nullptr;
    QPushButton *m_addAllButton = nullptr;
    QPushButton *m_removeButton = nullptr;
    QPushButton *m_addSelectedButton = nullptr;
    QPushButton *m_clearButton = nullptr;
    QListView *m_drawingView = nullptr;
    QAction *m_exitAction = nullptr;
    QAction *m_removeAction = nullptr;
    QAction *m_checkAction = nullptr;
    QAction *m_subFoldersAction = nullptr;
    QAction *m_loadListAction = nullptr;
    QAction *m_saveListAction = nullptr;
    QAction *m_saveSplitAction = nullptr;
    QAction *m_runOutcomeAction = nullptr;
    QAction *m_nightAction = nullptr;
    QPointer<NightRunDialog> m_nightDialog;
};
