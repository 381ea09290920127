#include "cli/clitexts.h"
#include "script/ioerror.h"
#include "script/listfile.h"
#include "script/listreader.h"
#include "script/scriptfile.h"
#include "testsupport/testfiles.h"
#include "testsupport/testfiles_win.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <optional>
#include <string>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace {

const QStringList Drawings { u"D:\\Výkresy\\A 1.dwg"_s, u"C:\\\\root.dwg"_s };

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

DWORD attributesOf(const QString &path)
{
    return ::GetFileAttributesW(wide(QDir::toNativeSeparators(path)));
}

// Whether folder takes a new file now: ERROR_SUCCESS (the file made is
// removed again) or the code of the refusal.
DWORD createInFolder(const QString &folder)
{
    const QString probe = QDir::toNativeSeparators(folder + u"/probe.txt"_s);
    const HANDLE created = ::CreateFileW(wide(probe), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (created == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    ::CloseHandle(created);
    ::DeleteFileW(wide(probe));
    return ERROR_SUCCESS;
}

// Sets or clears the immutable attribute of folder on the Linux side, where
// the tests run under Wine: Wine enforces no access list, and root passes
// permission bits, but an immutable folder refuses new files to root as
// well, which Wine reports as ERROR_ACCESS_DENIED, the code of a share whose
// access list refuses "create files". False where that can't be done
// (Windows itself, a file system without the attribute).
bool setImmutable(const QString &folder, bool on)
{
    // Wine runs a Linux program as it runs a Windows one; CreateProcessW
    // may write into the command line.
    std::wstring commandLine = on ? L"chattr +i ." : L"chattr -i .";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(L"Z:\\usr\\bin\\chattr", commandLine.data(), nullptr, nullptr, FALSE, 0,
                          nullptr, wide(QDir::toNativeSeparators(folder)), &startup, &process))
        return false;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // Wine gives no handle to wait for a Linux program by, nor its exit
    // code: the change itself is awaited, ten seconds at most as a hang
    // guard.
    const QDeadlineTimer deadline(10'000);
    do {
        if ((createInFolder(folder) == ERROR_ACCESS_DENIED) == on)
            return true;
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    return false;
}

} // namespace

// The save on Windows: a complete script or none, through ReplaceFileW or
// MoveFileExW, with the Win32 error codes behind the texts the user sees.
class tst_WindowsSave final : public QObject
{
    Q_OBJECT

private slots:
    void errorTexts_data();
    void errorTexts();
    void newFileIsComplete_data();
    void newFileIsComplete();
    void replacedFileKeepsAttributes();
    void scriptIsInTheAnsiCodePage();
    void failureKeepsTarget_data();
    void failureKeepsTarget();
    void fileHeldByAnotherProgram();
    void deviceIsWrittenInPlace();
    void folderTakingNoNewFile_data();
    void folderTakingNoNewFile();
    void listLinesEndInCrLf();
    void listPathsOnWindows_data();
    void listPathsOnWindows();
};

void tst_WindowsSave::errorTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    QTest::newRow("ERROR_FILE_NOT_FOUND") << int(ERROR_FILE_NOT_FOUND) << u"File not found"_s;
    // A missing folder: Windows' code 3, the run time's "Invalid filename".
    QTest::newRow("ERROR_PATH_NOT_FOUND") << int(ERROR_PATH_NOT_FOUND) << u"Invalid filename"_s;
    QTest::newRow("ERROR_TOO_MANY_OPEN_FILES")
        << int(ERROR_TOO_MANY_OPEN_FILES) << u"Too many open files"_s;
    QTest::newRow("ERROR_ACCESS_DENIED") << int(ERROR_ACCESS_DENIED) << u"File access denied"_s;
    QTest::newRow("ERROR_SHARING_VIOLATION")
        << int(ERROR_SHARING_VIOLATION) << u"I/O error %1"_s.arg(ERROR_SHARING_VIOLATION);
    QTest::newRow("ERROR_DISK_FULL") << int(ERROR_DISK_FULL) << u"I/O error %1"_s.arg(ERROR_DISK_FULL);
    QTest::newRow("ERROR_INVALID_NAME")
        << int(ERROR_INVALID_NAME) << u"I/O error %1"_s.arg(ERROR_INVALID_NAME);
}

void tst_WindowsSave::errorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(ioErrorText(code), text);
}

void tst_WindowsSave::newFileIsComplete_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("default name") << u"CISTI.scr"_s;
    QTest::newRow("no extension") << u"cisti"_s;
    // The temporary name must not outgrow the longest name the target has.
    QTest::newRow("longest name") << QString(255, u'n');
}

void tst_WindowsSave::newFileIsComplete()
{
    QFETCH(QString, name);

    QTemporaryDir dir;
    const QString target = QDir::toNativeSeparators(dir.filePath(name));
    const OsResult<> saved = saveScript(target, Drawings);
    QCOMPARE(saved.error(), 0);
    QCOMPARE(saved.path(), target);
    QCOMPARE(fileContent(target), scriptOf(Drawings));
    QCOMPARE(entriesOf(dir.path()), QStringList { name });
}

void tst_WindowsSave::replacedFileKeepsAttributes()
{
    QTemporaryDir dir;
    const QString target = QDir::toNativeSeparators(dir.filePath(u"CISTI.scr"_s));
    QVERIFY(writeFile(target, "old script", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));

    QCOMPARE(saveScript(target, Drawings).error(), 0);
    QCOMPARE(fileContent(target), scriptOf(Drawings));
    QVERIFY2(attributesOf(target) & FILE_ATTRIBUTE_HIDDEN, "the replaced file was hidden");
    QCOMPARE(entriesOf(dir.path()), QStringList { u"CISTI.scr"_s });
}

void tst_WindowsSave::scriptIsInTheAnsiCodePage()
{
    if (::GetACP() != 1250)
        QSKIP("needs the Czech setting of Windows (ANSI code page Windows-1250)");
    QTemporaryDir dir;
    const QString target = QDir::toNativeSeparators(dir.filePath(u"CISTI.scr"_s));
    QCOMPARE(saveScript(target, { u"D:\\Výkresy\\Řez č. 1.dwg"_s }).error(), 0);
    // ý, Ř and č in Windows-1250, as the CAD application reads the script.
    QCOMPARE(fileContent(target),
             QByteArray("filedia\r\n0\r\n_open\r\n\"D:\\V\xFDkresy\\\xD8"
                        "ez \xE8. 1.dwg\"\r\n_zoom\r\n_E\r\n_PURGE\r\n_B\r\n\r\n_N\r\n_qsave\r\n"
                        "_close\r\nfiledia\r\n1"));
}

void tst_WindowsSave::failureKeepsTarget_data()
{
    QTest::addColumn<QString>("target");
    // The code of the step that failed, each with its own text for the user
    // (errorTexts).
    QTest::addColumn<int>("error");

    QTest::newRow("read-only file") << u"<dir>\\CISTI.scr"_s << int(ERROR_ACCESS_DENIED);
    QTest::newRow("missing folder") << u"<dir>\\missing\\CISTI.scr"_s << int(ERROR_PATH_NOT_FOUND);
    QTest::newRow("folder") << u"<dir>"_s << int(ERROR_ACCESS_DENIED);
    QTest::newRow("name Windows forbids") << u"<dir>\\a<b.scr"_s << int(ERROR_INVALID_NAME);
}

void tst_WindowsSave::failureKeepsTarget()
{
    QFETCH(QString, target);
    QFETCH(int, error);

    QTemporaryDir dir;
    const QString folder = QDir::toNativeSeparators(dir.path());
    const QString existing = folder + u"\\CISTI.scr"_s;
    QVERIFY(writeFile(existing, "old script", FILE_ATTRIBUTE_READONLY));

    target.replace(u"<dir>"_s, folder);
    const OsResult<> saved = saveScript(target, Drawings);
    QCOMPARE(saved.error(), error);
    QCOMPARE(saved.path(), target);
    QCOMPARE(fileContent(existing), QByteArray("old script"));
    QVERIFY(attributesOf(existing) & FILE_ATTRIBUTE_READONLY);
    QCOMPARE(entriesOf(dir.path()), QStringList { u"CISTI.scr"_s });
    // QTemporaryDir can't remove a read-only file.
    ::SetFileAttributesW(wide(existing), FILE_ATTRIBUTE_NORMAL);
}

void tst_WindowsSave::fileHeldByAnotherProgram()
{
    QTemporaryDir dir;
    const QString target = QDir::toNativeSeparators(dir.filePath(u"CISTI.scr"_s));
    QVERIFY(writeFile(target, "old script", FILE_ATTRIBUTE_NORMAL));
    // As a CAD application holds a script it is running: nobody may write
    // or delete it.
    const HANDLE held = ::CreateFileW(wide(target), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    QVERIFY(held != INVALID_HANDLE_VALUE);
    const OsResult<> saved = saveScript(target, Drawings);
    ::CloseHandle(held);

    QCOMPARE(saved.error(), int(ERROR_SHARING_VIOLATION));
    QCOMPARE(fileContent(target), QByteArray("old script"));
    QCOMPARE(entriesOf(dir.path()), QStringList { u"CISTI.scr"_s });
}

void tst_WindowsSave::deviceIsWrittenInPlace()
{
    QTemporaryDir dir;
    QVERIFY(QDir::setCurrent(dir.path()));
    // The NUL device takes the script; no file is made for it, and no
    // temporary one is left.
    const OsResult<> saved = saveScript(u"NUL"_s, Drawings);
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    QCOMPARE(saved.error(), 0);
    QCOMPARE(entriesOf(dir.path()), QStringList());
}

void tst_WindowsSave::folderTakingNoNewFile_data()
{
    // The script's attributes before the save; no script when empty.
    QTest::addColumn<std::optional<DWORD>>("attributes");
    QTest::addColumn<int>("error");

    // A project folder on a file server: its scripts may be changed, but no
    // file may be added, so no temporary file either.
    QTest::newRow("writable hidden script is rewritten")
        << std::optional<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE) << 0;
    QTest::newRow("read-only script")
        << std::optional<DWORD>(FILE_ATTRIBUTE_READONLY) << int(ERROR_ACCESS_DENIED);
    QTest::newRow("no script yet") << std::optional<DWORD>() << int(ERROR_ACCESS_DENIED);
}

void tst_WindowsSave::folderTakingNoNewFile()
{
    QFETCH(std::optional<DWORD>, attributes);
    QFETCH(int, error);

    QTemporaryDir dir;
    const QString folder = dir.filePath(u"projekt"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString target = QDir::toNativeSeparators(folder + u"/CISTI.scr"_s);
    // Longer than the new script: what is not truncated shows at its end.
    const QByteArray old(4096, 'o');
    if (attributes)
        QVERIFY(writeFile(target, old, *attributes));
    // Set up first: QTemporaryDir can remove neither an immutable folder
    // nor a read-only file.
    const auto restore = qScopeGuard([&] {
        setImmutable(folder, false);
        ::SetFileAttributesW(wide(target), FILE_ATTRIBUTE_NORMAL);
    });
    if (!setImmutable(folder, true))
        QSKIP("needs Wine on Linux, as root on a file system with the immutable attribute");

    const OsResult<> saved = saveScript(target, Drawings);
    QCOMPARE(saved.error(), error);
    QCOMPARE(saved.path(), target);
    QCOMPARE(entriesOf(folder), attributes ? QStringList{u"CISTI.scr"_s} : QStringList());
    if (!attributes)
        return;
    QCOMPARE(fileContent(target), error == 0 ? scriptOf(Drawings) : old);
    // Still the same file, hidden or read-only as it was.
    constexpr DWORD Kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY;
    QCOMPARE(attributesOf(target) & Kept, *attributes & Kept);
}

QTEST_GUILESS_MAIN(tst_WindowsSave)
void tst_WindowsSave::listLinesEndInCrLf()
{
    // Notepad before Windows 10 shows LF lines as one; the reader takes it back.
    const QStringList entries = {u"C:\\Projekty\\Půdorys.dwg"_s, u"D:\\b.dwg"_s};
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(writeList(entries, &buffer));
    QCOMPARE(buffer.data(), u"C:\\Projekty\\Půdorys.dwg\r\nD:\\b.dwg\r\n"_s.toUtf8());
    ListReader reader;
    QVERIFY(reader.read(buffer.data()));
    QCOMPARE(reader.paths(), entries);
}

void tst_WindowsSave::listPathsOnWindows_data()
{
    QTest::addColumn<QByteArray>("line");
    // The path taken, or nothing when the line is refused.
    QTest::addColumn<QString>("path");

    QTest::newRow("drive") << QByteArray("C:\\a\\b.dwg") << u"C:\\a\\b.dwg"_s;
    QTest::newRow("drive, small letter") << QByteArray("d:\\b.dwg") << u"d:\\b.dwg"_s;
    QTest::newRow("share") << QByteArray("\\\\server\\share\\b.dwg") << u"\\\\server\\share\\b.dwg"_s;
    // The same separators as the window's paths.
    QTest::newRow("slashes") << QByteArray("C:/a/b.dwg") << u"C:\\a\\b.dwg"_s;
    QTest::newRow("share with slashes") << QByteArray("//server/share/b.dwg") << u"\\\\server\\share\\b.dwg"_s;
    // Relative to the current drive, or to that drive's current folder.
    QTest::newRow("rooted, no drive") << QByteArray("\\a\\b.dwg") << QString();
    QTest::newRow("drive, no root") << QByteArray("C:a\\b.dwg") << QString();
    QTest::newRow("relative") << QByteArray("a\\b.dwg") << QString();
    QTest::newRow("leading blank") << QByteArray(" C:\\b.dwg") << QString();
}

void tst_WindowsSave::listPathsOnWindows()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, path);

    ListReader reader;
    QCOMPARE(reader.read(line + "\r\n"), !path.isEmpty());
    QCOMPARE(reader.paths(), path.isEmpty() ? QStringList() : QStringList{path});
    if (path.isEmpty()) {
        const QString refusal = CliTexts::listRefusal(*reader.refusal());
        QVERIFY2(refusal.startsWith(u"line 1: not an absolute path"_s), qPrintable(refusal));
    }
}

#include "tst_windowssave.moc"
