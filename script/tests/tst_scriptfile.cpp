#include "script/ioerror.h"
#include "script/scriptfile.h"
#include "script/scriptwriter.h"
#include "testsupport/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QStringList Drawings { u"/srv/výkresy/A 1.dwg"_s, u"//root.dwg"_s };

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &content, mode_t mode)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
    file.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Every entry of a folder, hidden ones too: a left-over temporary file shows.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

mode_t modeOf(const QString &path)
{
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

// Sets the umask for one test and puts the old one back.
class UmaskScope
{
public:
    explicit UmaskScope(mode_t mask) : m_previous(::umask(mask)) { }
    ~UmaskScope() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

} // namespace

class tst_ScriptFile final : public QObject
{
    Q_OBJECT

private slots:
    void errorTexts_data();
    void errorTexts();
    void fullStop_data();
    void fullStop();

    void newFileGetsUmaskPermissions_data();
    void newFileGetsUmaskPermissions();
    void replacedFileKeepsPermissions();
    void symbolicLinkNamesTheFileToWrite_data();
    void symbolicLinkNamesTheFileToWrite();
    void failureKeepsTarget_data();
    void failureKeepsTarget();
    void fileSizeLimitKeepsOldContent();
    void fifoIsWrittenInPlace();
    void readerLeavingFifoIsAnError();
};

void tst_ScriptFile::errorTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    QTest::newRow("ENOENT") << ENOENT << u"File not found"_s;
    QTest::newRow("ENOTDIR") << ENOTDIR << u"File not found"_s;
    QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << u"Invalid filename"_s;
    QTest::newRow("EINVAL") << EINVAL << u"Invalid filename"_s;
    QTest::newRow("EMFILE") << EMFILE << u"Too many open files"_s;
    QTest::newRow("ENFILE") << ENFILE << u"Too many open files"_s;
    QTest::newRow("EACCES") << EACCES << u"File access denied"_s;
    QTest::newRow("EPERM") << EPERM << u"File access denied"_s;
    QTest::newRow("EROFS") << EROFS << u"File access denied"_s;
    QTest::newRow("EISDIR") << EISDIR << u"File access denied"_s;
    QTest::newRow("ENOSPC") << ENOSPC << u"I/O error %1"_s.arg(ENOSPC);
    QTest::newRow("EFBIG") << EFBIG << u"I/O error %1"_s.arg(EFBIG);
    QTest::newRow("EIO") << EIO << u"I/O error %1"_s.arg(EIO);
}

void tst_ScriptFile::errorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(ioErrorText(code), text);
}

void tst_ScriptFile::fullStop_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("letter") << u"File access denied"_s << u"File access denied."_s;
    QTest::newRow("digit") << u"I/O error 28"_s << u"I/O error 28."_s;
    QTest::newRow("full stop") << u"Done."_s << u"Done."_s;
    QTest::newRow("exclamation mark") << u"Stop!"_s << u"Stop!"_s;
    QTest::newRow("closing parenthesis") << u"(x)"_s << u"(x)"_s;
    QTest::newRow("empty") << QString() << QString();
}

void tst_ScriptFile::fullStop()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(withFullStop(text), shown);
}

void tst_ScriptFile::newFileGetsUmaskPermissions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("umask");

    QTest::newRow("umask 022") << u"CISTI.scr"_s << 022;
    QTest::newRow("umask 077, no extension") << u"cisti"_s << 077;
    // The temporary name must not outgrow the longest name the target has.
    QTest::newRow("longest name") << QString(255, u'n') << 022;
}

void tst_ScriptFile::newFileGetsUmaskPermissions()
{
    QFETCH(QString, name);
    QFETCH(int, umask);

    QTemporaryDir dir;
    const QString target = dir.filePath(name);
    {
        const UmaskScope scope { mode_t(umask) };
        QCOMPARE(saveScript(target, Drawings), std::optional<QString>());
    }
    QCOMPARE(contentOf(target), scriptOf(Drawings));
    QCOMPARE(modeOf(target), mode_t(0666 & ~umask));
    QCOMPARE(entriesOf(dir.path()), QStringList { name });
}

void tst_ScriptFile::replacedFileKeepsPermissions()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"CISTI.scr"_s);
    writeFile(target, "old script", 0640);

    QCOMPARE(saveScript(target, Drawings), std::optional<QString>());
    QCOMPARE(contentOf(target), scriptOf(Drawings));
    QCOMPARE(modeOf(target), mode_t(0640));
    QCOMPARE(entriesOf(dir.path()), QStringList { u"CISTI.scr"_s });
}

void tst_ScriptFile::symbolicLinkNamesTheFileToWrite_data()
{
    QTest::addColumn<QString>("linkText");
    QTest::addColumn<bool>("targetExists");

    QTest::newRow("relative link") << u"real/CISTI.scr"_s << true;
    QTest::newRow("absolute link") << u"<dir>/real/CISTI.scr"_s << true;
    QTest::newRow("dangling link") << u"real/CISTI.scr"_s << false;
}

void tst_ScriptFile::symbolicLinkNamesTheFileToWrite()
{
    QFETCH(QString, linkText);
    QFETCH(bool, targetExists);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"real"_s));
    const QString real = dir.filePath(u"real/CISTI.scr"_s);
    if (targetExists)
        writeFile(real, "old script", 0600);
    const QString link = dir.filePath(u"link.scr"_s);
    QCOMPARE(::symlink(QFile::encodeName(linkText.replace(u"<dir>"_s, dir.path())).constData(),
                       QFile::encodeName(link).constData()),
             0);

    QCOMPARE(saveScript(link, Drawings), std::optional<QString>());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(contentOf(real), scriptOf(Drawings));
    if (targetExists)
        QCOMPARE(modeOf(real), mode_t(0600));
    QCOMPARE(entriesOf(dir.filePath(u"real"_s)), QStringList { u"CISTI.scr"_s });
}

void tst_ScriptFile::failureKeepsTarget_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("error");

    // Root passes access() checks; the write bits must count all the same.
    QTest::newRow("read-only file") << u"<dir>/CISTI.scr"_s << Drawings << u"File access denied"_s;
    QTest::newRow("missing folder")
        << u"<dir>/missing/CISTI.scr"_s << Drawings << u"File not found"_s;
    QTest::newRow("folder") << u"<dir>"_s << Drawings << u"File access denied"_s;
    QTest::newRow("full device") << u"/dev/full"_s << Drawings << u"I/O error 28"_s;
    QTest::newRow("refused entry")
        << u"<dir>/CISTI.scr"_s << QStringList { u"/d/a\"b.dwg"_s }
        << u"Drawing path \"/d/a\"b.dwg\" holds a line break or a double quote and cannot "
           "be written into the script"_s;
}

void tst_ScriptFile::failureKeepsTarget()
{
    QFETCH(QString, target);
    QFETCH(QStringList, entries);
    QFETCH(QString, error);

    QTemporaryDir dir;
    const QString existing = dir.filePath(u"CISTI.scr"_s);
    writeFile(existing, "old script", 0444);

    QCOMPARE(saveScript(target.replace(u"<dir>"_s, dir.path()), entries), std::optional<QString>(error));
    QCOMPARE(contentOf(existing), QByteArray("old script"));
    QCOMPARE(modeOf(existing), mode_t(0444));
    QCOMPARE(entriesOf(dir.path()), QStringList { u"CISTI.scr"_s });
}

void tst_ScriptFile::fileSizeLimitKeepsOldContent()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"CISTI.scr"_s);
    writeFile(target, "old script", 0644);

    rlimit previous {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 50;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Without SIGXFSZ ignored, the limit would end this test process here.
    const std::optional<QString> error = saveScript(target, Drawings);
    ::setrlimit(RLIMIT_FSIZE, &previous);

    QCOMPARE(error, std::optional<QString>(u"I/O error %1"_s.arg(EFBIG)));
    QCOMPARE(contentOf(target), QByteArray("old script"));
    QCOMPARE(entriesOf(dir.path()), QStringList { u"CISTI.scr"_s });
}

void tst_ScriptFile::fifoIsWrittenInPlace()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(u"CISTI.scr"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    QByteArray received;
    std::thread reader([&] {
        QFile file(fifo);
        if (file.open(QIODevice::ReadOnly))
            received = file.readAll();
    });
    const std::optional<QString> error = saveScript(fifo, Drawings);
    reader.join();

    QCOMPARE(error, std::optional<QString>());
    QCOMPARE(received, scriptOf(Drawings));
    QVERIFY(!QFileInfo(fifo).isFile());
    QCOMPARE(entriesOf(dir.path()), QStringList { u"CISTI.scr"_s });
}

void tst_ScriptFile::readerLeavingFifoIsAnError()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(u"CISTI.scr"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // More than a pipe holds, so the write meets the closed end for sure.
    QStringList entries;
    for (int i = 0; i < 2000; ++i)
        entries << u"/srv/drawings/%1.dwg"_s.arg(i);

    std::thread reader([&] {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY);
        if (fd >= 0)
            ::close(fd);
    });
    // Without SIGPIPE held off, this would end the test process.
    const std::optional<QString> error = saveScript(fifo, entries);
    reader.join();

    QCOMPARE(error, std::optional<QString>(u"I/O error %1"_s.arg(EPIPE)));
}

QTEST_GUILESS_MAIN(tst_ScriptFile)
#include "tst_scriptfile.moc"
