#include "window/tform1.h"

#include "drawings/drawinglist.h"
#include "drawings/pathjoin.h"
#include "script/ioerror.h"
#include "script/scriptfile.h"
#include "window/applicationtitle.h"
#include "window/busycursor.h"
#include "window/directorylistbox.h"
#include "window/drivecombobox.h"
#include "window/filelistbox.h"
#include "window/handlererror.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString DefaultScriptName = u"CISTI.scr"_s;

QString sortCaption(bool sorted)
{
    // The caption names what the next click does.
    return sorted ? u"Netřídit"_s : u"Třídit"_s;
}

QFrame *sunkenPanel(const QString &name, QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return panel;
}

// Controls in the bars sit at fixed places; a platform whose combo boxes
// need more height than designed gets it rather than clipped text.
template <typename Control>
Control *placed(Control *control, const QString &name, int x, int y, int width, int height)
{
    control->setObjectName(name);
    control->setGeometry(x, y, width, std::max(height, control->minimumSizeHint().height()));
    return control;
}

QPushButton *button(const QString &name, const QString &caption, QWidget *parent,
                    int x, int y, int width, int height)
{
    return placed(new QPushButton(caption, parent), name, x, y, width, height);
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : TForm1(DriveComboBox::mountedVolumes(), parent)
{
}

TForm1::TForm1(const QStringList &volumeRoots, QWidget *parent)
    : QMainWindow(parent)
    , m_list(new DrawingList(this))
    , m_scriptFolder(u"c:\\000\\"_s)
{
    setObjectName(u"Form1"_s);
    setWindowTitle(u"Tarvolin"_s);

    auto *client = new QWidget(this);
    auto *bands = new QVBoxLayout(client);
    bands->setContentsMargins(0, 0, 0, 0);
    bands->setSpacing(0);
    buildTopBar();
    bands->addWidget(Panel2);
    buildMiddleBand();
    bands->addWidget(DirectoryListBox1->parentWidget(), 1);
    DriveComboBox1 = new DriveComboBox(volumeRoots);
    buildBottomBar();
    bands->addWidget(Panel1);
    setCentralWidget(client);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(u"StatusBar1"_s);
    StatusBar1->setFixedHeight(19);
    setStatusBar(StatusBar1);
    buildMenu();

    // The browser starts on the process's current folder; that first folder
    // is no change of folder, so no scan runs before the user moves.
    DirectoryListBox1->setFileList(FileListBox1);
    DirectoryListBox1->setFolderLabel(Label1);
    FileListBox1->setMask(cbxMaska->currentText());
    DriveComboBox1->setDirList(DirectoryListBox1, QDir::currentPath());

    btnUloz->setEnabled(m_list->saveAllowed());
    btnTridit->setText(sortCaption(m_list->isSorted()));
    connect(m_list, &DrawingList::saveAllowedChanged, btnUloz, &QPushButton::setEnabled);
    connect(m_list, &DrawingList::sortingChanged, btnTridit,
            [this](bool sorted) { btnTridit->setText(sortCaption(sorted)); });
    connectHandlers();

    setTabOrder(btnTridit, btnUloz);
    setTabOrder(btnUloz, btnKonec);
    setTabOrder(btnKonec, DriveComboBox1);
    setTabOrder(DriveComboBox1, cbxMaska);
    setTabOrder(cbxMaska, DirectoryListBox1);
    setTabOrder(DirectoryListBox1, lbxSoubor);
    setTabOrder(lbxSoubor, FileListBox1);
    setTabOrder(FileListBox1, Button4);
    setTabOrder(Button4, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, Button1);

    move(202, 108);
    resize(1043, 375 + MainMenu1->sizeHint().height());
}

void TForm1::setSaveFileChooser(SaveFileChooser chooser)
{
    SaveDialog1 = std::move(chooser);
}

void TForm1::buildTopBar()
{
    Panel2 = sunkenPanel(u"Panel2"_s, this);
    Panel2->setFixedHeight(25);
    Panel2->setBackgroundRole(QPalette::Light);
    Panel2->setAutoFillBackground(true);

    Label1 = new QLabel(Panel2);
    Label1->setObjectName(u"Label1"_s);
    QFont font(u"Courier New"_s);
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(13);
    Label1->setFont(font);
    Label1->move(8, 3);
}

void TForm1::buildMiddleBand()
{
    DirectoryListBox1 = new DirectoryListBox;
    DirectoryListBox1->setObjectName(u"DirectoryListBox1"_s);
    FileListBox1 = new FileListBox;
    FileListBox1->setObjectName(u"FileListBox1"_s);

    Panel3 = sunkenPanel(u"Panel3"_s, nullptr);
    Button1 = button(u"Button1"_s, u"Vše ->"_s, Panel3, 8, 48, 57, 25);
    Button4 = button(u"Button4"_s, u"<-"_s, Panel3, 9, 80, 57, 25);
    Button2 = button(u"Button2"_s, u"->"_s, Panel3, 9, 120, 57, 25);
    Button3 = button(u"Button3"_s, u"Smaž vše"_s, Panel3, 9, 152, 57, 25);

    lbxSoubor = new QListView;
    lbxSoubor->setObjectName(u"lbxSoubor"_s);
    lbxSoubor->setModel(m_list);
    lbxSoubor->setSelectionMode(QAbstractItemView::SingleSelection);
    lbxSoubor->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbxSoubor->setUniformItemSizes(true);

    // Two splitters because the one beside the folder list is wider than the
    // other two; the drawing list takes whatever width the window gains.
    auto *band = new QSplitter(Qt::Horizontal, this);
    band->setHandleWidth(2);
    band->setChildrenCollapsible(false);
    auto *rest = new QSplitter(Qt::Horizontal);
    rest->setHandleWidth(1);
    rest->setChildrenCollapsible(false);
    band->addWidget(DirectoryListBox1);
    band->addWidget(rest);
    rest->addWidget(FileListBox1);
    rest->addWidget(Panel3);
    rest->addWidget(lbxSoubor);
    band->setStretchFactor(0, 0);
    band->setStretchFactor(1, 1);
    rest->setStretchFactor(0, 0);
    rest->setStretchFactor(1, 0);
    rest->setStretchFactor(2, 1);
    rest->setSizes({320, 81, 447});
    band->setSizes({191, 320 + 1 + 81 + 1 + 447});

    Splitter3 = band->handle(1);
    Splitter3->setObjectName(u"Splitter3"_s);
    Splitter1 = rest->handle(1);
    Splitter1->setObjectName(u"Splitter1"_s);
    Splitter2 = rest->handle(2);
    Splitter2->setObjectName(u"Splitter2"_s);
}

void TForm1::buildBottomBar()
{
    Panel1 = sunkenPanel(u"Panel1"_s, this);
    Panel1->setFixedHeight(41);

    DriveComboBox1->setParent(Panel1);
    placed(DriveComboBox1, u"DriveComboBox1"_s, 8, 8, 180, 19);

    cbxMaska = new QComboBox(Panel1);
    cbxMaska->setEditable(true);
    // The box only sets the file list's mask: typed text must neither grow
    // the list nor be completed into another mask behind the user's back.
    cbxMaska->setInsertPolicy(QComboBox::NoInsert);
    cbxMaska->setCompleter(nullptr);
    cbxMaska->addItems({u"*.dwg"_s, u"*.acd"_s, u"*.*"_s});
    placed(cbxMaska, u"cbxMaska"_s, 195, 8, 65, 21);

    btnUloz = button(u"btnUloz"_s, u"Ulož"_s, Panel1, 320, 8, 75, 25);
    btnTridit = button(u"btnTridit"_s, sortCaption(false), Panel1, 400, 8, 75, 25);
    btnKonec = button(u"btnKonec"_s, u"Konec"_s, Panel1, 480, 8, 75, 25);
}

void TForm1::buildMenu()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(u"MainMenu1"_s);
    Program1 = MainMenu1->addMenu(u"&Program"_s);
    Program1->setObjectName(u"Program1"_s);
    Konec1 = Program1->addAction(u"&Konec"_s);
    Konec1->setObjectName(u"Konec1"_s);
    N1 = Program1->addSeparator();
    N1->setObjectName(u"N1"_s);
}

void TForm1::connectHandlers()
{
    connectHandler(Button1, &QPushButton::clicked, &TForm1::Button1Click);
    connectHandler(Button2, &QPushButton::clicked, &TForm1::Button2Click);
    connectHandler(Button3, &QPushButton::clicked, &TForm1::Button3Click);
    connectHandler(Button4, &QPushButton::clicked, &TForm1::Button4Click);
    connectHandler(btnTridit, &QPushButton::clicked, &TForm1::btnTriditClick);
    connectHandler(btnUloz, &QPushButton::clicked, &TForm1::btnUlozClick);
    connectHandler(btnKonec, &QPushButton::clicked, &TForm1::btnKonecClick);
    connectHandler(Konec1, &QAction::triggered, &TForm1::btnKonecClick);
    // editTextChanged comes with every keystroke and with every choice from the list.
    connectHandler(cbxMaska, &QComboBox::editTextChanged, &TForm1::cbxMaskaChange);
    connectHandler(DirectoryListBox1, &DirectoryListBox::changed, &TForm1::DirectoryListBox1Change);
}

template <typename Sender, typename Signal>
void TForm1::connectHandler(Sender *sender, Signal signal, void (TForm1::*handler)())
{
    connect(sender, signal, this, [this, handler] { runHandler(handler); });
}

void TForm1::runHandler(void (TForm1::*handler)())
{
    try {
        (this->*handler)();
    } catch (const HandlerError &error) {
        QMessageBox::critical(this, applicationTitle(QCoreApplication::applicationFilePath()),
                              withFullStop(error.text()));
    }
}

void TForm1::Button1Click()
{
    m_list->addAll(DirectoryListBox1->folder(), FileListBox1->names());
}

void TForm1::Button2Click()
{
    m_list->addSelected(DirectoryListBox1->folder(), FileListBox1->names(),
                        FileListBox1->selectedFlags());
}

void TForm1::Button3Click()
{
    m_list->clearAll();
}

void TForm1::Button4Click()
{
    // The selected entry, not the focus frame: a list that just got focus has
    // a current row the user never chose.
    const QModelIndexList selected = lbxSoubor->selectionModel()->selectedRows();
    m_list->removeCurrent(selected.isEmpty() ? -1 : selected.first().row());
}

void TForm1::btnTriditClick()
{
    m_list->toggleSorting();
}

void TForm1::btnUlozClick()
{
    // The name is offered afresh on every click, never the one chosen last time.
    const QString fileName = SaveDialog1(this, m_scriptFolder, DefaultScriptName);
    if (fileName.isEmpty())
        return;
    std::optional<QString> error;
    {
        // Only the write: the dialog is the user's time, and the error box
        // must not show a wait cursor.
        const BusyCursor busy;
        error = saveScript(fileName, m_list->entries());
    }
    if (error)
        throw HandlerError(*error);
}

void TForm1::btnKonecClick()
{
    QCoreApplication::quit();
}

void TForm1::cbxMaskaChange()
{
    FileListBox1->setMask(cbxMaska->currentText());
}

void TForm1::DirectoryListBox1Change()
{
    // The file list and label have already followed the browser; this only
    // refills the drawing list and moves where the script is saved. The
    // folder list's read of the new folder found its drawings already: a
    // second read would double the cost of opening a large folder.
    const QString folder = DirectoryListBox1->folder();
    m_scriptFolder = joinPath(folder, QString());
    m_list->replaceWithScan(folder, DirectoryListBox1->drawings());
}
