#include "drawings/pathjoin.h"
#include "testsupport/windowdriver.h"
#include "window/directorylistbox.h"
#include "window/folderbrowser.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
}

QStringList joined(const QString &folder, const QStringList &names)
{
    QStringList paths;
    for (const QString &name : names)
        paths.append(joinPath(folder, name));
    return paths;
}

// The scan gives the file system's order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class tst_Keyboard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void enterClicksFocusedButton_data();
    void enterClicksFocusedButton();
    void heldEnterClicksOnce();
    void deleteRemovesSelectedEntry();
    void ctrlQEndsProgram_data();
    void ctrlQEndsProgram();
    void folderKeysChangeFolder_data();
    void folderKeysChangeFolder();
    void parentKeysStopAtVolumeRoot();

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
    // A volume: two drawings, and sub with one more.
    QString m_vol;
    QString m_sub;
};

void tst_Keyboard::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_vol = QDir::toNativeSeparators(m_tmp->filePath(u"vol"_s));
    m_sub = QDir::toNativeSeparators(m_tmp->filePath(u"vol/sub"_s));
    for (const QString &file : {u"vol/A.dwg"_s, u"vol/b.dwg"_s, u"vol/sub/inner.dwg"_s})
        touch(m_tmp->filePath(file));
}

void tst_Keyboard::cleanup()
{
    m_tmp.reset();
}

void tst_Keyboard::enterClicksFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QKeyCombination>("key");
    for (const QString &button : {u"btnUloz"_s, u"btnTridit"_s, u"btnKonec"_s, u"Button1"_s,
                                  u"Button4"_s, u"Button2"_s, u"Button3"_s})
        QTest::addRow("%s Return", qPrintable(button)) << button << QKeyCombination(Qt::Key_Return);
    QTest::newRow("Button1 keypad Enter") << u"Button1"_s << (Qt::KeypadModifier | Qt::Key_Enter);
}

void tst_Keyboard::enterClicksFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(QKeyCombination, key);
    WindowDriver driver(m_vol, {m_vol});
    QSignalSpy clicked(driver.control<QPushButton>(button), &QPushButton::clicked);
    QVERIFY(driver.press(button, key).isEmpty());
    QCOMPARE(clicked.size(), 1);
    if (button == u"Button1"_s)
        QCOMPARE(driver.entries(), joined(m_vol, {u"A.dwg"_s, u"b.dwg"_s}));
    // Enter with Ctrl or Alt is some other command's, not the button's.
    driver.press(button, Qt::ControlModifier | Qt::Key_Return);
    driver.press(button, Qt::AltModifier | Qt::Key_Return);
    QCOMPARE(clicked.size(), 1);
}

void tst_Keyboard::heldEnterClicksOnce()
{
    WindowDriver driver(m_vol, {m_vol});
    auto *button = driver.control<QPushButton>(u"Button1"_s);
    button->setFocus();
    QSignalSpy clicked(button, &QPushButton::clicked);
    QKeyEvent first(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    QCoreApplication::sendEvent(button, &first);
    for (int i = 0; i < 5; ++i) {
        QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s, true);
        QCoreApplication::sendEvent(button, &repeated);
    }
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(driver.entryCount(), 2);
}

void tst_Keyboard::deleteRemovesSelectedEntry()
{
    WindowDriver driver(m_vol, {m_vol});
    driver.click(u"Button1"_s);
    QCOMPARE(driver.entryCount(), 2);

    // Nothing selected: nothing goes, as with "<-".
    driver.selectEntry(-1);
    QVERIFY(driver.press(u"lbxSoubor"_s, Qt::Key_Delete).isEmpty());
    QCOMPARE(driver.entryCount(), 2);

    driver.selectEntry(0);
    QVERIFY(driver.press(u"lbxSoubor"_s, Qt::Key_Delete).isEmpty());
    QCOMPARE(driver.entries(), joined(m_vol, {u"b.dwg"_s}));

    // Elsewhere Delete is the control's own: in the mask box it deletes text.
    driver.selectEntry(0);
    auto *mask = driver.control<QComboBox>(u"cbxMaska"_s);
    mask->lineEdit()->setCursorPosition(0);
    driver.press(u"cbxMaska"_s, Qt::Key_Delete);
    QCOMPARE(mask->currentText(), u".dwg"_s);
    QCOMPARE(driver.entryCount(), 1);

    driver.selectEntry(0);
    driver.press(u"lbxSoubor"_s, Qt::Key_Delete);
    QCOMPARE(driver.entryCount(), 0);
    QVERIFY(driver.saveEnabled());
}

void tst_Keyboard::ctrlQEndsProgram_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("folder list") << u"DirectoryListBox1"_s;
    QTest::newRow("drawing list") << u"lbxSoubor"_s;
    QTest::newRow("mask box") << u"cbxMaska"_s;
    QTest::newRow("Save button") << u"btnUloz"_s;
}

void tst_Keyboard::ctrlQEndsProgram()
{
    QFETCH(QString, focus);
    WindowDriver driver(m_vol, {m_vol});
    TForm1 *window = driver.window();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    // The key must be what ends the loop, through the menu's "Konec".
    QSignalSpy chosen(driver.control<QAction>(u"Konec1"_s), &QAction::triggered);
    QTimer::singleShot(0, window, [&driver, focus] {
        driver.press(focus, Qt::ControlModifier | Qt::Key_Q);
    });
    // Should the program not end, the loop is ended from outside and the
    // test fails instead of hanging.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(quitting.size(), 1);
}

void tst_Keyboard::folderKeysChangeFolder_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<bool>("up");
    QTest::newRow("Backspace") << QKeyCombination(Qt::Key_Backspace) << true;
    QTest::newRow("Alt+Up") << (Qt::AltModifier | Qt::Key_Up) << true;
    QTest::newRow("F5") << QKeyCombination(Qt::Key_F5) << false;
}

void tst_Keyboard::folderKeysChangeFolder()
{
    QFETCH(QKeyCombination, key);
    QFETCH(bool, up);
    WindowDriver driver(m_sub, {m_vol});
    // A list collected by hand, which a change of folder replaces.
    driver.click(u"Button3"_s);
    QVERIFY(!driver.saveEnabled());
    // Something new in the folder shown: only a fresh read sees it.
    touch(QDir(m_sub).filePath(u"new.dwg"_s));
    QSignalSpy changes(driver.window()->findChild<FolderBrowser *>(), &FolderBrowser::folderChanged);

    QVERIFY(driver.press(u"DirectoryListBox1"_s, key).isEmpty());
    QCOMPARE(changes.size(), 1);
    if (up) {
        QCOMPARE(driver.browserFolder(), m_vol);
        QCOMPARE(driver.fileNames(), (QStringList{u"A.dwg"_s, u"b.dwg"_s}));
        QCOMPARE(sorted(driver.entries()), joined(m_vol, {u"A.dwg"_s, u"b.dwg"_s}));
    } else {
        QCOMPARE(driver.browserFolder(), m_sub);
        QCOMPARE(driver.fileNames(), (QStringList{u"inner.dwg"_s, u"new.dwg"_s}));
        QCOMPARE(sorted(driver.entries()), joined(m_sub, {u"inner.dwg"_s, u"new.dwg"_s}));
    }
    QVERIFY(driver.saveEnabled());
    // Save offers the folder now shown, as after any change of folder.
    QString offered;
    driver.setAnswer([&offered](const QString &folder, const QString &) {
        offered = folder;
        return QString();
    });
    driver.save();
    QCOMPARE(offered, joinPath(driver.browserFolder(), QString()));
}

void tst_Keyboard::parentKeysStopAtVolumeRoot()
{
    WindowDriver driver(m_vol, {m_vol});
    driver.click(u"Button1"_s);
    QSignalSpy changes(driver.window()->findChild<FolderBrowser *>(), &FolderBrowser::folderChanged);
    driver.press(u"DirectoryListBox1"_s, Qt::Key_Backspace);
    driver.press(u"DirectoryListBox1"_s, Qt::AltModifier | Qt::Key_Up);
    QCOMPARE(changes.size(), 0);
    QCOMPARE(driver.browserFolder(), m_vol);
    QCOMPARE(driver.entryCount(), 2);

    // The keys go up one level at a time, to the volume's root and no further.
    WindowDriver deeper(m_sub, {m_vol});
    deeper.press(u"DirectoryListBox1"_s, Qt::Key_Backspace);
    deeper.press(u"DirectoryListBox1"_s, Qt::Key_Backspace);
    QCOMPARE(deeper.browserFolder(), m_vol);
}

QTEST_MAIN(tst_Keyboard)
#include "tst_keyboard.moc"
