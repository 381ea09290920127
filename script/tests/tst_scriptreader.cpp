#include "cli/clitexts.h"
#include "script/scriptreader.h"
#include "script/scriptwriter.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

namespace {

const QByteArray Empty = "filedia\r\n0\r\nfiledia\r\n1";

QByteArray block(const QByteArray &path)
{
    return "_open\r\n\"" + path
        + "\"\r\n_zoom\r\n_E\r\n_PURGE\r\n_B\r\n\r\n_N\r\n_qsave\r\n_close\r\n";
}

QByteArray script(const QList<QByteArray> &paths)
{
    QByteArray bytes = "filedia\r\n0\r\n";
    for (const QByteArray &path : paths)
        bytes += block(path);
    return bytes + "filedia\r\n1";
}

// One well-formed two-entry script with one line changed.
QByteArray twoEntriesWith(const QByteArray &from, const QByteArray &to)
{
    QByteArray bytes = script({"/d/a.dwg", "/d/b.dwg"});
    const qsizetype at = bytes.indexOf(from);
    Q_ASSERT(at >= 0);
    return bytes.replace(at, from.size(), to);
}

} // namespace

class tst_ScriptReader final : public QObject
{
    Q_OBJECT

private slots:
    void accepts_data();
    void accepts();
    void rejects_data();
    void rejects();
    void readsWhatTheWriterWrote_data();
    void readsWhatTheWriterWrote();
};

void tst_ScriptReader::accepts_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QList<QByteArray>>("paths");

    QTest::newRow("empty list") << Empty << QList<QByteArray>{};
    QTest::newRow("spaces, Czech, root, duplicate")
        << script({"/v/A 1.dwg", "/v/\xc4\x8d\x65sk\xc3\xbd.dwg", "//x.dwg", "/v/A 1.dwg"})
        << QList<QByteArray>{"/v/A 1.dwg", "/v/\xc4\x8d\x65sk\xc3\xbd.dwg", "//x.dwg",
                             "/v/A 1.dwg"};
    // The writer has no reason to refuse an empty entry, so neither does the reader.
    QTest::newRow("empty path") << script({""}) << QList<QByteArray>{""};
}

void tst_ScriptReader::accepts()
{
    QFETCH(QByteArray, script);
    QFETCH(QList<QByteArray>, paths);

    ScriptReader reader;
    QVERIFY2(reader.read(script), qPrintable(CliTexts::scriptFault(reader.fault())));
    QCOMPARE(reader.paths(), paths);
}

void tst_ScriptReader::rejects_data()
{
    QTest::addColumn<QByteArray>("script");
    // The whole message as the command line words the fault: the first line
    // that breaks the format, in plain words.
    QTest::addColumn<QString>("error");

    QTest::newRow("nothing") << QByteArray()
                             << "line 1: expected \"filedia\" as the script's first line, found an empty line";
    QTest::newRow("line end after the last 1") << Empty + "\r\n"
                                               << "line 4: a line end after the script's last line \"1\"";
    QTest::newRow("LF line ends") << QByteArray("filedia\n0\nfiledia\n1")
                                  << "line 1: the line ends in LF alone; the script's lines end in CR LF";
    QTest::newRow("CR inside a path") << twoEntriesWith("a.dwg", "a\r.dwg") << "line 4: a CR inside the line";
    QTest::newRow("prologue value")
        << twoEntriesWith("0\r\n", "1\r\n")
        << "line 2: expected \"0\" after the first \"filedia\" (file dialogs off), found \"1\"";
    QTest::newRow("epilogue value")
        << twoEntriesWith("\r\n1", "\r\n0")
        << "line 24: expected \"1\" after the closing \"filedia\" (file dialogs on), found \"0\"";
    QTest::newRow("command case") << twoEntriesWith("_qsave", "_QSAVE")
                                  << "line 11: expected \"_qsave\" after \"_N\", found \"_QSAVE\"";
    QTest::newRow("zoom after the path") << twoEntriesWith("_zoom", "_ZOOM")
                                         << "line 5: expected \"_zoom\" after the drawing's path, found \"_ZOOM\"";
    QTest::newRow("purge answer")
        << twoEntriesWith("\r\n\r\n_N", "\r\n_Y\r\n_N")
        << "line 9: expected an empty line (the purge prompt's default) after \"_B\", found \"_Y\"";
    QTest::newRow("after the empty line") << twoEntriesWith("\r\n\r\n_N", "\r\n\r\n_n")
                                          << "line 10: expected \"_N\" after the empty line, found \"_n\"";
    QTest::newRow("second block opens")
        << twoEntriesWith("_open\r\n\"/d/b", "_Open\r\n\"/d/b")
        << "line 13: expected \"_open\" to start a drawing's block or \"filedia\" to end the script, found \"_Open\"";
    QTest::newRow("path without closing quote")
        << twoEntriesWith("a.dwg\"", "a.dwg")
        << "line 4: expected the drawing's path between double quotes after \"_open\", found \"\"/d/a.dwg\"";
    QTest::newRow("quote inside the path") << twoEntriesWith("a.dwg", "a\".dwg")
                                           << "line 4: a double quote inside the drawing's path";
    QTest::newRow("path unquoted")
        << twoEntriesWith("\"/d/a.dwg\"", "/d/a.dwg")
        << "line 4: expected the drawing's path between double quotes after \"_open\", found \"/d/a.dwg\"";
    // A line of the file shows escaped and cut short.
    QTest::newRow("long line with an escape")
        << twoEntriesWith("_E\r\n", "\x1b" + QByteArray(70, 'x') + "\r\n")
        << "line 6: expected \"_E\" after \"_zoom\", found \"\\x1b" + QString(59, u'x') + "…\"";
    QTest::newRow("a block short of a line")
        << twoEntriesWith("_zoom\r\n_E\r\n", "_zoom\r\n")
        << "line 6: expected \"_E\" after \"_zoom\", found \"_PURGE\"";
    QTest::newRow("a line too many")
        << twoEntriesWith("_close\r\n", "_close\r\n\r\n")
        << "line 13: expected \"_open\" to start a drawing's block or \"filedia\" to end the script, found an "
           "empty line";
    // Where the content stops too early.
    QTest::newRow("ends in a block") << script({"/d/a.dwg"}).left(48)
                                     << "the script ends after line 7 in the middle of a drawing's block";
    QTest::newRow("empty last line after the closing filedia")
        << QByteArray("filedia\r\n0\r\nfiledia\r\n") << "line 4: expected \"1\" after the closing \"filedia\" "
                                                        "(file dialogs on), found an empty line";
}

void tst_ScriptReader::rejects()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, error);

    ScriptReader reader;
    QVERIFY(!reader.read(script));
    QCOMPARE(CliTexts::scriptFault(reader.fault()), error);
    QVERIFY(reader.paths().isEmpty());
}

void tst_ScriptReader::readsWhatTheWriterWrote_data()
{
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("empty") << QStringList();
    QTest::newRow("one") << QStringList{QStringLiteral("D:\\Vykresy\\A 1.dwg")};
    QTest::newRow("Czech and a duplicate")
        << QStringList{QStringLiteral("/v/\u010derven\u00fd.dwg"), QStringLiteral("/v/x.dwg"),
                       QStringLiteral("/v/\u010derven\u00fd.dwg")};
    // Enough entries that the writer hands the device more than one chunk.
    QStringList many;
    for (int i = 0; i < 3000; ++i)
        many.append(QStringLiteral("/drawings/folder %1/part-%2.dwg").arg(i % 7).arg(i));
    QTest::newRow("3000") << many;
}

void tst_ScriptReader::readsWhatTheWriterWrote()
{
    QFETCH(QStringList, entries);
    QVERIFY(!firstScriptRefusal(entries));

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(writeScript(entries, &buffer));

    QList<QByteArray> expected;
    for (const QString &entry : entries)
        expected.append(QFile::encodeName(entry));
    ScriptReader reader;
    QVERIFY2(reader.read(buffer.data()), qPrintable(CliTexts::scriptFault(reader.fault())));
    QCOMPARE(reader.paths(), expected);
}

QTEST_GUILESS_MAIN(tst_ScriptReader)
#include "tst_scriptreader.moc"
