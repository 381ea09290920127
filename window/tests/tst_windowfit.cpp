#include "testsupport/controls.h"
#include "testsupport/windowdriver.h"
#include "window/windowplacement.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Every control a user works with.
const QStringList UserControls = {Controls::FolderLabel, Controls::DriveBox, Controls::MaskBox,
                                  Controls::Save, Controls::Sort, Controls::Quit,
                                  Controls::FolderList, Controls::FileList, Controls::AddAll,
                                  Controls::RemoveSelected, Controls::AddSelected, Controls::ClearAll,
                                  Controls::DrawingList};
const QStringList Lists = {Controls::FolderList, Controls::FileList, Controls::DrawingList};

} // namespace

class tst_WindowFit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void placementWithin_data();
    void placementWithin();
    void minimumSizeKeepsEveryControlWhole();
    void opensInsideTheScreen_data();
    void opensInsideTheScreen();
    void placedOnceMoreWhenFramed();
    void listsGiveWayInProportion();
    void folderListScrollsSideways();
    void deepFolderShowsItsName();
    void drivePopupShowsLongestVolume_data();
    void drivePopupShowsLongestVolume();

private:
    void openWindow(const QStringList &volumes = {});
    // The named controls that are cut by the edge of the window or of a
    // panel they sit in, or, for the lists, narrower than they can be used.
    QStringList damagedControls() const;
    QWidget *control(const QString &name) const;

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_folder;
    std::unique_ptr<WindowDriver> m_driver;
};

void tst_WindowFit::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_folder = m_tmp->filePath(u"Výkresy"_s);
    QVERIFY(QDir().mkpath(m_folder));
}

void tst_WindowFit::cleanup()
{
    m_driver.reset();
    m_tmp.reset();
}

void tst_WindowFit::openWindow(const QStringList &volumes)
{
    m_driver = std::make_unique<WindowDriver>(m_folder,
                                              volumes.isEmpty() ? QStringList{m_folder} : volumes);
}

QWidget *tst_WindowFit::control(const QString &name) const
{
    return m_driver->control<QWidget>(name);
}

QStringList tst_WindowFit::damagedControls() const
{
    QStringList damaged;
    for (const QString &name : UserControls) {
        QWidget *widget = control(name);
        if (!widget || !widget->isVisible()) {
            damaged.append(name + u" missing"_s);
            continue;
        }
        for (QWidget *outer = widget->parentWidget(); outer; outer = outer->parentWidget()) {
            const QRect inOuter(widget->mapTo(outer, QPoint(0, 0)), widget->size());
            if (!outer->rect().contains(inOuter)) {
                damaged.append(name + u" cut by "_s + outer->objectName());
                break;
            }
        }
        if (Lists.contains(name) && widget->width() < widget->minimumSizeHint().width())
            damaged.append(name + u" too narrow"_s);
    }
    return damaged;
}

void tst_WindowFit::placementWithin_data()
{
    using P = WindowPlacement;
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<WindowPlacement>("expected");
    // Designed at 202,108 with 1043 x 400 inside, at least 570 x 300.
    const QMargins none;
    const QMargins framed(4, 24, 4, 4);
    QTest::newRow("fits as designed") << QRect(0, 0, 1920, 1080) << none
                                      << P{{202, 108}, {1043, 400}};
    QTest::newRow("fits with its frame") << QRect(0, 0, 1280, 800) << framed
                                         << P{{202, 108}, {1043, 400}};
    QTest::newRow("moved left to fit") << QRect(0, 0, 1200, 800) << none
                                       << P{{157, 108}, {1043, 400}};
    QTest::newRow("scale 2 on 1280 x 900") << QRect(0, 0, 640, 450) << none
                                           << P{{0, 50}, {640, 400}};
    QTest::newRow("scale 2 framed") << QRect(0, 0, 640, 450) << framed
                                    << P{{0, 22}, {632, 400}};
    QTest::newRow("shorter than designed") << QRect(0, 0, 1280, 350) << none
                                           << P{{202, 0}, {1043, 350}};
    QTest::newRow("below the minimum") << QRect(0, 0, 300, 200) << none
                                       << P{{0, 0}, {570, 300}};
    QTest::newRow("panel on top, screen on the right")
        << QRect(1280, 30, 800, 570) << none << P{{1280, 108}, {800, 400}};
    QTest::newRow("screen on the left") << QRect(-1024, 0, 1024, 768) << none
                                        << P{{-1024, 108}, {1024, 400}};
}

void tst_WindowFit::placementWithin()
{
    QFETCH(QRect, area);
    QFETCH(QMargins, frame);
    QFETCH(WindowPlacement, expected);
    const WindowPlacement placement =
        ::placementWithin({{202, 108}, {1043, 400}}, {570, 300}, frame, area);
    QCOMPARE(placement.position, expected.position);
    QCOMPARE(placement.size, expected.size);
}

void tst_WindowFit::minimumSizeKeepsEveryControlWhole()
{
    openWindow();
    TForm1 *window = m_driver->window();
    QCOMPARE(damagedControls(), QStringList());

    // The user can't make it smaller than its minimum, and there every
    // control is still whole.
    window->resize(300, 200);
    m_driver->settle();
    QCOMPARE(window->size(), window->minimumSize());
    QVERIFY(window->width() > 300 && window->height() > 200);
    QCOMPARE(damagedControls(), QStringList());

    // Small enough for the screen of a laptop at scale factor 2.
    QVERIFY2(window->minimumWidth() <= 640 && window->minimumHeight() <= 450,
             qPrintable(u"%1 x %2"_s.arg(window->minimumWidth()).arg(window->minimumHeight())));
}

void tst_WindowFit::opensInsideTheScreen_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<bool>("designed");
    QTest::newRow("large screen") << QRect(0, 0, 1920, 1080) << true;
    QTest::newRow("scale 2 on 1280 x 900") << QRect(0, 0, 640, 450) << false;
    QTest::newRow("screen right of another, panel on top") << QRect(1280, 30, 800, 500) << false;
    QTest::newRow("smaller than the minimum") << QRect(0, 0, 300, 200) << false;
}

void tst_WindowFit::opensInsideTheScreen()
{
    QFETCH(QRect, area);
    QFETCH(bool, designed);
    openWindow();
    TForm1 *window = m_driver->window();
    window->placeWithin(area);
    m_driver->settle();

    if (designed) {
        QCOMPARE(window->pos(), QPoint(202, 108));
        QCOMPARE(window->size(), QSize(1043, 375 + window->menuBar()->height()));
    } else if (area.width() >= window->minimumWidth() && area.height() >= window->minimumHeight()) {
        QVERIFY2(area.contains(window->frameGeometry()),
                 qPrintable(u"%1,%2 %3 x %4"_s.arg(window->x()).arg(window->y())
                                .arg(window->width()).arg(window->height())));
        // As much of the designed width as the screen has room for.
        const int frameWidth = window->frameGeometry().width() - window->width();
        QCOMPARE(window->frameGeometry().width(), std::min(1043 + frameWidth, area.width()));
    } else {
        QCOMPARE(window->pos(), area.topLeft());
        QCOMPARE(window->size(), window->minimumSize());
    }
    QCOMPARE(damagedControls(), QStringList());
}

void tst_WindowFit::placedOnceMoreWhenFramed()
{
    // Placed before it is shown, as the program does: no frame is known
    // yet. This platform frames every window with 2 pixels on each side.
    TForm1 window(QStringList{m_folder}, m_folder);
    const QRect area(0, 0, 640, 450);
    window.placeWithin(area);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // No driver here to settle the window: wait for the frame to be known.
    QTRY_COMPARE(window.frameGeometry().size() - window.size(), QSize(4, 4));
    QTRY_COMPARE(window.frameGeometry().width(), 640);
    QVERIFY(area.contains(window.frameGeometry()));
}

void tst_WindowFit::listsGiveWayInProportion()
{
    openWindow();
    TForm1 *window = m_driver->window();
    const auto width = [this](const QString &name) { return control(name)->width(); };
    QCOMPARE(width(Controls::FileList), 320);
    QCOMPARE(width(Controls::DrawingList), 447);

    window->resize(window->width() - 300, window->height());
    m_driver->settle();
    // The folder list and the transfer column stay; the two lists share
    // the loss in the ratio of their widths, 320 : 447.
    QCOMPARE(width(Controls::FolderList), 191);
    QCOMPARE(width(Controls::TransferColumn), 81);
    QCOMPARE(width(Controls::FileList) + width(Controls::DrawingList), 767 - 300);
    QVERIFY2(qAbs(width(Controls::FileList) - 320 * 467 / 767) <= 1,
             qPrintable(QString::number(width(Controls::FileList))));

    // Back to the designed width, back to the designed panes.
    window->resize(window->width() + 300, window->height());
    m_driver->settle();
    QVERIFY(qAbs(width(Controls::FileList) - 320) <= 1);
    QVERIFY(qAbs(width(Controls::DrawingList) - 447) <= 1);

    // Down to the minimum, neither list is squeezed below what it needs.
    window->resize(window->minimumSize());
    m_driver->settle();
    QCOMPARE(damagedControls(), QStringList());
}

void tst_WindowFit::folderListScrollsSideways()
{
    const QString longName = u"Rodinný dům Lipová, přístavba garáže a dílny, varianta B"_s;
    QVERIFY(QDir(m_folder).mkpath(longName));
    openWindow();
    auto *tree = m_driver->control<QTreeWidget>(Controls::FolderList);
    QCOMPARE(tree->width(), 191);
    QTreeWidgetItem *item = m_driver->folderItem(longName);
    QVERIFY(item);

    // The column holds the longest name whole, and the list scrolls to it.
    const int needed = static_cast<const QAbstractItemView *>(tree)->sizeHintForColumn(0);
    QVERIFY2(tree->columnWidth(0) >= needed,
             qPrintable(u"%1 < %2"_s.arg(tree->columnWidth(0)).arg(needed)));
    QVERIFY(tree->horizontalScrollBar()->maximum() > 0);
    QVERIFY(tree->horizontalScrollBar()->isVisible());
    tree->horizontalScrollBar()->setValue(tree->horizontalScrollBar()->maximum());
    const QRect shown = tree->visualItemRect(item);
    QVERIFY(shown.right() <= tree->viewport()->width());
}

void tst_WindowFit::deepFolderShowsItsName()
{
    // Each level is indented a step further: deep down, the open folder's
    // item starts right of what the list shows.
    QStringList levels;
    for (int level = 1; level <= 16; ++level)
        levels.append(u"úroveň %1"_s.arg(level));
    QVERIFY(QDir(m_folder).mkpath(levels.join(u'/')));
    openWindow();
    auto *tree = m_driver->control<QTreeWidget>(Controls::FolderList);
    for (const QString &level : levels)
        QCOMPARE(m_driver->openFolder(level), QStringList());

    const QRect shown = tree->visualItemRect(tree->currentItem());
    QCOMPARE(tree->currentItem()->text(0), levels.constLast());
    // The folder's icon and the start of its name are in view.
    QVERIFY2(shown.left() >= 0 && shown.left() + 2 * tree->iconSize().width() <= tree->viewport()->width(),
             qPrintable(u"item at %1, list %2 wide"_s.arg(shown.left()).arg(tree->viewport()->width())));
    QVERIFY(tree->horizontalScrollBar()->value() > 0);
}

void tst_WindowFit::drivePopupShowsLongestVolume_data()
{
    // Fusion widens a popup by itself; the Windows styles open it as wide
    // as the box.
    QTest::addColumn<QString>("style");
    QTest::newRow("Fusion") << u"Fusion"_s;
    QTest::newRow("Windows") << u"Windows"_s;
}

void tst_WindowFit::drivePopupShowsLongestVolume()
{
    QFETCH(QString, style);
    const std::unique_ptr<QStyle> boxStyle(QStyleFactory::create(style));
    QVERIFY(boxStyle);
    const QString longVolume =
        m_tmp->filePath(u"media/uživatel/ZÁLOHA VÝKRESŮ 2024 – archiv stavebních projektů"_s);
    QVERIFY(QDir().mkpath(longVolume));
    openWindow({m_folder, longVolume});
    auto *drives = m_driver->control<QComboBox>(Controls::DriveBox);
    QCOMPARE(drives->width(), 180);
    drives->setStyle(boxStyle.get());
    // Before the style goes, whichever way the test ends.
    const auto ownStyleAgain = qScopeGuard([drives] { drives->setStyle(nullptr); });

    drives->showPopup();
    m_driver->settle();
    QAbstractItemView *list = drives->view();
    QVERIFY(list->isVisible());
    const int longest = list->fontMetrics().horizontalAdvance(QDir::toNativeSeparators(longVolume));
    QVERIFY2(list->viewport()->width() >= longest,
             qPrintable(u"%1 < %2"_s.arg(list->viewport()->width()).arg(longest)));
    drives->hidePopup();
}

QTEST_MAIN(tst_WindowFit)
#include "tst_windowfit.moc"
