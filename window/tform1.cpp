#include "window/tform1.h"

#include "drawings/drawingcheck.h"
#include "drawings/foldersearch.h"
#include "drawings/pathjoin.h"
#include "drawings/runoutcome.h"
#include "night/nightjournal.h"
#include "script/ioerror.h"
#include "script/listfile.h"
#include "script/scriptfile.h"
#include "script/scriptwriter.h"
#include "window/applicationtitle.h"
#include "window/backgroundwork.h"
#include "window/busycursor.h"
#include "window/checkdialog.h"
#include "window/directorylistbox.h"
#include "window/drawinglistmodel.h"
#include "window/drivecombobox.h"
#include "window/filelistbox.h"
#include "window/folderbrowser.h"
#include "window/folderlabel.h"
#include "window/focusedwheelcombobox.h"
#include "window/folderpaths.h"
#include "window/handlererror.h"
#include "window/nightrundialog.h"
#include "window/nightsetting.h"
#include "window/plaintextbox.h"
#include "window/programend.h"
#include "window/pushbutton.h"
#include "window/runoutcomedialog.h"
#include "window/saveturn.h"
#include "window/splitsaving.h"
#include "window/subfolderwalk.h"
#include "window/visibletextdelegate.h"
#include "window/windowplacement.h"
#include "window/windowtexts.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QKeySequence>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString DefaultScriptName = u"CISTI.scr"_s;
// Where the save dialog is offered to open until a folder is opened.
const QString StartScriptFolder = u"c:\\000\\"_s;
// The frame's top-left corner on the screen and the size inside the frame
// without the menu bar, as designed; the menu bar's height is the platform's.
const QPoint DesignedPosition(202, 108);
const QSize DesignedClientSize(1043, 375);
// How long the file dialogs wait for the folder they open in to answer: as
// long as the drive box waits for a volume.
constexpr std::chrono::milliseconds DialogFolderDeadline(400);

// A failure of the file chosen in a dialog. A text such as "File not found"
// says nothing of which file: the whole path goes below it, so a file that
// went elsewhere than the user believed shows.
HandlerError fileError(const QString &text, const QString &fileName)
{
    const QString path = QDir::toNativeSeparators(QDir().absoluteFilePath(fileName));
    return HandlerError(text, WindowTexts::fileDetail(path));
}

// Why a save wrote nothing or failed, as the box tells it: a drawing the
// script can't hold in the window's words, a failure of the system in the
// run time's own text.
HandlerError saveError(const CheckedSave &save, const QString &fileName)
{
    return fileError(save.refusal ? WindowTexts::refusedDrawingMessage(*save.refusal)
                                  : ioErrorText(save.saved.error()),
                     fileName);
}

QFrame *sunkenPanel(const QString &name)
{
    auto *panel = new QFrame;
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
    return placed(new PushButton(caption, parent), name, x, y, width, height);
}

// A panel whose controls sit at fixed places gets no smaller than they need,
// leaving as much room right of them as left.
void keepControlsWide(QWidget *panel)
{
    const QRect controls = panel->childrenRect();
    panel->setMinimumWidth(controls.right() + 1 + controls.left());
}

// The same, and as much room below them as above.
void keepControlsWhole(QWidget *panel)
{
    keepControlsWide(panel);
    const QRect controls = panel->childrenRect();
    panel->setMinimumHeight(controls.bottom() + 1 + controls.top());
}

// The progress window of a file read or saved.
WaitWindow fileWaitWindow(const QString &objectName, const QString &title,
                          QString (*text)(const QString &fileName), const QString &fileName)
{
    const QString shown = QDir::toNativeSeparators(QDir().absoluteFilePath(fileName));
    return {objectName, title, [text, shown](const QFontMetrics &metrics) { return text(progressPath(metrics, shown)); }};
}

// The list file or script fileName, read off the window's thread (a FIFO
// waits in its open for a writer, a share that has gone for ever); nothing
// when the user gave the wait up. A file that can't be read or taken is a
// HandlerError naming it.
std::optional<LoadedList> loadedList(QWidget *parent, const QString &fileName)
{
    std::optional<OsResult<LoadedList>> loaded = waitWithProgress(
        parent,
        fileWaitWindow(u"dlgCteniSouboru"_s, WindowTexts::readProgressTitle(), WindowTexts::readProgress, fileName),
        [fileName](std::stop_token) { return ::loadList(fileName); });
    if (!loaded)
        return std::nullopt;
    OsResult<LoadedList> &read = *loaded;
    if (!read.ok())
        throw fileError(WindowTexts::listUnreadable(read.error()), fileName);
    // Nothing is taken from a file that is neither kind, not even its good
    // lines. The text names the file itself.
    if (const std::optional<ListRefusal> &refusal = read.value().refusal)
        throw HandlerError(WindowTexts::listRefusal(QDir::toNativeSeparators(fileName), *refusal));
    return std::move(read).value();
}

// save() run off the window's thread in fileName's turn (SaveTurn), while
// the window waits with the saves' progress window; nothing when the wait
// was given up. Given up, a save that had started goes on where the system
// holds it and ends on its own; one still waiting for its turn never starts.
template <typename Save>
auto savedInTurn(QWidget *parent, const QString &fileName, Save save)
{
    auto turn = std::make_shared<SaveTurn>(fileName);
    return waitWithProgress(
        parent,
        fileWaitWindow(u"dlgUkladani"_s, WindowTexts::saveProgressTitle(), WindowTexts::saveProgress, fileName),
        [turn, save = std::move(save)](std::stop_token stop) {
            decltype(save()) saved{};
            if (turn->wait(stop))
                saved = save();
            turn->done();
            return saved;
        });
}

// Told, not asked: the paths the file gave are taken, to check or remove;
// only the user knows which encoding the file was meant in.
void tellEncoding(QWidget *parent, const QString &fileName, const LoadedList &loaded)
{
    if (!loaded.encoding.isEmpty()) {
        QMessageBox box(QMessageBox::Information, applicationTitle(QCoreApplication::applicationFilePath()),
                        WindowTexts::listEncodingNotice(QDir::toNativeSeparators(fileName), loaded.encoding),
                        QMessageBox::Ok, parent);
        holdToPlainText(box);
        box.exec();
    }
}

} // namespace

TForm1::TForm1(const QString &startFolder, QWidget *parent)
    // Asked first while the window builds its drive box, after its order is made.
    : TForm1([this] { return DriveComboBox::mountedVolumes(m_nameOrder); }, startFolder, parent)
{
}

TForm1::TForm1(const QStringList &volumeRoots, const QString &startFolder, QWidget *parent)
    : TForm1([volumeRoots] { return volumeRoots; }, startFolder, parent)
{
}

TForm1::TForm1(DriveComboBox::VolumeSource volumes, const QString &startFolder, QWidget *parent)
    : QMainWindow(parent)
    , m_drawings(new DrawingListModel(this))
    , m_scriptFolder(StartScriptFolder)
    , m_browser(new FolderBrowser(this))
{
    setObjectName(u"Form1"_s);
    setWindowTitle(WindowTexts::windowTitle());
    m_browser->setObjectName(u"FolderBrowser"_s);

    auto *client = new QWidget(this);
    auto *bands = new QVBoxLayout(client);
    bands->setContentsMargins(0, 0, 0, 0);
    bands->setSpacing(0);
    bands->addWidget(buildTopBar());
    bands->addWidget(buildMiddleBand(), 1);
    bands->addWidget(buildBottomBar(std::move(volumes)));
    setCentralWidget(client);

    auto *statusBar = new QStatusBar(this);
    statusBar->setObjectName(u"StatusBar1"_s);
    statusBar->setFixedHeight(19);
    setStatusBar(statusBar);
    buildMenu();
    buildShortcuts();

    m_saveButton->setEnabled(m_drawings->saveAllowed());
    m_sortButton->setText(WindowTexts::sortButton(m_drawings->isSorted()));
    connect(m_drawings, &DrawingListModel::saveAllowedChanged, m_saveButton, &QPushButton::setEnabled);
    connect(m_drawings, &DrawingListModel::sortingChanged, m_sortButton,
            [this](bool sorted) { m_sortButton->setText(WindowTexts::sortButton(sorted)); });
    connectBrowser();
    connectHandlers();
    orderTabs();

    m_browser->setMask(m_maskBox->currentText());
    m_driveBox->followFolder(startFolder);
    m_browser->showStart(m_driveBox->shownRoot(), startFolder);

    const WindowPlacement designed = designedPlacement();
    move(designed.position);
    resize(designed.size);
}

void TForm1::setSaveFileChooser(SaveFileChooser chooser)
{
    m_chooseSaveFile = std::move(chooser);
}

void TForm1::setOpenFileChooser(OpenFileChooser chooser)
{
    m_chooseOpenFile = std::move(chooser);
}

WindowPlacement TForm1::designedPlacement() const
{
    return {DesignedPosition, DesignedClientSize + QSize(0, menuBar()->sizeHint().height())};
}

void TForm1::placeOnScreen()
{
    const QScreen *screen = QGuiApplication::screenAt(DesignedPosition);
    placeWithin((screen ? screen : QGuiApplication::primaryScreen())->availableGeometry());
}

void TForm1::placeWithin(const QRect &area)
{
    // Before the window is shown its frame is unknown and counts as none;
    // the window manager's frame, once there, may push the window off the
    // area again, so the area is kept until then (moveEvent).
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const WindowPlacement placement =
        placementWithin(designedPlacement(), minimumSizeHint(), frame, area);
    m_placementArea = frame.isNull() ? std::optional<QRect>(area) : std::nullopt;
    move(placement.position);
    resize(placement.size);
}

void TForm1::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    // A window manager that frames the window moves it to make room for the
    // title bar: now the frame is known, and the window placed once more.
    if (m_placementArea && windowHandle() && !windowHandle()->frameMargins().isNull()) {
        const QRect area = *m_placementArea;
        placeWithin(area);
    }
}

QFrame *TForm1::buildTopBar()
{
    QFrame *topBar = sunkenPanel(u"Panel2"_s);
    topBar->setFixedHeight(25);
    topBar->setBackgroundRole(QPalette::Light);
    topBar->setAutoFillBackground(true);

    m_folderLabel = new FolderLabel(topBar);
    m_folderLabel->setObjectName(u"Label1"_s);
    QFont font(u"Courier New"_s);
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(13);
    m_folderLabel->setFont(font);
    m_folderLabel->move(8, 3);
    return topBar;
}

QWidget *TForm1::buildMiddleBand()
{
    m_folderList = new DirectoryListBox(m_nameOrder);
    m_folderList->setObjectName(u"DirectoryListBox1"_s);
    m_fileList = new FileListBox(m_nameOrder);
    m_fileList->setObjectName(u"FileListBox1"_s);
    for (QAbstractItemView *view : std::initializer_list<QAbstractItemView *>{m_folderList, m_fileList})
        view->setItemDelegate(new VisibleTextDelegate(view));

    QFrame *transferColumn = sunkenPanel(u"Panel3"_s);
    m_addAllButton = button(u"Button1"_s, WindowTexts::addAllButton(), transferColumn, 8, 48, 57, 25);
    m_removeButton = button(u"Button4"_s, WindowTexts::removeButton(), transferColumn, 9, 80, 57, 25);
    m_addSelectedButton = button(u"Button2"_s, WindowTexts::addSelectedButton(), transferColumn, 9, 120, 57, 25);
    m_clearButton = button(u"Button3"_s, WindowTexts::clearButton(), transferColumn, 9, 152, 57, 25);
    keepControlsWhole(transferColumn);

    m_drawingView = new QListView;
    m_drawingView->setObjectName(u"lbxSoubor"_s);
    m_drawingView->setModel(m_drawings);
    m_drawingView->setItemDelegate(new VisibleTextDelegate(m_drawingView));
    m_drawingView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_drawingView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_drawingView->setUniformItemSizes(true);

    // Two splitters because the one beside the folder list is wider than the
    // other two. The file list and the drawing list share what the window
    // gains or loses in proportion to their widths, so neither is squeezed
    // away while the other stays wide; the folder list and the transfer
    // column keep theirs until both lists are at their narrowest.
    auto *band = new QSplitter(Qt::Horizontal);
    band->setHandleWidth(2);
    band->setChildrenCollapsible(false);
    auto *rest = new QSplitter(Qt::Horizontal);
    rest->setHandleWidth(1);
    rest->setChildrenCollapsible(false);
    band->addWidget(m_folderList);
    band->addWidget(rest);
    rest->addWidget(m_fileList);
    rest->addWidget(transferColumn);
    rest->addWidget(m_drawingView);
    band->setStretchFactor(0, 0);
    band->setStretchFactor(1, 1);
    rest->setStretchFactor(0, 1);
    rest->setStretchFactor(1, 0);
    rest->setStretchFactor(2, 1);
    rest->setSizes({320, 81, 447});
    band->setSizes({191, 320 + 1 + 81 + 1 + 447});

    band->handle(1)->setObjectName(u"Splitter3"_s);
    rest->handle(1)->setObjectName(u"Splitter1"_s);
    rest->handle(2)->setObjectName(u"Splitter2"_s);
    return band;
}

QFrame *TForm1::buildBottomBar(DriveComboBox::VolumeSource volumes)
{
    QFrame *bottomBar = sunkenPanel(u"Panel1"_s);
    bottomBar->setFixedHeight(41);

    m_driveBox = placed(new DriveComboBox(std::move(volumes), bottomBar), u"DriveComboBox1"_s,
                        8, 8, 180, 19);

    m_maskBox = new FocusedWheelComboBox(bottomBar);
    m_maskBox->setEditable(true);
    // The box only sets the file list's mask: typed text must neither grow
    // the list nor be completed into another mask behind the user's back.
    m_maskBox->setInsertPolicy(QComboBox::NoInsert);
    m_maskBox->setCompleter(nullptr);
    m_maskBox->addItems({u"*.dwg"_s, u"*.acd"_s, u"*.*"_s});
    placed(m_maskBox, u"cbxMaska"_s, 195, 8, 65, 21);

    m_saveButton = button(u"btnUloz"_s, WindowTexts::saveButton(), bottomBar, 320, 8, 75, 25);
    m_sortButton = button(u"btnTridit"_s, WindowTexts::sortButton(false), bottomBar, 400, 8, 75, 25);
    m_exitButton = button(u"btnKonec"_s, WindowTexts::exitButton(), bottomBar, 480, 8, 75, 25);
    keepControlsWide(bottomBar);
    return bottomBar;
}

void TForm1::buildMenu()
{
    QMenuBar *menu = menuBar();
    menu->setObjectName(u"MainMenu1"_s);
    QMenu *program = menu->addMenu(WindowTexts::programMenu());
    program->setObjectName(u"Program1"_s);
    m_exitAction = program->addAction(WindowTexts::exitAction());
    m_exitAction->setObjectName(u"Konec1"_s);
    program->addSeparator()->setObjectName(u"N1"_s);

    QMenu *list = menu->addMenu(WindowTexts::listMenu());
    list->setObjectName(u"Seznam1"_s);
    m_checkAction = list->addAction(WindowTexts::checkAction());
    m_checkAction->setObjectName(u"ZkontrolovatVykresy1"_s);
    m_subFoldersAction = list->addAction(WindowTexts::subFoldersAction());
    m_subFoldersAction->setObjectName(u"PridatZPodslozek1"_s);
    list->addSeparator()->setObjectName(u"N2"_s);
    m_loadListAction = list->addAction(WindowTexts::loadListAction());
    m_loadListAction->setObjectName(u"NacistSeznam1"_s);
    m_saveListAction = list->addAction(WindowTexts::saveListAction());
    m_saveListAction->setObjectName(u"UlozitSeznam1"_s);
    list->addSeparator()->setObjectName(u"N3"_s);
    m_saveSplitAction = list->addAction(WindowTexts::saveSplitAction());
    m_saveSplitAction->setObjectName(u"UlozitRozdeleny1"_s);
    list->addSeparator()->setObjectName(u"N4"_s);
    m_runOutcomeAction = list->addAction(WindowTexts::runOutcomeAction());
    m_runOutcomeAction->setObjectName(u"VysledekBehu1"_s);
    m_nightAction = list->addAction(WindowTexts::nightRunAction());
    m_nightAction->setObjectName(u"NocniBeh1"_s);
}

void TForm1::buildShortcuts()
{
    // Spelt out: the platform's standard Quit key is none at all on Windows.
    m_exitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The menu "Seznam" by keys no text box or list of the window takes for
    // itself: F7 checks, as in office programs; Ctrl+P for "Přidat"; the
    // usual keys to open a file and to save one under another name.
    m_checkAction->setShortcut(QKeySequence(Qt::Key_F7));
    m_subFoldersAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    m_loadListAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_saveListAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // Beside the check's F7: one looks before the run, the other after it.
    m_runOutcomeAction->setShortcut(QKeySequence(Qt::Key_F8));
    // After both: the night itself.
    m_nightAction->setShortcut(QKeySequence(Qt::Key_F9));

    // The bottom buttons by the keys a Windows user reaches for: Alt and a
    // letter of the caption (no menu of the bar takes these), and Ctrl+S for
    // "Ulož", as in every program that saves. Keys of the window rather than
    // mnemonics, so the captions stay as designed, without an underline; the
    // click does what the mouse's does, nothing on a disabled button.
    const auto clickedBy = [this](QPushButton *button, const QList<QKeySequence> &keys) {
        auto *action = new QAction(this);
        action->setShortcuts(keys);
        connect(action, &QAction::triggered, button, &QPushButton::click);
        addAction(action);
    };
    clickedBy(m_saveButton, {QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::ALT | Qt::Key_U)});
    clickedBy(m_sortButton, {QKeySequence(Qt::ALT | Qt::Key_T)});
    clickedBy(m_exitButton, {QKeySequence(Qt::ALT | Qt::Key_K)});

    // Only while the drawing list has the focus: elsewhere Delete belongs to
    // the mask box's text.
    m_removeAction = new QAction(m_drawingView);
    m_removeAction->setShortcut(QKeySequence(Qt::Key_Delete));
    m_removeAction->setShortcutContext(Qt::WidgetShortcut);
    m_drawingView->addAction(m_removeAction);
}

void TForm1::connectBrowser()
{
    // The views ask the browser...
    connect(m_folderList, &DirectoryListBox::chdirRequested, m_browser, &FolderBrowser::openFolder);
    connect(m_folderList, &DirectoryListBox::parentRequested, m_browser, &FolderBrowser::openParent);
    connect(m_folderList, &DirectoryListBox::rereadRequested, m_browser, &FolderBrowser::reread);
    connect(m_driveBox, &DriveComboBox::volumeChosen, m_browser, &FolderBrowser::changeFolder);
    // ...and show what it gives them, all for the one folder whose contents
    // are in; on a change of folder the scan comes after them all
    // (scanFolder, a handler).
    connect(m_browser, &FolderBrowser::folderShown, this,
            [this](const QString &folder, const OsResult<FolderContents> &contents) {
                m_folderList->showFolder(m_browser->root(), m_browser->path(),
                                         contents.value().subFolders);
                m_folderLabel->setFolder(folder);
                m_driveBox->followFolder(folder);
            });
    connect(m_browser, &FolderBrowser::filesShown, m_fileList, &FileListBox::setFolder);
    // Over the browser only: the rest of the window works on meanwhile.
    connect(m_browser, &FolderBrowser::busyChanged, this, [this](bool busy) {
        for (QWidget *view : std::initializer_list<QWidget *>{m_folderList, m_fileList, m_folderLabel}) {
            if (busy)
                view->setCursor(Qt::WaitCursor);
            else
                view->unsetCursor();
        }
        m_folderLabel->setReading(busy);
    });
    connect(m_folderList, &DirectoryListBox::widthChanged, m_folderLabel,
            &FolderLabel::setMaximumTextWidth);
    m_folderLabel->setMaximumTextWidth(m_folderList->width());
}

void TForm1::connectHandlers()
{
    connectHandler(m_addAllButton, &QPushButton::clicked, [this] { addAll(); });
    connectHandler(m_addSelectedButton, &QPushButton::clicked, [this] { addSelected(); });
    connectHandler(m_clearButton, &QPushButton::clicked, [this] { clearAll(); });
    connectHandler(m_removeButton, &QPushButton::clicked, [this] { removeCurrent(); });
    connectHandler(m_sortButton, &QPushButton::clicked, [this] { toggleSorting(); });
    connectHandler(m_saveButton, &QPushButton::clicked, [this] { saveScript(); });
    connectHandler(m_exitButton, &QPushButton::clicked, [this] { quit(); });
    connectHandler(m_exitAction, &QAction::triggered, [this] { quit(); });
    connectHandler(m_removeAction, &QAction::triggered, [this] { removeCurrent(); });
    connectHandler(m_checkAction, &QAction::triggered, [this] { checkDrawings(); });
    connectHandler(m_subFoldersAction, &QAction::triggered, [this] { addFromSubFolders(); });
    connectHandler(m_loadListAction, &QAction::triggered, [this] { loadList(); });
    connectHandler(m_saveListAction, &QAction::triggered, [this] { saveList(); });
    connectHandler(m_saveSplitAction, &QAction::triggered, [this] { saveSplitScript(); });
    connectHandler(m_runOutcomeAction, &QAction::triggered, [this] { showRunOutcome(); });
    connectHandler(m_nightAction, &QAction::triggered, [this] { runNight(); });
    // A night needs drawings.
    const auto followList = [this] { m_nightAction->setEnabled(m_drawings->rowCount() > 0); };
    connect(m_drawings, &QAbstractItemModel::rowsInserted, this, followList);
    connect(m_drawings, &QAbstractItemModel::rowsRemoved, this, followList);
    connect(m_drawings, &QAbstractItemModel::modelReset, this, followList);
    connect(m_drawings, &QAbstractItemModel::layoutChanged, this, followList);
    followList();
    // editTextChanged comes with every keystroke and with every choice from the list.
    connectHandler(m_maskBox, &QComboBox::editTextChanged, [this] { applyMask(); });
    connect(m_driveBox, &DriveComboBox::volumeVanished, this,
            [this](const QString &root) { runHandler([&] { reportVanishedVolume(root); }); });
    connect(m_browser, &FolderBrowser::folderChanged, this,
            [this](const QString &folder, const OsResult<FolderContents> &contents) {
                runHandler([&] { scanFolder(folder, contents); });
            });
}

void TForm1::orderTabs()
{
    const QList<QWidget *> order = {m_sortButton, m_saveButton, m_exitButton, m_driveBox, m_maskBox,
                                    m_folderList, m_drawingView, m_fileList, m_removeButton,
                                    m_addSelectedButton, m_clearButton, m_addAllButton};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

template <typename Sender, typename Signal, typename Handler>
void TForm1::connectHandler(Sender *sender, Signal signal, Handler handler)
{
    connect(sender, signal, this, [this, handler] { runHandler(handler); });
}

void TForm1::runHandler(const std::function<void()> &handler)
{
    // The texts come from WindowTexts, which has made every name's control
    // characters visible already.
    try {
        handler();
    } catch (const HandlerError &error) {
        QMessageBox box(QMessageBox::Critical,
                        applicationTitle(QCoreApplication::applicationFilePath()),
                        withFullStop(error.text()), QMessageBox::Ok, this);
        box.setInformativeText(error.detail());
        holdToPlainText(box);
        box.exec();
    }
}

QString TForm1::dialogFolder()
{
    // A dialog given a folder that isn't there starts in the process's
    // current folder, where Enter saves without the user noticing. So a
    // folder deleted or unmounted since it was opened gives way to the
    // nearest one above it that is still there. Before any folder was
    // opened, the start value is offered as it stands and the platform
    // decides where the dialog opens, as it always did.
    if (m_scriptFolder == StartScriptFolder)
        return m_scriptFolder;
    const QString offered = cleanedFolder(m_scriptFolder);
    QStringList levels{offered};
    for (QString above = QFileInfo(offered).path(); above != levels.last(); above = QFileInfo(above).path())
        levels.append(above);
    // All asked at once, off the window's thread: a share that doesn't
    // answer counts as gone, and the dialog opens above it, where the
    // system answers.
    const QList<VolumeProber::Answer> answers = m_folderProber.ask(levels, DialogFolderDeadline);
    for (qsizetype i = 0; i < levels.size(); ++i) {
        if (answers.at(i) == VolumeProber::Answer::Present)
            return i == 0 ? m_scriptFolder : joinPath(folderText(levels.at(i)), QString());
    }
    return m_scriptFolder;
}

void TForm1::addAll()
{
    m_drawings->addAll(m_fileList->folder(), m_fileList->names());
}

void TForm1::addSelected()
{
    m_drawings->addSelected(m_fileList->folder(), m_fileList->selectedNames());
}

void TForm1::clearAll()
{
    m_drawings->clearAll();
}

void TForm1::removeCurrent()
{
    // The selected entry, not the focus frame: a list that just got focus has
    // a current row the user never chose.
    const QModelIndexList selected = m_drawingView->selectionModel()->selectedRows();
    m_drawings->removeCurrent(selected.isEmpty() ? -1 : selected.first().row());
}

void TForm1::toggleSorting()
{
    m_drawings->toggleSorting();
}

void TForm1::saveScript()
{
    // The name is offered afresh on every click, never the one chosen last time.
    const QString fileName = m_chooseSaveFile(this, dialogFolder(), DefaultScriptName);
    if (fileName.isEmpty())
        return;
    const QStringList &entries = m_drawings->entries();
    std::optional<ScriptRefusal> refusal;
    {
        // Only the look: the dialog is the user's time, and the error box
        // must not show a wait cursor.
        const BusyCursor busy;
        refusal = firstScriptRefusal(entries);
    }
    // A refused drawing too: the file named is the one left as it was.
    if (refusal)
        throw saveError({refusal, {}}, fileName);
    // Given up, a save ends on its own: the file then holds the old script
    // or the whole new one.
    const std::optional<OsResult<>> saved =
        savedInTurn(this, fileName, [fileName, entries] { return ::saveScript(fileName, entries); });
    if (saved && !saved->ok())
        throw saveError({std::nullopt, *saved}, fileName);
}

void TForm1::quit()
{
    if (mayEnd())
        endProgram();
}

bool TForm1::mayEnd()
{
    if (!m_nightDialog || !m_nightDialog->isRunning())
        return true;
    m_nightDialog->show();
    m_nightDialog->raise();
    if (m_nightDialog->askToStop())
        connect(m_nightDialog, &NightRunDialog::ended, this, &endProgram, Qt::SingleShotConnection);
    return false;
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // Accepted, the last window closed ends the program, as it always has.
    if (mayEnd())
        QMainWindow::closeEvent(event);
    else
        event->ignore();
}

void TForm1::applyMask()
{
    m_browser->setMask(m_maskBox->currentText());
}

void TForm1::reportVanishedVolume(const QString &root)
{
    // The browser stays where it was: the user learns why nothing happened.
    throw HandlerError(WindowTexts::volumeGone(QDir::toNativeSeparators(root)));
}

void TForm1::scanFolder(const QString &folder, const OsResult<FolderContents> &contents)
{
    // The views have already switched to the folder; this only refills the
    // drawing list and moves where the script is saved. The browser's read
    // of the new folder found its drawings already: a second read would
    // double the cost of opening a large folder.
    m_scriptFolder = joinPath(folder, QString());
    {
        const BusyCursor busy;
        m_drawings->replaceWithScan(folder, contents.value().drawings);
    }
    // The list is refilled all the same (empty): the box only says why.
    if (contents.ok())
        return;
    if (isMissingFolderError(contents.error()))
        throw HandlerError(WindowTexts::folderGone(folder));
    throw HandlerError(WindowTexts::folderUnreadable(folder, qt_error_string(contents.error())));
}

void TForm1::checkDrawings()
{
    const QStringList entries = m_drawings->entries();
    const std::optional<DrawingCheck> check = waitWithProgress(
        this,
        fixedWaitWindow(u"dlgKontrolaBezi"_s, WindowTexts::checkProgressTitle(),
                        WindowTexts::checkProgress(entries.size())),
        [entries](std::stop_token) { return DrawingCheck::run(entries); });
    if (!check)
        return;
    CheckDialog dialog(entries, *check, m_nameOrder, this);
    if (dialog.exec() == QDialog::Accepted)
        m_drawings->removeRows(dialog.rowsFound());
}

void TForm1::addFromSubFolders()
{
    // Cancelled, the command adds nothing: what the walk found up to then
    // would look like the whole tree in a list that is saved and run
    // unattended overnight.
    const std::optional<DrawingTree> tree = walkWithProgress(this, m_folderList->folder());
    if (!tree)
        return;
    m_drawings->addEntries(tree->drawings);
    // Once for the whole walk, however many folders were skipped.
    if (!tree->unreadableFolders.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, applicationTitle(QCoreApplication::applicationFilePath()),
                        WindowTexts::foldersSkipped(int(tree->unreadableFolders.size())), QMessageBox::Ok,
                        this);
        box.setInformativeText(WindowTexts::skippedFolderList(tree->unreadableFolders));
        holdToPlainText(box);
        box.exec();
    }
}

void TForm1::loadList()
{
    const QString fileName = m_chooseOpenFile(this, dialogFolder());
    if (fileName.isEmpty())
        return;
    const std::optional<LoadedList> loaded = loadedList(this, fileName);
    if (!loaded)
        return;
    m_drawings->addEntries(loaded->paths);
    tellEncoding(this, fileName, *loaded);
}

void TForm1::saveList()
{
    const QString fileName = m_chooseSaveFile(this, dialogFolder(), WindowTexts::defaultListName());
    if (fileName.isEmpty())
        return;
    const QStringList &entries = m_drawings->entries();
    // What can't go into a script has no place in a list kept for one: the
    // save looks for it before it writes anything.
    const std::optional<CheckedSave> save =
        savedInTurn(this, fileName, [fileName, entries] { return ::saveList(fileName, entries); });
    if (save && !save->ok())
        throw saveError(*save, fileName);
}

void TForm1::saveSplitScript()
{
    const QStringList entries = m_drawings->entries();
    if (entries.isEmpty())
        throw HandlerError(WindowTexts::emptyListToSplit());
    const int parts =
        askPartCount(this, int(std::min<qsizetype>(entries.size(), std::numeric_limits<int>::max())));
    if (parts == 0)
        return;
    // Offered as for "Ulož": the parts are named after the script.
    const QString fileName = m_chooseSaveFile(this, dialogFolder(), DefaultScriptName);
    if (fileName.isEmpty())
        return;
    const std::optional<WrittenParts> done =
        savedInTurn(this, fileName, [entries, parts, fileName] { return saveSplit(entries, parts, fileName); });
    if (!done)
        return;
    const WrittenParts &written = *done;
    if (const SavedParts &saved = written.saved; !saved.ok()) {
        // A refused drawing stops the save before the first part, worded as
        // "Ulož" words it, and so does another save of the same set: the file
        // named is the one chosen.
        const HandlerError error = saved.busy
            ? fileError(WindowTexts::partSetBusy(), fileName)
            : saveError({saved.refusal, saved.failure}, saved.refusal ? fileName : saved.failure.path());
        QString detail = error.detail() + u'\n' + WindowTexts::partsAftermath(saved.written.size(), parts);
        for (const QString &left : written.earlierLeft)
            detail += u'\n' + WindowTexts::earlierPartLeft(left);
        throw HandlerError(error.text(), detail);
    }
    reportStaleParts(this, written.stale);
}

void TForm1::showRunOutcome()
{
    const QString fileName = m_chooseOpenFile(this, dialogFolder());
    if (fileName.isEmpty())
        return;
    const std::optional<LoadedList> loaded = loadedList(this, fileName);
    if (!loaded)
        return;
    tellEncoding(this, fileName, *loaded);
    const QStringList entries = loaded->paths;
    std::optional<RunOutcome> outcome = waitWithProgress(
        this,
        fixedWaitWindow(u"dlgVysledekBehuBezi"_s, WindowTexts::traceProgressTitle(),
                        WindowTexts::traceProgress(entries.size())),
        [entries, fileName](std::stop_token) {
            // The run started, as far as anyone knows, when its script was saved.
            const QDateTime start = QFileInfo(fileName).lastModified();
            return RunOutcome(entries, traceDrawings(entries), start);
        });
    if (!outcome)
        return;
    RunOutcomeDialog dialog(fileName, std::move(*outcome), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The remainder continues the run, so it keeps the script's order:
    // sorting goes off, and "Ulož" writes the drawings as the run would
    // have met them.
    m_drawings->clearAll();
    if (m_drawings->isSorted())
        m_drawings->toggleSorting();
    m_drawings->addEntries(dialog.outcome().remainder());
}

NightRunDialog *TForm1::nightDialog() const
{
    return m_nightDialog;
}

NightRunDialog *TForm1::newNightDialog()
{
    delete m_nightDialog;
    m_nightDialog = new NightRunDialog(m_drawings->entries(), this);
    connect(m_nightDialog, &NightRunDialog::remainderChosen, this, [this](const QStringList &drawings) {
        // As "Výsledek běhu…" leaves it: the list's order, not sorted.
        m_drawings->clearAll();
        if (m_drawings->isSorted())
            m_drawings->toggleSorting();
        m_drawings->addEntries(drawings);
    });
    return m_nightDialog;
}

void TForm1::runNight()
{
    // One night at a time: a night running is shown again.
    if (!m_nightDialog || !m_nightDialog->isRunning())
        newNightDialog();
    m_nightDialog->show();
    m_nightDialog->raise();
    m_nightDialog->activateWindow();
}

void TForm1::offerUnfinishedNight()
{
    const QString journal = unfinishedNightJournal();
    if (journal.isEmpty())
        return;
    // Read, and what changed since checked, off the window's thread: the
    // journal may lie on a server.
    runThenCall(
        this,
        [journal] {
            auto read = NightJournal::read(journal);
            if (auto *plan = std::get_if<NightPlan>(&read))
                recheckWaiting(*plan);
            return read;
        },
        [this, journal](std::variant<NightPlan, NightRefusal> read) {
            auto *plan = std::get_if<NightPlan>(&read);
            const qsizetype left = plan ? plan->count(NightRecord::State::Waiting) : 0;
            if (left == 0 || (m_nightDialog && m_nightDialog->isRunning())) {
                if (!m_nightDialog || !m_nightDialog->isRunning())
                    saveUnfinishedNightJournal(QString());
                return;
            }
            QMessageBox box(QMessageBox::Question, WindowTexts::unfinishedNightTitle(),
                            WindowTexts::unfinishedNight(QDateTime::fromMSecsSinceEpoch(plan->started), left,
                                                         plan->drawings.size(), plan->settings.command.program()),
                            QMessageBox::NoButton, this);
            box.setObjectName(u"dlgNedokoncenyBeh"_s);
            QPushButton *resume = box.addButton(WindowTexts::resumeNightButton(), QMessageBox::AcceptRole);
            resume->setObjectName(u"btnPokracovat"_s);
            QPushButton *drop = box.addButton(WindowTexts::dropNightButton(), QMessageBox::RejectRole);
            drop->setObjectName(u"btnNepokracovat"_s);
            box.setDefaultButton(resume);
            box.setEscapeButton(drop);
            holdToPlainText(box);
            box.exec();
            if (box.clickedButton() != resume) {
                saveUnfinishedNightJournal(QString());
                return;
            }
            NightRunDialog *dialog = newNightDialog();
            dialog->show();
            dialog->resume(std::move(*plan));
        });
}
