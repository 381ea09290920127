#include "script/listfile.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

using namespace Qt::StringLiterals;

// The lists a Czech Windows writes: Notepad's "ANSI" in Windows-1250,
// cmd.exe's "dir /b /s > seznam.txt" in the console's code page 852, and
// PowerShell 5.1's ">" in UTF-16. Each is read as the names it holds, and
// the user is told which encoding was guessed.
class tst_WindowsLists final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsWhatWindowsWrites_data();
    void readsWhatWindowsWrites();

private:
    QTemporaryDir m_folder;
    QString m_drawing;
};

namespace {

QByteArray inCodePage(const QString &text, UINT codePage)
{
    const auto *units = reinterpret_cast<const wchar_t *>(text.utf16());
    const int length = ::WideCharToMultiByte(codePage, 0, units, int(text.size()), nullptr, 0, nullptr, nullptr);
    QByteArray bytes(length, '\0');
    ::WideCharToMultiByte(codePage, 0, units, int(text.size()), bytes.data(), length, nullptr, nullptr);
    return bytes;
}

} // namespace

void tst_WindowsLists::initTestCase()
{
    QCOMPARE(::GetACP(), 1250u);
    QCOMPARE(::GetOEMCP(), 852u);
    QVERIFY(m_folder.isValid());
    const QString folder = QDir::toNativeSeparators(m_folder.filePath(u"Výkresy"_s));
    QVERIFY(QDir().mkpath(folder));
    // Letters that are other bytes in 1250 and in 852.
    m_drawing = folder + u"\\Řez č.1 Půdorys.dwg"_s;
    QFile drawing(m_drawing);
    QVERIFY(drawing.open(QIODevice::WriteOnly));
}

void tst_WindowsLists::readsWhatWindowsWrites_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("encoding");

    const QString line = m_drawing + u"\r\n"_s;
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QTest::newRow("PowerShell's UTF-16") << QByteArray(utf16(line)) << true << QString();
    QTest::newRow("Notepad's ANSI") << inCodePage(line, 1250) << true << u"Windows-1250"_s;
    QTest::newRow("cmd.exe's dir") << inCodePage(line, 852) << true << u"CP852"_s;
    // A drawing that exists in neither reading stays in the ANSI one, as a
    // list of drawings yet to come may be.
    const QString missing = QDir::toNativeSeparators(m_folder.filePath(u"Výkresy\\Řez č.2.dwg"_s)) + u"\r\n"_s;
    QTest::newRow("missing, in 1250") << inCodePage(missing, 1250) << false << u"Windows-1250"_s;
}

void tst_WindowsLists::readsWhatWindowsWrites()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    QFETCH(QString, encoding);

    const QString list = m_folder.filePath(u"seznam.txt"_s);
    QFile file(list);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
    file.close();

    const OsResult<LoadedList> loaded = loadList(list);
    QVERIFY(loaded.ok());
    QVERIFY(!loaded.value().refusal);
    QCOMPARE(loaded.value().paths.size(), 1);
    if (exists)
        QCOMPARE(loaded.value().paths.first(), m_drawing);
    QCOMPARE(QFile::exists(loaded.value().paths.first()), exists);
    QCOMPARE(loaded.value().encoding, encoding);
}

QTEST_GUILESS_MAIN(tst_WindowsLists)
#include "tst_windowslists.moc"
