#include "script/scriptwriter.h"
#include "testsupport/testfiles.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <tuple>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// The script is in the encoding of file names: UTF-8 in the tests' pinned
// Linux locale, the ANSI code page on Windows, which the Czech tests need
// to be Windows-1250.
bool czechCodePage()
{
#ifdef Q_OS_WIN
    return ::GetACP() == 1250;
#else
    return true;
#endif
}

const char NeedsCzechCodePage[] = "needs the Czech setting of Windows (ANSI code page Windows-1250)";

// Keeps what it is given and counts the writes that reach it; from the write
// that would take it past limit bytes on, it refuses every write.
class RecordingDevice final : public QIODevice
{
public:
    explicit RecordingDevice(qint64 limit = std::numeric_limits<qint64>::max())
        : m_limit(limit)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    QByteArray bytes;
    int writes = 0;
    int failedWrite = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        ++writes;
        if (failedWrite == 0 && bytes.size() + size > m_limit)
            failedWrite = writes;
        if (failedWrite != 0)
            return -1;
        bytes.append(data, size);
        return size;
    }

private:
    qint64 m_limit;
};

QStringList manyEntries(int count)
{
    QStringList entries;
    for (int i = 0; i < count; ++i)
        entries << u"/srv/drawings/project %1/Výkres %1.dwg"_s.arg(i);
    return entries;
}

} // namespace

class tst_ScriptWriter final : public QObject
{
    Q_OBJECT

private slots:
    void matchesGoldenFile_data();
    void matchesGoldenFile();
    void sizeIsFixedPlusPathBytes_data();
    void sizeIsFixedPlusPathBytes();
    void refusal_data();
    void refusal();
    void refusalsAsThePlainPathFindsThem_data();
    void refusalsAsThePlainPathFindsThem();
    void refusesWhatDoesNotRoundTrip_data();
    void refusesWhatDoesNotRoundTrip();
    void everyPositionOfAPath_data();
    void everyPositionOfAPath();
    void failedWriteStopsWriting_data();
    void failedWriteStopsWriting();
    void writesInLargeChunks();
    void drawingScriptIsTheBlocksMiddle();
};

void tst_ScriptWriter::matchesGoldenFile_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("golden");

    QTest::newRow("empty list") << QStringList() << u"data/empty.scr"_s;
    // Czech letters and spaces unchanged, both separators of a root join
    // kept, and a drawing listed twice gets two blocks. The Windows file is
    // the same text in Windows-1250 (iconv -t CP1250).
    QTest::newRow("several")
        << QStringList { u"/drawings/Výkres č. 1.dwg"_s, u"/drawings/A 1.dwg"_s,
                         u"//root.dwg"_s, u"/drawings/A 1.dwg"_s }
#ifdef Q_OS_WIN
        << u"data/several-1250.scr"_s;
#else
        << u"data/several.scr"_s;
#endif
}

void tst_ScriptWriter::matchesGoldenFile()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, golden);
    if (!czechCodePage() && !entries.isEmpty())
        QSKIP(NeedsCzechCodePage);

    QFile file(QFINDTESTDATA(golden));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(golden));
    QCOMPARE(scriptOf(entries), file.readAll());
}

void tst_ScriptWriter::sizeIsFixedPlusPathBytes_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("size");

    QTest::newRow("empty") << QStringList() << 22;
    QTest::newRow("ascii path") << QStringList { u"/d/Vykresy/A 1.dwg"_s } << 22 + 56 + 18;
#ifdef Q_OS_WIN
    // Counted in bytes: one each for "ř" and "č" in Windows-1250.
    QTest::newRow("czech path") << QStringList { u"/d/ř/č.dwg"_s } << 22 + 56 + 10;
#else
    // Counted in bytes, not characters: "ř" and "č" take two each.
    QTest::newRow("czech path") << QStringList { u"/d/ř/č.dwg"_s } << 22 + 56 + 12;
#endif
}

void tst_ScriptWriter::sizeIsFixedPlusPathBytes()
{
    QFETCH(QStringList, entries);
    QFETCH(int, size);
    if (!czechCodePage())
        QSKIP(NeedsCzechCodePage);

    const QByteArray script = scriptOf(entries);
    QCOMPARE(script.size(), size);
    QVERIFY(script.endsWith("\r\nfiledia\r\n1"));
}

void tst_ScriptWriter::refusal_data()
{
    QTest::addColumn<QStringList>("entries");
    // Each entry refused, in the list's order, as "row:why": "command" for a
    // character that breaks the script's command, "encoding" for one the
    // script's encoding can't hold unchanged.
    QTest::addColumn<QStringList>("refused");

    QTest::newRow("spaces and czech letters")
        << QStringList { u"/d/Výkres č. 1.dwg"_s, u"//root.dwg"_s } << QStringList();
    QTest::newRow("line feed")
        << QStringList { u"/d/ok.dwg"_s, u"/d/a\n_erase.dwg"_s } << QStringList { u"1:command"_s };
    QTest::newRow("carriage return")
        << QStringList { u"/d/a\r.dwg"_s } << QStringList { u"0:command"_s };
    QTest::newRow("double quote")
        << QStringList { u"/d/a\" _erase.dwg"_s } << QStringList { u"0:command"_s };
    // How a file name with bytes the locale can't decode arrives.
    QTest::newRow("replacement character")
        << QStringList { u"/d/x\uFFFDy.dwg"_s } << QStringList { u"0:encoding"_s };
    QTest::newRow("lone surrogate")
        << QStringList { QStringView(u"/d/").toString() + QChar(0xD800) + u".dwg"_s }
        << QStringList { u"0:encoding"_s };
    // A name that would break the command is refused for that, whatever else it holds.
    QTest::newRow("quote and replacement character")
        << QStringList { u"/d/\"\uFFFD.dwg"_s } << QStringList { u"0:command"_s };
#ifdef Q_OS_WIN
    // Windows-1250 has no "日" and only a look-alike "n" for "ñ": written as
    // "?" or "n", the script would open another drawing or none.
    QTest::newRow("outside the ANSI code page")
        << QStringList { u"/d/ok.dwg"_s, u"/d/日本.dwg"_s } << QStringList { u"1:encoding"_s };
    QTest::newRow("best fit only") << QStringList { u"/d/Peña.dwg"_s } << QStringList { u"0:encoding"_s };
#else
    // UTF-8 holds every character.
    QTest::newRow("any script") << QStringList { u"/d/日本.dwg"_s, u"/d/Peña.dwg"_s } << QStringList();
#endif
    // Each path is converted with buffers that serve the next one too.
    QTest::newRow("shorter path after a longer one")
        << QStringList { u"/d/ř/dlouhý název výkresu.dwg"_s, u"/d/ř.dwg"_s, u"/d/ř/dlouhý"_s } << QStringList();
    QTest::newRow("lone surrogate after accepted paths")
        << QStringList { u"/d/č.dwg"_s, u"/d/a.dwg"_s, QStringView(u"/d/č").toString() + QChar(0xDC00) }
        << QStringList { u"2:encoding"_s };
    QTest::newRow("every offender, the first one first")
        << QStringList { u"/d/ok.dwg"_s, u"/d/\"1\".dwg"_s, u"/d/č.dwg"_s, u"/d/x\uFFFD.dwg"_s, u"/d/\"2\".dwg"_s }
        << QStringList { u"1:command"_s, u"3:encoding"_s, u"4:command"_s };
}

void tst_ScriptWriter::refusal()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, refused);
    if (!czechCodePage())
        QSKIP(NeedsCzechCodePage);

    QStringList found;
    for (const ScriptRefusal &refusal : scriptRefusals(entries)) {
        // The entry itself, as given, for each interface to name.
        QCOMPARE(refusal.path, entries.value(refusal.row));
        found.append(u"%1:%2"_s.arg(refusal.row).arg(
            refusal.reason == ScriptRefusal::Reason::BreaksTheCommand ? u"command"_s : u"encoding"_s));
    }
    QCOMPARE(found, refused);

    const std::optional<ScriptRefusal> first = firstScriptRefusal(entries);
    QCOMPARE(first.has_value(), !refused.isEmpty());
    if (first) {
        const ScriptRefusal expected = scriptRefusals(entries).constFirst();
        QCOMPARE(first->row, expected.row);
        QCOMPARE(first->path, expected.path);
        QVERIFY(first->reason == expected.reason);
    }
}

void tst_ScriptWriter::refusalsAsThePlainPathFindsThem_data()
{
    QTest::addColumn<qsizetype>("count");
    // Refused entries among count, one in so many; 0 for none.
    QTest::addColumn<int>("oneIn");

    const qsizetype slice = RefusalSliceEntries;
    for (const qsizetype count : { qsizetype(0), qsizetype(1), slice - 1, slice, 2 * slice - 1, 2 * slice + 1,
                                   8 * slice + 3, 9 * slice + 5 }) {
        for (const int oneIn : { 0, 1, 7, 5000, 50000 })
            QTest::addRow("%lld entries, refused one in %d", qlonglong(count), oneIn) << count << oneIn;
    }
}

void tst_ScriptWriter::refusalsAsThePlainPathFindsThem()
{
    QFETCH(qsizetype, count);
    QFETCH(int, oneIn);

    QRandomGenerator random(quint32(count * 31 + oneIn));
    QStringList entries;
    entries.reserve(count);
    for (qsizetype row = 0; row < count; ++row) {
        QString path = u"/srv/výkresy/%1.dwg"_s.arg(row);
        if (oneIn > 0 && random.bounded(oneIn) == 0)
            path.insert(int(random.bounded(path.size())), random.bounded(2) ? u'"' : u'\t');
        entries.append(path);
    }
    // Refusals near the slices' bounds, where one slice hands over to the next.
    if (oneIn > 0) {
        for (qsizetype bound = RefusalSliceEntries - 1; bound < count; bound += RefusalSliceEntries)
            entries[bound] += u'\n';
    }

    const auto rowsOf = [](const QList<ScriptRefusal> &refusals) {
        QList<std::tuple<qsizetype, QString, int>> rows;
        for (const ScriptRefusal &refusal : refusals)
            rows.append({ refusal.row, refusal.path, int(refusal.reason) });
        return rows;
    };
    const QList<ScriptRefusal> plain = scriptRefusalsPlain(entries);
    QCOMPARE(rowsOf(scriptRefusals(entries)), rowsOf(plain));
    const std::optional<ScriptRefusal> first = firstScriptRefusal(entries);
    QCOMPARE(first.has_value(), !plain.isEmpty());
    if (first)
        QCOMPARE(rowsOf({ *first }), rowsOf({ plain.first() }));
}

void tst_ScriptWriter::refusesWhatDoesNotRoundTrip_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("czech") << u"/d/Výkres č. 1.dwg"_s;
    QTest::newRow("byte-order mark first") << u"\uFEFF/d/a.dwg"_s;
    QTest::newRow("byte-order mark inside") << u"/d/\uFEFFa.dwg"_s;
    QTest::newRow("noncharacters") << u"/d/\uFFFE\uFFFF.dwg"_s;
    QTest::newRow("pairs beyond the BMP") << u"/d/\U0001F600\U0010FFFD.dwg"_s;
    QTest::newRow("lone low surrogate") << QStringView(u"/d/").toString() + QChar(0xDC00) + u".dwg"_s;
    QTest::newRow("pair reversed") << QStringView(u"/d/").toString() + QChar(0xDC00) + QChar(0xD800);
}

void tst_ScriptWriter::refusesWhatDoesNotRoundTrip()
{
    // Refused exactly when the file-system bytes would name another file;
    // written, if not refused, as exactly those bytes.
    QFETCH(QString, path);
    const QStringList entries = {u"/d/č.dwg"_s, path};
    const bool changed = path.contains(QChar::ReplacementCharacter)
        || QFile::decodeName(QFile::encodeName(path)) != path;
    QCOMPARE(firstScriptRefusal(entries).has_value(), changed);
    if (!changed)
        QVERIFY(scriptOf(entries).contains("\r\n_open\r\n\"" + QFile::encodeName(path) + "\"\r\n_zoom"));
}

void tst_ScriptWriter::everyPositionOfAPath_data()
{
    QTest::addColumn<QString>("character");
    QTest::newRow("line feed") << u"\n"_s;
    QTest::newRow("carriage return") << u"\r"_s;
    QTest::newRow("double quote") << u"\""_s;
    // The CAD application's command line takes these as keys.
    QTest::newRow("tab") << u"\t"_s;
    QTest::newRow("escape") << u"\x1b"_s;
    QTest::newRow("Ctrl+Z") << u"\x1a"_s;
    QTest::newRow("NUL") << QString(QChar(0));
    QTest::newRow("unit separator") << u"\x1f"_s;
    QTest::newRow("DEL") << u"\x7f"_s;
    QTest::newRow("space, the first character allowed") << u" "_s;
    QTest::newRow("C1 control, allowed as any letter") << u"\u0085"_s;
    QTest::newRow("replacement character") << u"\uFFFD"_s;
    QTest::newRow("lone surrogate") << QString(QChar(0xDC00));
    QTest::newRow("czech letter") << u"ř"_s;
    QTest::newRow("three bytes") << u"\u20AC"_s;
    QTest::newRow("pair") << u"\U0001F600"_s;
}

void tst_ScriptWriter::everyPositionOfAPath()
{
    // Paths are checked and copied many characters at a time, with the
    // leftover characters one by one: a character must count wherever it
    // falls, and be written as its own file-system bytes.
    QFETCH(QString, character);
    const QString plain = u"/data/drawings/a-rather-long-folder/name.dwg"_s;
    for (qsizetype at = 0; at <= plain.size(); ++at) {
        const QString path = plain.left(at) + character + plain.mid(at);
        const QStringList entries = {plain, path};
        const QByteArray bytes = QFile::encodeName(path);
        const bool control = std::any_of(path.cbegin(), path.cend(), [](QChar c) {
            return c.unicode() < 0x20 || c.unicode() == 0x7F;
        });
        const bool refused = control || path.contains(u'"')
            || path.contains(QChar::ReplacementCharacter) || QFile::decodeName(bytes) != path;
        QCOMPARE(firstScriptRefusal(entries).has_value(), refused);
        if (!refused)
            QVERIFY(scriptOf(entries).contains("\r\n_open\r\n\"" + bytes + "\"\r\n_zoom"));
    }
}

void tst_ScriptWriter::failedWriteStopsWriting_data()
{
    QTest::addColumn<int>("entryCount");
    QTest::addColumn<qint64>("limit");

    QTest::newRow("the only write fails") << 3 << qint64(0);
    QTest::newRow("a later write fails") << 4000 << qint64(100'000);
}

void tst_ScriptWriter::failedWriteStopsWriting()
{
    QFETCH(int, entryCount);
    QFETCH(qint64, limit);

    const QStringList entries = manyEntries(entryCount);
    RecordingDevice device(limit);
    QVERIFY(!writeScript(entries, &device));
    // The refused write was the last one tried, and what reached the device
    // before it is the script's start.
    QCOMPARE(device.writes, device.failedWrite);
    QVERIFY(scriptOf(entries).startsWith(device.bytes));
}

void tst_ScriptWriter::writesInLargeChunks()
{
    const QStringList entries = manyEntries(1000);
    RecordingDevice device;
    QVERIFY(writeScript(entries, &device));
    // About 100 KiB of script: a write per line would be 10,000 writes.
    QVERIFY2(device.writes <= 4, qPrintable(QString::number(device.writes)));

    if (!czechCodePage())
        QSKIP(NeedsCzechCodePage);
    QByteArray expected = "filedia\r\n0\r\n";
    for (const QString &path : entries)
#ifdef Q_OS_WIN
        // "ý" is FD in Windows-1250 as in Latin-1.
        expected += "_open\r\n\"" + path.toLatin1()
#else
        expected += "_open\r\n\"" + path.toUtf8()
#endif
            + "\"\r\n_zoom\r\n_E\r\n_PURGE\r\n_B\r\n\r\n_N\r\n_qsave\r\n_close\r\n";
    expected += "filedia\r\n1";
    QCOMPARE(device.bytes, expected);
}

// The script of one drawing for the CAD console: every line of a block
// between its path and its _close, byte for byte, as the golden script holds
// them.
void tst_ScriptWriter::drawingScriptIsTheBlocksMiddle()
{
    QFile file(QFINDTESTDATA(u"data/several.scr"_s));
    if (!file.exists())
        QSKIP("no golden script");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray golden = file.readAll();
    const qsizetype path = golden.indexOf("\"\r\n");
    QVERIFY(path > 0);
    const qsizetype from = path + 3;
    const qsizetype close = golden.indexOf("_close\r\n", from);
    QVERIFY(close > from);
    QCOMPARE(drawingScript(), golden.mid(from, close - from));
    QVERIFY(drawingScript().endsWith("_qsave\r\n"));
}

QTEST_GUILESS_MAIN(tst_ScriptWriter)
#include "tst_scriptwriter.moc"
