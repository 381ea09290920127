#include "night/programoutput.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray utf16(const QString &text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

} // namespace

class tst_ProgramOutput final : public QObject
{
    Q_OBJECT

private slots:
    void decoded_data();
    void decoded();
    void lastLinesOnly();
};

void tst_ProgramOutput::decoded_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    const QString console = u"Command: _zoom\r\nVýkres uložen.\r\nEnter an option [Yes/No] <No>:"_s;
    const QStringList consoleLines = {u"Command: _zoom"_s, u"Výkres uložen."_s, u"Enter an option [Yes/No] <No>:"_s};
    QTest::newRow("UTF-16LE whole") << utf16(console) << 1 << console << consoleLines;
    // A character's two bytes in two reads, a line end across reads.
    QTest::newRow("UTF-16LE byte by byte") << utf16(console) << 1 << console << consoleLines;
    QTest::newRow("UTF-16LE odd reads") << utf16(console) << 7 << console << consoleLines;
    QTest::newRow("code page") << QByteArray("Regenerating model.\nfile not found\n") << 5
                               << u"Regenerating model.\nfile not found\n"_s
                               << QStringList{u"Regenerating model."_s, u"file not found"_s};
    QTest::newRow("short UTF-16LE") << utf16(u"OK"_s) << 100 << u"OK"_s << QStringList{u"OK"_s};
    QTest::newRow("empty lines left out") << QByteArray("a\n\n  \r\nb\n") << 100 << u"a\n\n  \r\nb\n"_s
                                          << QStringList{u"a"_s, u"b"_s};
}

void tst_ProgramOutput::decoded()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, chunk);
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    if (QTest::currentDataTag() == QByteArray("UTF-16LE whole"))
        chunk = int(bytes.size());
    ProgramOutput output;
    QString decoded;
    for (qsizetype at = 0; at < bytes.size(); at += chunk)
        decoded += output.take(bytes.mid(at, chunk));
    decoded += output.finish();
    QCOMPARE(decoded, text);
    QCOMPARE(output.lastLines(), lines);
}

void tst_ProgramOutput::lastLinesOnly()
{
    ProgramOutput output;
    QString text;
    for (int line = 1; line <= 1000; ++line)
        text += u"line %1\r\n"_s.arg(line);
    output.take(utf16(text));
    const QStringList lines = output.lastLines();
    QCOMPARE(lines.size(), ProgramOutput::KeptLines);
    QCOMPARE(lines.first(), u"line 981"_s);
    QCOMPARE(lines.last(), u"line 1000"_s);
}

QTEST_GUILESS_MAIN(tst_ProgramOutput)
#include "tst_programoutput.moc"
