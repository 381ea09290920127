#pragma once

#include "window/tform1.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class DirectoryListBox;
class NightRunDialog;
class QDialog;
class QListView;
class QProgressDialog;
class QTreeWidgetItem;

// Works the real main window the way a user does, for the window's tests, the
// hardening tests and the benchmark. Controls are found by their object
// names, the names the window has always been known by (testsupport/controls.h),
// never through the window's members.
//
// Every action returns once the window has settled: the events it posted are
// handled, the folder reads it started are in and shown, and the views laid
// out and painted, as between two steps of a user. Each action that can run a handler returns the error boxes it raised,
// each read and closed, as "title|text", or "title|text|informative" for a
// box with an informative text. Reading the window is on demand and never
// part of an action, so timing an action times the window's work only.
//
// A control or folder item that an action or a read needs and doesn't find
// ends the process with a message naming it: the caller no longer fits the
// window, and going on would only crash less clearly.
class WindowDriver final
{
public:
    // Answers the save dialog, given the folder and name it offers; an empty
    // result cancels.
    using Answer = std::function<QString(const QString &folder, const QString &name)>;

    // Shows the window started in startFolder (absolute, as the program
    // gets it from its FOLDER argument) with volumeRoots as its drives.
    WindowDriver(const QString &startFolder, const QStringList &volumeRoots);
    // The same with volumes asked for the drives each time the drive box
    // reads them, so a test can mount and unmount under the window.
    WindowDriver(const QString &startFolder, DriveComboBox::VolumeSource volumes);
    ~WindowDriver();

    WindowDriver(const WindowDriver &) = delete;
    WindowDriver &operator=(const WindowDriver &) = delete;

    TForm1 *window() const { return m_window.get(); }
    // The control of type T named name, or nullptr.
    template <typename T>
    T *control(const QString &name) const
    {
        return m_window->findChild<T *>(name);
    }

    // Until set, the save dialog is cancelled.
    void setAnswer(Answer answer) { m_answer = std::move(answer); }
    // Answers the open dialog ("Načíst seznam…"), given the folder it
    // starts in; until set, or when it gives an empty name, it is cancelled.
    using OpenAnswer = std::function<QString(const QString &folder)>;
    void setOpenAnswer(OpenAnswer answer) { m_openAnswer = std::move(answer); }
    // Given each modal dialog an action raises that is no message box (the
    // check's findings), to read it and click in it; a dialog still open
    // afterwards is rejected, as one is when no handler is set.
    using DialogHandler = std::function<void(QDialog *dialog)>;
    void setDialogHandler(DialogHandler handler) { m_dialogHandler = std::move(handler); }

    // Clicks a push button with the mouse.
    QStringList click(const QString &buttonName);
    // Chooses the menu command whose action is named actionName.
    QStringList trigger(const QString &actionName);

    // The buttons, each clicked with the mouse.
    QStringList addAll();          // "Vše ->"
    QStringList addSelected();     // "->"
    QStringList removeSelected();  // "<-"
    QStringList clearAll();        // "Smaž vše"
    QStringList toggleSorting();   // "Třídit" / "Netřídit"
    QStringList save();            // "Ulož"
    // "Konec": ends the program's event loop (a test runs one to see it end).
    QStringList quit();

    // The commands of the menu "Seznam", each chosen from the menu.
    QStringList check();             // "Zkontrolovat výkresy…"
    QStringList addFromSubFolders(); // "Přidat výkresy z podsložek"
    QStringList loadList();          // "Načíst seznam…"
    QStringList saveList();          // "Uložit seznam…"
    QStringList saveSplit();         // "Uložit rozdělený…"
    QStringList runOutcome();        // "Výsledek běhu…"
    QStringList nightRun();          // "Spustit noční běh…"

    // A message box the window raises that has a push button named
    // buttonName is answered with it (still returned, read, by the
    // action); empty: every box is closed unanswered, as until set.
    void setBoxButton(const QString &buttonName) { m_boxButton = buttonName; }

    // The night's dialog, open or not; ends the process when there is none.
    NightRunDialog *nightDialog() const;
    // Clicks the push button named buttonName in the night's dialog.
    QStringList clickInNight(const QString &buttonName);
    // Gives the night dialog's control named controlName the focus and
    // presses key there.
    QStringList pressInNight(const QString &controlName, QKeyCombination key);
    // Closes the night's dialog or the window with its close box.
    QStringList closeNight();
    QStringList closeWindow();
    // Waits up to milliseconds for the night's dialog to show a night
    // ended; false when it still runs.
    bool waitForNightEnd(int milliseconds);
    // Waits until the night's table shows a drawing in state (its word).
    bool waitForNightState(const QString &state, int milliseconds);
    // The night's table as shown, a row each: "file name|state|process|reason".
    QStringList nightRows() const;
    // The program's start: the offer of a night left unfinished, answered
    // through setBoxButton().
    QStringList offerUnfinishedNight();

    // Opens an item of the folder list with Enter, as a change of folder.
    QStringList openFolder(QTreeWidgetItem *item);
    // Opens folderItem(text) with Enter.
    QStringList openFolder(const QString &text);
    // Opens folderItem(text) with a double-click.
    QStringList doubleClickFolder(const QString &text);
    // Gives the control named controlName the focus and presses key there.
    QStringList press(const QString &controlName, QKeyCombination key);
    // Turns the mouse wheel over the middle of the control named
    // controlName by notches (positive: away from the user), the focus left
    // where it is. (The event comes from the test, not the window system, so
    // Qt moves no focus for it whatever the control's focus policy.)
    QStringList turnWheel(const QString &controlName, int notches);
    // Moves to the next (down) or previous drive with the arrow keys.
    QStringList stepDrive(bool down);
    // Types mask into the mask box, replacing its text.
    QStringList typeMask(const QString &mask);
    // Selects exactly these rows of the file list, each with a Ctrl-click.
    void selectFileRows(const QList<int> &rows);
    // Selects exactly the files of these names, each with a Ctrl-click.
    void selectFiles(const QStringList &names);
    // Selects one entry of the drawing list with a click; -1 selects none.
    void selectEntry(int row);

    // Progress dialogs (the walk of "Přidat výkresy z podsložek", every
    // other long wait). Every action leaves one to run to its end, as a
    // user waits for it; this one chooses the menu command whose action is
    // named actionName and cancels its progress dialog as soon as the
    // dialog shows, in one of the ways a user can, or presses Ctrl+Q there,
    // which ends the program. progressText: what the dialog said then;
    // empty when none showed because the work ended first.
    enum class CancelBy { Button, EscapeKey, CloseBox, QuitKey };
    QStringList triggerAndCancel(const QString &actionName, CancelBy how, QString &progressText);
    // The same for the push button named buttonName, clicked.
    QStringList clickAndCancel(const QString &buttonName, CancelBy how, QString &progressText);

    // An error box the window raises with text (and informative, if any),
    // as an action returns it.
    static QString box(const QString &text, const QString &informative = QString());

    QString browserFolder() const;
    // Every item of the folder list, from the top: the path down from the
    // volume's root, then the sub-folders.
    QList<QTreeWidgetItem *> folderItems() const;
    // The one item of the folder list showing text; nullptr if none or several do.
    QTreeWidgetItem *folderItem(const QString &text) const;
    // The file list as shown.
    QStringList fileNames() const;
    int fileCount() const;
    // The drawing list as shown.
    QStringList entries() const;
    int entryCount() const;
    bool saveEnabled() const;
    QString sortCaption() const;

    // Returns once the window has settled, as every action does; for a test
    // that changes the window itself (its size, a control's style).
    void settle();

private:
    template <typename T>
    T *required(const QString &name) const;
    QTreeWidgetItem *requiredFolderItem(const QString &text) const;
    DirectoryListBox *folderList() const;
    QListView *fileList() const;
    QListView *drawingView() const;
    QStringList act(const std::function<void()> &action);
    QStringList cancelling(CancelBy how, QString &progressText, const std::function<QStringList()> &step);
    // Cancels dialog, once, the way triggerAndCancel asked for.
    void cancelProgress(QProgressDialog *dialog);

    std::unique_ptr<TForm1> m_window;
    Answer m_answer;
    OpenAnswer m_openAnswer;
    DialogHandler m_dialogHandler;
    QString m_boxButton;
    // Set by triggerAndCancel while its action runs; what the progress
    // dialog said when it was cancelled.
    std::optional<CancelBy> m_cancelProgress;
    QString m_progressText;
};
