#pragma once

#include "window/savefilechooser.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

class DirectoryListBox;
class DrawingList;
class DriveComboBox;
class FileListBox;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QListView;
class QMenu;
class QMenuBar;
class QPushButton;
class QSplitterHandle;
class QStatusBar;

// Form1, the program's one window: the drive, folder and file browser on the
// left, the transfer column, the drawing list, and the bar with Save, sort
// and exit. Controls carry their names as member and object names alike.
class TForm1 final : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    // volumeRoots stands in for the mounted volumes the drive selector offers.
    explicit TForm1(const QStringList &volumeRoots, QWidget *parent = nullptr);

    void setSaveFileChooser(SaveFileChooser chooser);

private:
    void buildTopBar();
    void buildMiddleBand();
    void buildBottomBar();
    void buildMenu();
    void connectHandlers();

    // Every handler runs through here, so a failure is reported the same
    // way wherever it happens and the window simply goes on.
    template <typename Sender, typename Signal>
    void connectHandler(Sender *sender, Signal signal, void (TForm1::*handler)());
    void runHandler(void (TForm1::*handler)());

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void btnTriditClick();
    void btnUlozClick();
    void btnKonecClick();
    void cbxMaskaChange();
    void DirectoryListBox1Change();

    DrawingList *m_list;
    // Where the save dialog opens; follows the browser on every change of folder.
    QString m_scriptFolder;

    QFrame *Panel1 = nullptr;
    QFrame *Panel2 = nullptr;
    QFrame *Panel3 = nullptr;
    QLabel *Label1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    DriveComboBox *DriveComboBox1 = nullptr;
    QComboBox *cbxMaska = nullptr;
    QPushButton *btnUloz = nullptr;
    QPushButton *btnTridit = nullptr;
    QPushButton *btnKonec = nullptr;
    DirectoryListBox *DirectoryListBox1 = nullptr;
    QSplitterHandle *Splitter1 = nullptr;
    QSplitterHandle *Splitter2 = nullptr;
    QSplitterHandle *Splitter3 = nullptr;
    FileListBox *FileListBox1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;
    QListView *lbxSoubor = nullptr;
    QMenuBar *MainMenu1 = nullptr;
    QMenu *Program1 = nullptr;
    QAction *Konec1 = nullptr;
    QAction *N1 = nullptr;
    SaveFileChooser SaveDialog1 = chooseSaveFileName;
};
