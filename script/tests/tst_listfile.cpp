#include "cli/clitexts.h"
#include "script/ioerror.h"
#include "script/listencoding.h"
#include "script/listfile.h"
#include "script/listreader.h"
#include "script/visibletext.h"
#include "testsupport/testfiles.h"
#include "testsupport/testfiles_posix.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// The refusal as the command line reports it, or empty while there is none.
QString refusalText(const std::optional<ListRefusal> &refusal)
{
    return refusal ? visibleText(CliTexts::listRefusal(*refusal)) : QString();
}

// A Czech name, a root's drawing, a blank at the end that belongs to the name.
const QStringList Czech = {u"/srv/výkresy/Půdorys 1.NP.dwg"_s, u"//root.dwg"_s, u"/srv/a .dwg "_s};

// bytes up to and with the first marker.
QByteArray cutAfter(const QByteArray &bytes, const QByteArray &marker)
{
    return bytes.left(bytes.indexOf(marker) + marker.size());
}

// A well-formed script of the drawings as an editor may save it again.
QByteArray edited(QByteArray script, bool lineFeeds, const QByteArray &start, const QByteArray &end)
{
    if (lineFeeds)
        script.replace("\r\n", "\n");
    return start + script + end;
}

QByteArray listOf(const QStringList &entries)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!writeList(entries, &buffer))
        return "<not written>";
    return buffer.data();
}

} // namespace

class tst_ListFile final : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void refuses_data();
    void refuses();
    void readsInTheFallback_data();
    void readsInTheFallback();
    void writesWhatItReads_data();
    void writesWhatItReads();
    void savesAtomically();
    void loadGivesReason_data();
    void loadGivesReason();
    void loadFallsBackUnderACzechLocale_data();
    void loadFallsBackUnderACzechLocale();
    void readsTheSameInPieces_data();
    void readsTheSameInPieces();
    void bounds_data();
    void bounds();
    void endlessInputEndsAtTheBound();
};

void tst_ListFile::reads_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("paths");

    const QStringList two = {u"/a/x.dwg"_s, u"/b/Výkres č.dwg"_s};
    QTest::newRow("LF") << QByteArray("/a/x.dwg\n/b/V\xc3\xbdkres \xc4\x8d.dwg\n") << two;
    QTest::newRow("CR LF") << QByteArray("/a/x.dwg\r\n/b/V\xc3\xbdkres \xc4\x8d.dwg\r\n") << two;
    QTest::newRow("no line end at the end") << QByteArray("/a/x.dwg\n/b/V\xc3\xbdkres \xc4\x8d.dwg") << two;
    QTest::newRow("empty lines skipped")
        << QByteArray("\n\n/a/x.dwg\r\n\r\n\n/b/V\xc3\xbdkres \xc4\x8d.dwg\n\n") << two;
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf/a/x.dwg\n/b/V\xc3\xbdkres \xc4\x8d.dwg\n") << two;
    // No other syntax: blanks, also at the end, and '#' are part of the path.
    QTest::newRow("kept as written") << QByteArray("/a/ x .dwg \n/#b.dwg\r\n")
                                     << QStringList{u"/a/ x .dwg "_s, u"/#b.dwg"_s};
    QTest::newRow("duplicates kept") << QByteArray("/a.dwg\n/a.dwg\n") << QStringList{u"/a.dwg"_s, u"/a.dwg"_s};
    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("only line ends") << QByteArray("\r\n\n") << QStringList();
    QTest::newRow("a script this program wrote") << scriptOf(Czech) << Czech;
    QTest::newRow("a script without drawings") << scriptOf({}) << QStringList();
    // What editors do to a script they save again.
    const QByteArray script = scriptOf(Czech);
    QTest::newRow("script with LF line ends") << edited(script, true, {}, {}) << Czech;
    QTest::newRow("script with mixed line ends")
        << QByteArray(script).replace("_E\r\n", "_E\n").replace("0\r\n", "0\n") << Czech;
    QTest::newRow("script with a final CR LF") << edited(script, false, {}, "\r\n") << Czech;
    QTest::newRow("script with a final LF") << edited(script, true, {}, "\n") << Czech;
    QTest::newRow("script with blank lines after its end")
        << edited(script, false, {}, "\r\n\r\n \t\r\n\n") << Czech;
    QTest::newRow("script with a byte-order mark") << edited(script, false, "\xef\xbb\xbf", {}) << Czech;
    QTest::newRow("script edited every way")
        << edited(script, true, "\xef\xbb\xbf", "\n\n  \n") << Czech;
    QTest::newRow("script without drawings, final LF") << edited(scriptOf({}), true, {}, "\n") << QStringList();
}

void tst_ListFile::reads()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, paths);

    ListReader reader;
    QVERIFY2(reader.read(content), qPrintable(refusalText(reader.refusal())));
    QCOMPARE(reader.paths(), paths);
    QVERIFY(!reader.refusal());
}

void tst_ListFile::refuses_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");

    QTest::newRow("NUL byte") << QByteArray("/a.dwg\n\x01\x02\0\x03", 11) << u"line 2: a NUL byte"_s;
    QTest::newRow("a drawing itself") << QByteArray("AC1032\0\0\0\x1f\x8b", 11) << u"line 1: a NUL byte"_s;
    // What editors make of a script: told as such, not as binary data or a
    // path that isn't one.
    QTest::newRow("script saved as UTF-16") << QByteArray("\xff\xfe" "f\0i\0l\0e\0d\0i\0a\0\r\0\n\0", 20)
                                            << u"line 1: UTF-16 text"_s;
    QTest::newRow("script saved as UTF-16 without a byte-order mark")
        << QByteArray("f\0i\0l\0e\0d\0i\0a\0\r\0\n\0", 18) << u"line 1: UTF-16 text"_s;
    QTest::newRow("script with CR line ends") << QByteArray("filedia\r0\r_open\r\"/a.dwg\"\r_zoom\r")
                                              << u"line 1: a script whose lines end in CR alone"_s;
    QTest::newRow("Windows-1250 text") << QByteArray("/a.dwg\n\n/b/V\xfdkres \xe8.dwg\n")
                                       << u"line 3: not UTF-8 text"_s;
    QTest::newRow("UTF-8 cut short at the line end") << QByteArray("/a.dwg\xc4\n/b.dwg\n")
                                                      << u"line 1: not UTF-8 text"_s;
    QTest::newRow("double quote") << QByteArray("/a.dwg\r\n/b/\"x\".dwg\r\n")
                                  << u"line 2: Drawing path \"/b/\"x\".dwg\" holds"_s;
    QTest::newRow("CR inside a line") << QByteArray("/a\r/b.dwg\n") << u"line 1: Drawing path"_s;
    QTest::newRow("escape sequence, shown escaped") << QByteArray("/a.dwg\n/b\x1b]0;x\x07.dwg\n")
        << u"line 2: Drawing path \"/b\\x1b]0;x\\x07.dwg\" holds a control character"_s;
    QTest::newRow("replacement character") << QByteArray("/a/\xef\xbf\xbd.dwg\n") << u"line 1: Drawing path"_s;
    // A line is an absolute path, as it stands.
    QTest::newRow("a note") << QByteArray("toto je poznamka\n/tmp/a.dwg\n") << u"line 1: not an absolute path"_s;
    QTest::newRow("leading blanks")
        << QByteArray("/tmp/a.dwg\n  /tmp/lead space.dwg\n")
        << u"line 2: not an absolute path (it starts with a blank)"_s;
    QTest::newRow("relative path") << QByteArray("/tmp/a.dwg\r\nrel_a.dwg\r\n") << u"line 2: not an absolute path"_s;
    QTest::newRow("dot path") << QByteArray("./a.dwg\n") << u"line 1: not an absolute path"_s;
    QTest::newRow("home folder") << QByteArray("~/a.dwg\n") << u"line 1: not an absolute path"_s;
    QTest::newRow("Qt resource") << QByteArray(":/a.dwg\n") << u"line 1: not an absolute path"_s;
    // Only Windows has drive letters.
    QTest::newRow("drive letter") << QByteArray("C:\\a.dwg\n") << u"line 1: not an absolute path"_s;
    QTest::newRow("script of another shape")
        << QByteArray("filedia\r\n0\r\n_open\r\n\"/a.dwg\"\r\n_zoom\r\n_E\r\n_qsave\r\n_close\r\nfiledia\r\n1")
        << u"a cleaning script of another shape: line 7: expected \"_PURGE\" after \"_E\", found \"_qsave\""_s;
    QTest::newRow("script in upper case")
        << QByteArray("FILEDIA\r\n0\r\nFILEDIA\r\n1")
        << u"a cleaning script of another shape: line 1: expected \"filedia\" as the script's first line, found "
           "\"FILEDIA\""_s;
    QTest::newRow("script going on after its end")
        << scriptOf({u"/a.dwg"_s}) + "\r\n\r\n_open\r\n"
        << u"a cleaning script of another shape: line 16: the script goes on after its last line \"1\""_s;
    QTest::newRow("script cut short in a block")
        << cutAfter(scriptOf({u"/a.dwg"_s, u"/b.dwg"_s}), "\"/b.dwg\"\r\n").replace("\r\n", "\n")
        << u"a cleaning script of another shape: the script ends after line 14 in the middle of a drawing's "
           "block"_s;
    QTest::newRow("script cut short before its last line")
        << QByteArray("filedia\n0\nfiledia\n\n")
        << u"a cleaning script of another shape: line 4: expected \"1\" after the closing \"filedia\" (file "
           "dialogs on), found an empty line"_s;
    QTest::newRow("script cut short after its blocks")
        << QByteArray("filedia\r\n0\r\n")
        << u"a cleaning script of another shape: the script ends after line 2 without the closing \"filedia\" and "
           "\"1\""_s;
    // Blanks are no line end: only after the end are blank lines left out.
    QTest::newRow("script with a blank line inside")
        << scriptOf({u"/a.dwg"_s}).replace("_E\r\n", "_E\r\n \r\n")
        << u"a cleaning script of another shape: line 7: expected \"_PURGE\" after \"_E\", found \" \""_s;
    QTest::newRow("script with a CR doubled")
        << scriptOf({u"/a.dwg"_s}).replace("_E\r\n", "_E\r\r\n")
        << u"a cleaning script of another shape: line 6: a CR inside the line"_s;
    QTest::newRow("script that starts with a command")
        << QByteArray("_open\r\n\"C:\\a.dwg\"\r\n_qsave\r\n") << u"line 1: not an absolute path"_s;
    QTest::newRow("script naming an empty path")
        << scriptOf({u"/a.dwg"_s}).replace("\"/a.dwg\"", "\"\"") << u"line 4: not an absolute path"_s;
    QTest::newRow("script naming a path with a leading blank")
        << scriptOf({u" /a.dwg"_s}) << u"line 4: not an absolute path (it starts with a blank)"_s;
    QTest::newRow("script naming a relative path")
        << scriptOf({u"/a.dwg"_s, u"rel_a.dwg"_s}) << u"line 14: not an absolute path"_s;
    QTest::newRow("script naming a NUL byte")
        << scriptOf({u"/a.dwg"_s}).replace("/a.dwg", QByteArray("/a\0.dwg", 7))
        << u"line 4: a NUL byte: binary data, not text"_s;
    QTest::newRow("script naming a tab")
        << scriptOf({u"/a.dwg"_s}).replace("/a.dwg", "/a\t.dwg")
        << u"line 4: Drawing path \"/a\\t.dwg\" holds a control character"_s;
    QTest::newRow("script naming bytes that are no file name")
        << scriptOf({u"/a.dwg"_s}).replace("/a.dwg", "/\xff.dwg")
        << u"line 4: the path is not in the file system's encoding"_s;
}

void tst_ListFile::refuses()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);

    ListReader reader;
    QVERIFY(!reader.read(content));
    QVERIFY2(refusalText(reader.refusal()).startsWith(error), qPrintable(refusalText(reader.refusal())));
    QVERIFY(reader.paths().isEmpty());
}

void tst_ListFile::readsInTheFallback_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("paths");
    // The encoding used, when the content is taken.
    QTest::addColumn<QString>("encoding");
    // The refusal, or empty when the content is taken.
    QTest::addColumn<QString>("error");

    const QStringList two = {u"/a/x.dwg"_s, u"/b/Výkres č.dwg"_s};
    QTest::newRow("Windows-1250 after ASCII") << QByteArray("/a/x.dwg\r\n\r\n/b/V\xfdkres \xe8.dwg\r\n") << two
                                              << u"Windows-1250"_s << QString();
    QTest::newRow("Windows-1250 from the first line")
        << QByteArray("/\x8a\xe9" "f/P\xf9" "dorys.dwg\n/a/x.dwg")
        << QStringList{u"/Šéf/Půdorys.dwg"_s, u"/a/x.dwg"_s} << u"Windows-1250"_s << QString();
    // The fallback only for what is not UTF-8.
    QTest::newRow("UTF-8") << QByteArray("/a/x.dwg\n/b/V\xc3\xbdkres \xc4\x8d.dwg\n") << two << QString() << QString();
    QTest::newRow("ASCII") << QByteArray("/a/x.dwg\n") << QStringList{u"/a/x.dwg"_s} << QString() << QString();
    QTest::newRow("a script's paths stay the file system's")
        << scriptOf({u"/a/x.dwg"_s}).replace("x.dwg", "\xe8.dwg") << QStringList() << QString()
        << u"line 4: the path is not in the file system's encoding"_s;
    // Once a line was UTF-8 beyond ASCII, the list is UTF-8.
    QTest::newRow("UTF-8, then not") << QByteArray("/b/V\xc3\xbdkres.dwg\n/a/\xe8.dwg\n") << QStringList()
                                     << QString() << u"line 2: not UTF-8 text"_s;
    QTest::newRow("byte-order mark, then not") << QByteArray("\xef\xbb\xbf/a/x.dwg\n/a/\xe8.dwg\n") << QStringList()
                                               << QString() << u"line 2: not UTF-8 text"_s;
    // Refused as without the fallback, for the line that is not UTF-8.
    QTest::newRow("not UTF-8, then UTF-8")
        << QByteArray("/a/x.dwg\n/a/\xe8.dwg\n/b/V\xc3\xbdkres.dwg\n") << QStringList() << QString()
        << u"line 2: not UTF-8 text (read as Windows-1250, line 3: UTF-8 text, so the list mixes two encodings)"_s;
    QTest::newRow("a byte Windows-1250 leaves undefined")
        << QByteArray("/a/\x81.dwg\n") << QStringList() << QString()
        << u"line 1: not UTF-8 text (read as Windows-1250: a byte it has no character for)"_s;
    QTest::newRow("a relative line after")
        << QByteArray("/a/\xe8.dwg\nrel_a.dwg\n") << QStringList() << QString()
        << u"line 1: not UTF-8 text (read as Windows-1250, line 2: not an absolute path)"_s;
    QTest::newRow("a binary file") << QByteArray("\x89PNG\r\n\x1a\n") << QStringList() << QString()
                                   << u"line 1: not UTF-8 text (read as Windows-1250: not an absolute path)"_s;
    QTest::newRow("a control character")
        << QByteArray("/a/\xe8\x1b.dwg\n") << QStringList() << QString()
        << u"line 1: not UTF-8 text (read as Windows-1250: Drawing path \"/a/č\\x1b.dwg\" holds a control "
           "character or a double quote and cannot be written into the script)"_s;
}

void tst_ListFile::readsInTheFallback()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, paths);
    QFETCH(QString, encoding);
    QFETCH(QString, error);

    const std::optional<ListEncoding> czech = localeListEncoding("cs_CZ.UTF-8");
    QVERIFY(czech);
    ListReader reader(czech);
    QCOMPARE(reader.read(content), error.isEmpty());
    QCOMPARE(refusalText(reader.refusal()), error);
    QCOMPARE(reader.paths(), paths);
    QCOMPARE(reader.encodingUsed(), encoding);
}

void tst_ListFile::writesWhatItReads_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("none") << QStringList() << QByteArray();
    QTest::newRow("Czech, root, trailing blank")
        << Czech << QByteArray("/srv/v\xc3\xbdkresy/P\xc5\xaf" "dorys 1.NP.dwg\n//root.dwg\n/srv/a .dwg \n");
    QTest::newRow("blanks, duplicates")
        << QStringList{u"/ a .dwg "_s, u"/ a .dwg "_s} << QByteArray("/ a .dwg \n/ a .dwg \n");
    // More than one chunk of the writer.
    QStringList many;
    for (int i = 0; i < 30000; ++i)
        many.append(u"/drawings/složka %1/díl-%2.dwg"_s.arg(i % 7).arg(i));
    QTest::newRow("30000") << many << QByteArray();
}

void tst_ListFile::writesWhatItReads()
{
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, bytes);

    const QByteArray written = listOf(entries);
    if (!bytes.isEmpty() || entries.isEmpty())
        QCOMPARE(written, bytes);
    ListReader reader;
    QVERIFY2(reader.read(written), qPrintable(refusalText(reader.refusal())));
    QCOMPARE(reader.paths(), entries);
}

void tst_ListFile::savesAtomically()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(u"seznam.txt"_s);
    QVERIFY(writeFile(target, "old list\n", 0640));

    QVERIFY(saveList(target, Czech).ok());
    QCOMPARE(fileContent(target), listOf(Czech));
    QCOMPARE(loadList(target).value().paths, Czech);
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &status), 0);
    QCOMPARE(status.st_mode & 07777, mode_t(0640));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"seznam.txt"_s});

    // What the script refuses, the list refuses, and the old list stays.
    const CheckedSave refused = saveList(target, {u"/a.dwg"_s, u"/b\n_erase.dwg"_s});
    QVERIFY(refused.refusal);
    QCOMPARE(refused.refusal->row, 1);
    QCOMPARE(refused.refusal->reason, ScriptRefusal::Reason::BreaksTheCommand);
    QCOMPARE(fileContent(target), listOf(Czech));

    // The same save as the script's: a read-only file is no target, even for root.
    QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0444), 0);
    const CheckedSave denied = saveList(target, {u"/x.dwg"_s});
    QVERIFY(!denied.refusal);
    QCOMPARE(denied.saved.path(), target);
    QCOMPARE(ioErrorText(denied.saved.error()), u"File access denied"_s);
    QCOMPARE(fileContent(target), listOf(Czech));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"seznam.txt"_s});
}

void tst_ListFile::loadGivesReason_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("osError");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("missing") << u"<dir>/gone.txt"_s << ENOENT << QString();
    QTest::newRow("a folder") << u"<dir>"_s << EISDIR << QString();
    QTest::newRow("bad content") << u"<dir>/bad.txt"_s << 0 << u"line 2: not UTF-8 text"_s;
    // A device without end: the first NUL already decides, so the read stops.
    QTest::newRow("endless zeros") << u"/dev/zero"_s << 0 << u"line 1: a NUL byte: binary data, not text"_s;
}

void tst_ListFile::loadGivesReason()
{
    QFETCH(QString, name);
    QFETCH(int, osError);
    QFETCH(QString, refusal);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath(u"bad.txt"_s), "/a.dwg\n/\xe8.dwg\n"));

    const OsResult<LoadedList> loaded = loadList(name.replace(u"<dir>"_s, dir.path()));
    QCOMPARE(loaded.error(), osError);
    QCOMPARE(refusalText(loaded.value().refusal), refusal);
    QVERIFY(!loaded.ok() || loaded.value().refusal);
    QVERIFY(loaded.value().paths.isEmpty());
}

void tst_ListFile::loadFallsBackUnderACzechLocale_data()
{
    // The locale's variables, "-" for one that is not set.
    QTest::addColumn<QByteArrayList>("locale");
    QTest::addColumn<bool>("czech");

    // LC_ALL, then LC_CTYPE, then LANG: the first one set decides.
    QTest::newRow("C") << QByteArrayList{"C.UTF-8", "-", "-"} << false;
    QTest::newRow("Czech LANG") << QByteArrayList{"-", "-", "cs_CZ.UTF-8"} << true;
    QTest::newRow("Czech LC_CTYPE") << QByteArrayList{"-", "cs_CZ", "en_GB.UTF-8"} << true;
    QTest::newRow("Czech LC_ALL") << QByteArrayList{"cs", "en_GB.UTF-8", "-"} << true;
    QTest::newRow("Czech with a modifier") << QByteArrayList{"cs_CZ@euro", "-", "-"} << true;
    QTest::newRow("empty LC_ALL is not set") << QByteArrayList{"", "-", "cs_CZ.UTF-8"} << true;
    QTest::newRow("LC_ALL over a Czech LANG") << QByteArrayList{"C.UTF-8", "-", "cs_CZ.UTF-8"} << false;
    QTest::newRow("Kashubian") << QByteArrayList{"csb_PL.UTF-8", "-", "-"} << false;
    QTest::newRow("none") << QByteArrayList{"-", "-", "-"} << false;
}

void tst_ListFile::loadFallsBackUnderACzechLocale()
{
    QFETCH(QByteArrayList, locale);
    QFETCH(bool, czech);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString list = dir.filePath(u"seznam.txt"_s);
    QVERIFY(writeFile(list, "/a.dwg\r\n/V\xfdkres \xe8.dwg\r\n"));

    const char *const variables[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    QByteArrayList saved;
    for (const char *variable : variables)
        saved.append(qgetenv(variable));
    const auto restore = qScopeGuard([&] {
        for (int i = 0; i < 3; ++i)
            qputenv(variables[i], saved.at(i));
    });
    for (int i = 0; i < 3; ++i) {
        if (locale.at(i) == "-")
            qunsetenv(variables[i]);
        else
            qputenv(variables[i], locale.at(i));
    }

    const LoadedList loaded = loadList(list).value();
    if (czech) {
        QCOMPARE(refusalText(loaded.refusal), QString());
        QCOMPARE(loaded.paths, (QStringList{u"/a.dwg"_s, u"/Výkres č.dwg"_s}));
        QCOMPARE(loaded.encoding, u"Windows-1250"_s);
    } else {
        QCOMPARE(refusalText(loaded.refusal), u"line 2: not UTF-8 text"_s);
        QVERIFY(loaded.paths.isEmpty());
        QCOMPARE(loaded.encoding, QString());
    }
}

void tst_ListFile::readsTheSameInPieces_data()
{
    QTest::addColumn<QByteArray>("content");
    // How many bytes each read gives.
    QTest::addColumn<int>("blockSize");
    QTest::addColumn<QStringList>("paths");
    // The refusal, or empty when the content is taken.
    QTest::addColumn<QString>("error");

    QStringList many;
    for (int i = 0; i < 300; ++i)
        many.append(u"/srv/výkresy/složka %1/Půdorys %2.NP.dwg"_s.arg(i % 7).arg(i));
    // A byte-order mark, CR LF and LF, empty lines.
    QByteArray list = "\xef\xbb\xbf";
    for (qsizetype i = 0; i < many.size(); ++i)
        list += many.at(i).toUtf8() + (i % 3 == 0 ? "\r\n\n" : "\n");
    struct Content
    {
        const char *name;
        QByteArray bytes;
        QStringList paths;
        QString error;
    };
    const Content contents[] = {
        {"script", scriptOf(many), many, QString()},
        {"list", list, many, QString()},
        // Refused for the last line: known only at the very end.
        // Whether a line is the last, or only blank after the end, is known
        // only as the next arrives.
        {"script as an editor saves it", "\xef\xbb\xbf" + scriptOf(many).replace("\r\n", "\n") + "\n\n \n",
         many, QString()},
        {"script going on after blank lines", scriptOf(many) + "\r\n\r\n \r\n1", {},
         u"a cleaning script of another shape: line 3007: the script goes on after its last line \"1\""_s},
        // The script's shape is judged before its paths, though the bad
        // path comes first.
        {"script with a bad path and a bad block",
         scriptOf(many).replace("2.NP", "\xff").replace("_close\r\nfiledia", "filedia"), {},
         u"a cleaning script of another shape: line 3002: expected \"_close\" after \"_qsave\", found "
         "\"filedia\""_s},
        {"script with a bad path", scriptOf(many).replace("2.NP", "\xff"), {},
         u"line 24: the path is not in the file system's encoding"_s},
        {"list with a character cut by its line end", list.replace("Půdorys 7.", "P\xc5\n"), {},
         u"line 11: not UTF-8 text"_s},
    };
    // Blocks that end inside lines, inside CR LF and inside characters, and
    // one larger than the content.
    for (const Content &content : contents) {
        for (const int blockSize : {1, 2, 3, 7, 64, 1021, 1 << 20}) {
            QTest::addRow("%s, blocks of %d", content.name, blockSize)
                << content.bytes << blockSize << content.paths << content.error;
        }
    }
}

void tst_ListFile::readsTheSameInPieces()
{
    QFETCH(QByteArray, content);
    QFETCH(int, blockSize);
    QFETCH(QStringList, paths);
    QFETCH(QString, error);

    ListReader reader;
    bool taken = true;
    for (qsizetype at = 0; taken && at < content.size(); at += blockSize)
        taken = reader.feed(QByteArrayView(content).sliced(at, std::min(qsizetype(blockSize), content.size() - at)));
    taken = taken && reader.finish();
    QCOMPARE(refusalText(reader.refusal()), error);
    QCOMPARE(taken, error.isEmpty());
    QCOMPARE(reader.paths(), paths);
}

void tst_ListFile::bounds_data()
{
    // The content is head, unit repeated, tail: fed a unit at a time, so
    // that a content of hundreds of megabytes is never held.
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("unit");
    QTest::addColumn<qint64>("repeat");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<qint64>("drawings");
    // The refusal, or empty when the content is taken.
    QTest::addColumn<QString>("error");

    constexpr qint64 Most = ListReader::MaxDrawings;
    constexpr qint64 Longest = ListReader::MaxLineBytes;
    const QByteArray block = scriptOf({u"/d/a.dwg"_s}).sliced(12).chopped(10);
    QCOMPARE(block.left(8), QByteArray("_open\r\n\""));

    // Empty lines give no drawing and don't count.
    QTest::newRow("list of the most drawings") << QByteArray("\n") << QByteArray("/d/a.dwg\r\n") << Most
                                               << QByteArray("\n") << Most << QString();
    QTest::newRow("list of one drawing more") << QByteArray("\n") << QByteArray("/d/a.dwg\r\n") << Most + 1
                                              << QByteArray() << qint64(0)
                                              << u"line 2000002: more than 2000000 drawings"_s;
    QTest::newRow("script of the most drawings") << QByteArray("filedia\r\n0\r\n") << block << Most
                                                 << QByteArray("filedia\r\n1") << Most << QString();
    // Refused as soon as the block past the bound is surely one.
    QTest::newRow("script of one drawing more") << QByteArray("filedia\r\n0\r\n") << block << Most + 1
                                                << QByteArray("filedia\r\n1") << qint64(0)
                                                << u"line 20000005: more than 2000000 drawings"_s;
    QTest::newRow("longest line") << QByteArray("/a.dwg\n/") << QByteArray("a") << Longest - 1 << QByteArray("\n")
                                  << qint64(2) << QString();
    QTest::newRow("longest line, the last without a line end")
        << QByteArray("/a.dwg\n/") << QByteArray("a") << Longest - 1 << QByteArray() << qint64(2) << QString();
    QTest::newRow("a byte too long") << QByteArray("/a.dwg\n/") << QByteArray("a") << Longest
                                     << QByteArray("\n") << qint64(0) << u"line 2: longer than 131072 bytes"_s;
    QTest::newRow("a byte too long with CR LF") << QByteArray("/a.dwg\n/") << QByteArray("a") << Longest - 1
                                                << QByteArray("\r\n") << qint64(0)
                                                << u"line 2: longer than 131072 bytes"_s;
    QTest::newRow("a first line too long") << QByteArray() << QByteArray("abcdefghijklmnopqrstuvwxyz") << Longest
                                           << QByteArray("\n") << qint64(0)
                                           << u"line 1: longer than 131072 bytes"_s;
    QTest::newRow("script path too long")
        << QByteArray("filedia\r\n0\r\n_open\r\n\"") << QByteArray("a") << Longest
        << QByteArray("\"\r\n_zoom\r\n_E\r\n_PURGE\r\n_B\r\n\r\n_N\r\n_qsave\r\n_close\r\nfiledia\r\n1") << qint64(0)
        << u"line 4: longer than 131072 bytes"_s;
    // No line end after a script's start: refused at the bound, not at
    // the end of the input, however long it goes on.
    QTest::newRow("script start, then no line end") << QByteArray("filedia\r\n0\r\n") << QByteArray("x") << 8 * Longest
                                                    << QByteArray() << qint64(0)
                                                    << u"line 3: longer than 131072 bytes"_s;
    // Long lines within both bounds above would still fill the memory: the
    // content as a whole is bounded too. Empty lines show it without holding
    // a path each; the bound is met in the piece fed that passes it.
    constexpr qint64 Unit = 128 * 1024;
    QTest::newRow("a content past its bound") << QByteArray("/a.dwg\n") << QByteArray(Unit, '\n')
                                              << ListReader::MaxContentBytes / Unit << QByteArray("\n") << qint64(0)
                                              << u"line %1: the content runs past 512 MiB"_s.arg(
                                                     (ListReader::MaxContentBytes / Unit - 1) * Unit + 2);
    // The bound is on the bytes: a line that is not UTF-8 is refused on
    // its own account, only once it is complete.
    QTest::newRow("a long line's fault comes second")
        << QByteArray("/a.dwg\n\xff") << QByteArray("a") << Longest << QByteArray("\n") << qint64(0)
        << u"line 2: longer than 131072 bytes"_s;
}

void tst_ListFile::bounds()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, unit);
    QFETCH(qint64, repeat);
    QFETCH(QByteArray, tail);
    QFETCH(qint64, drawings);
    QFETCH(QString, error);

    ListReader reader;
    bool taken = reader.feed(head);
    for (qint64 i = 0; taken && i < repeat; ++i)
        taken = reader.feed(unit);
    taken = taken && reader.feed(tail) && reader.finish();
    QCOMPARE(refusalText(reader.refusal()), error);
    QCOMPARE(taken, error.isEmpty());
    QCOMPARE(reader.paths().size(), drawings);
}

void tst_ListFile::endlessInputEndsAtTheBound()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fifo = dir.filePath(u"endless"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A writer that never stops on its own: it ends when its reader has gone.
    QProcess writer;
    writer.start(u"sh"_s, {u"-c"_s, u"exec yes /d/a.dwg > \"$1\""_s, u"sh"_s, fifo});
    QVERIFY(writer.waitForStarted());

    const OsResult<LoadedList> loaded = loadList(fifo);
    QCOMPARE(loaded.error(), 0);
    QCOMPARE(refusalText(loaded.value().refusal), u"line 2000001: more than 2000000 drawings"_s);
    QVERIFY(loaded.value().paths.isEmpty());
    QVERIFY(writer.waitForFinished(30'000));
}

QTEST_GUILESS_MAIN(tst_ListFile)
#include "tst_listfile.moc"
