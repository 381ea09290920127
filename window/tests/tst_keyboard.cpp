#include "drawings/pathjoin.h"
#include "testsupport/controls.h"
#include "testsupport/lists.h"
#include "testsupport/testfiles.h"
#include "testsupport/windowdriver.h"
#include "window/directorylistbox.h"
#include "window/folderbrowser.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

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
    void buttonKeysFromAnywhere_data();
    void buttonKeysFromAnywhere();
    void deleteRemovesSelectedEntry();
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
        QVERIFY(writeFile(m_tmp->filePath(file), QByteArray()));
}

void tst_Keyboard::cleanup()
{
    m_tmp.reset();
}

void tst_Keyboard::enterClicksFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QKeyCombination>("key");
    for (const QString &button : {Controls::Save, Controls::Sort, Controls::Quit, Controls::AddAll,
                                  Controls::RemoveSelected, Controls::AddSelected, Controls::ClearAll})
        QTest::addRow("%s Return", qPrintable(button)) << button << QKeyCombination(Qt::Key_Return);
    QTest::newRow("Button1 keypad Enter") << Controls::AddAll << (Qt::KeypadModifier | Qt::Key_Enter);
}

void tst_Keyboard::enterClicksFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(QKeyCombination, key);
    WindowDriver driver(m_vol, {m_vol});
    QSignalSpy clicked(driver.control<QPushButton>(button), &QPushButton::clicked);
    QVERIFY(driver.press(button, key).isEmpty());
    QCOMPARE(clicked.size(), 1);
    if (button == Controls::AddAll)
        QCOMPARE(driver.entries(), joined(m_vol, {u"A.dwg"_s, u"b.dwg"_s}));
    // Enter with Ctrl or Alt is some other command's, not the button's.
    driver.press(button, Qt::ControlModifier | Qt::Key_Return);
    driver.press(button, Qt::AltModifier | Qt::Key_Return);
    QCOMPARE(clicked.size(), 1);
}

void tst_Keyboard::buttonKeysFromAnywhere_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("focus");
    for (const QString &focus : {Controls::MaskBox, Controls::DrawingList, Controls::FolderList}) {
        const QByteArray where = focus.toUtf8();
        QTest::addRow("Ctrl+S in %s", where.constData()) << Controls::Save << (Qt::ControlModifier | Qt::Key_S) << focus;
        QTest::addRow("Alt+U in %s", where.constData()) << Controls::Save << (Qt::AltModifier | Qt::Key_U) << focus;
        QTest::addRow("Alt+T in %s", where.constData()) << Controls::Sort << (Qt::AltModifier | Qt::Key_T) << focus;
        QTest::addRow("Alt+K in %s", where.constData()) << Controls::Quit << (Qt::AltModifier | Qt::Key_K) << focus;
    }
}

void tst_Keyboard::buttonKeysFromAnywhere()
{
    QFETCH(QString, button);
    QFETCH(QKeyCombination, key);
    QFETCH(QString, focus);
    WindowDriver driver(m_vol, {m_vol});
    const QString caption = driver.control<QPushButton>(button)->text();
    QSignalSpy clicked(driver.control<QPushButton>(button), &QPushButton::clicked);
    QVERIFY(driver.press(focus, key).isEmpty());
    QCOMPARE(clicked.size(), 1);
    // The captions stay as designed: no mnemonic.
    QVERIFY(!caption.contains(u'&'));
}

void tst_Keyboard::heldEnterClicksOnce()
{
    WindowDriver driver(m_vol, {m_vol});
    auto *button = driver.control<QPushButton>(Controls::AddAll);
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
    driver.addAll();
    QCOMPARE(driver.entryCount(), 2);

    // Nothing selected: nothing goes, as with "<-".
    driver.selectEntry(-1);
    QVERIFY(driver.press(Controls::DrawingList, Qt::Key_Delete).isEmpty());
    QCOMPARE(driver.entryCount(), 2);

    driver.selectEntry(0);
    QVERIFY(driver.press(Controls::DrawingList, Qt::Key_Delete).isEmpty());
    QCOMPARE(driver.entries(), joined(m_vol, {u"b.dwg"_s}));

    // Elsewhere Delete is the control's own: in the mask box it deletes text.
    driver.selectEntry(0);
    auto *mask = driver.control<QComboBox>(Controls::MaskBox);
    mask->lineEdit()->setCursorPosition(0);
    driver.press(Controls::MaskBox, Qt::Key_Delete);
    QCOMPARE(mask->currentText(), u".dwg"_s);
    QCOMPARE(driver.entryCount(), 1);

    driver.selectEntry(0);
    driver.press(Controls::DrawingList, Qt::Key_Delete);
    QCOMPARE(driver.entryCount(), 0);
    QVERIFY(driver.saveEnabled());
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
    driver.clearAll();
    QVERIFY(!driver.saveEnabled());
    // Something new in the folder shown: only a fresh read sees it.
    QVERIFY(writeFile(QDir(m_sub).filePath(u"new.dwg"_s), QByteArray()));
    QSignalSpy changes(driver.window()->findChild<FolderBrowser *>(), &FolderBrowser::folderChanged);

    QVERIFY(driver.press(Controls::FolderList, key).isEmpty());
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
    driver.addAll();
    QSignalSpy changes(driver.window()->findChild<FolderBrowser *>(), &FolderBrowser::folderChanged);
    driver.press(Controls::FolderList, Qt::Key_Backspace);
    driver.press(Controls::FolderList, Qt::AltModifier | Qt::Key_Up);
    QCOMPARE(changes.size(), 0);
    QCOMPARE(driver.browserFolder(), m_vol);
    QCOMPARE(driver.entryCount(), 2);

    // The keys go up one level at a time, to the volume's root and no further.
    WindowDriver deeper(m_sub, {m_vol});
    deeper.press(Controls::FolderList, Qt::Key_Backspace);
    deeper.press(Controls::FolderList, Qt::Key_Backspace);
    QCOMPARE(deeper.browserFolder(), m_vol);
}

QTEST_MAIN(tst_Keyboard)
#include "tst_keyboard.moc"
