#include "cli/clitexts.h"
#include "script/listrefusal.h"
#include "window/windowtexts.h"

#include <QMetaEnum>
#include <QRegularExpression>
#include <QTest>

#include <map>

using namespace Qt::StringLiterals;

// Every reason the list reader refuses a file for has words in both
// interfaces, the command line's English and the window's Czech, and both
// name what the user needs to find the fault: the line, and where the
// reason has one, its detail. A reason added to ListRefusal without words
// or without a sample here fails.
class tst_ListRefusalTexts final : public QObject
{
    Q_OBJECT

private slots:
    void everyReasonIsWorded_data();
    void everyReasonIsWorded();
    void reasonsAreWordedApart();
    void scriptFaultsAreWorded();
};

namespace {

using Reason = ListRefusal::Reason;

// A name with what a hostile file could hold: a double quote and ESC, which
// the window's box may not show raw (the command line escapes every line it
// reports).
const QString HostilePath = u"/výkresy/a\"b\x1b]0;x.dwg"_s;
const QString ListName = u"/srv/seznam\n.txt"_s;

struct Sample
{
    // What sets the sample apart from others of its reason, for the row's name.
    QString variant;
    ListRefusal refusal;
    // What the English and the Czech wording must each name, beyond the line.
    QStringList english;
    QStringList czech;
};

ListRefusal refusal(Reason reason, qsizetype line)
{
    ListRefusal refusal;
    refusal.reason = reason;
    refusal.line = line;
    return refusal;
}

ListRefusal withPath(ListRefusal refusal)
{
    refusal.path = HostilePath;
    return refusal;
}

ListRefusal inFallback(ListRefusal refusal)
{
    refusal.fallback = ListRefusal::Fallback{u"Windows-1250"_s, 4};
    return refusal;
}

// The samples of each reason. The window names a path the script refuses by
// its line alone (the box stays short, the line finds it in the file), so
// its wording's detail is the line there.
std::multimap<Reason, Sample> samples()
{
    ListRefusal script = refusal(Reason::ScriptOfAnotherShape, 7);
    script.scriptFault = {ScriptFault::Kind::WrongBlockLine, 7, 0, u"_ZOOM"_s, 0};
    ListRefusal scriptCutShort = refusal(Reason::ScriptOfAnotherShape, 0);
    scriptCutShort.scriptFault = {ScriptFault::Kind::EndsInBlock, 0, 12, {}, 0};
    const QStringList fallback = {u"Windows-1250"_s};
    return {
        {Reason::NulByte, {{}, refusal(Reason::NulByte, 7), {}, {}}},
        {Reason::Utf16Text, {{}, refusal(Reason::Utf16Text, 7), {u"UTF-8"_s}, {u"UTF-8"_s}}},
        {Reason::CrLineEnds, {{}, refusal(Reason::CrLineEnds, 7), {u"CR LF"_s}, {u"CR LF"_s}}},
        {Reason::LineTooLong, {{}, refusal(Reason::LineTooLong, 7), {u"131072"_s}, {u"131072"_s}}},
        {Reason::TooManyDrawings, {{}, refusal(Reason::TooManyDrawings, 7), {u"2000000"_s}, {u"2000000"_s}}},
        {Reason::ContentTooLarge, {{}, refusal(Reason::ContentTooLarge, 7), {u"512 MiB"_s}, {u"512 MiB"_s}}},
        {Reason::NotUtf8, {{}, refusal(Reason::NotUtf8, 7), {}, {}}},
        {Reason::MixedEncodings,
         {{}, inFallback(refusal(Reason::MixedEncodings, 7)), fallback + QStringList{u"line 4"_s},
          fallback + QStringList{u"řádek 4"_s}}},
        {Reason::NoCharacterInFallback,
         {{}, inFallback(refusal(Reason::NoCharacterInFallback, 7)), fallback + QStringList{u"line 4"_s},
          fallback + QStringList{u"řádek 4"_s}}},
        {Reason::NotAbsolute, {{}, refusal(Reason::NotAbsolute, 7), {}, {}}},
        {Reason::NotAbsolute,
         {u"read in the fallback"_s, inFallback(refusal(Reason::NotAbsolute, 7)), fallback, fallback}},
        {Reason::NotAbsoluteLeadingBlank, {{}, refusal(Reason::NotAbsoluteLeadingBlank, 7), {}, {}}},
        {Reason::BreaksTheCommand, {{}, withPath(refusal(Reason::BreaksTheCommand, 7)), {HostilePath}, {}}},
        {Reason::BreaksTheCommand,
         {u"read in the fallback"_s, inFallback(withPath(refusal(Reason::BreaksTheCommand, 7))),
          fallback + QStringList{HostilePath}, fallback}},
        {Reason::NotInEncoding, {{}, withPath(refusal(Reason::NotInEncoding, 7)), {HostilePath}, {}}},
        {Reason::NotInFileNameEncoding, {{}, refusal(Reason::NotInFileNameEncoding, 7), {}, {}}},
        {Reason::ScriptOfAnotherShape,
         {{}, script, {u"expected \"_zoom\" after the drawing's path, found \"_ZOOM\""_s}, {u"„_ZOOM“"_s}}},
        // The fault names the line the script ends after.
        {Reason::ScriptOfAnotherShape,
         {u"cut short"_s, scriptCutShort, {u"the script ends after line 12 in the middle of a drawing's block"_s},
          {u"po řádku 12"_s}}},
    };
}

QString english(const ListRefusal &refusal)
{
    return CliTexts::listRefusal(refusal);
}

QString czech(const ListRefusal &refusal)
{
    return WindowTexts::listRefusal(ListName, refusal);
}

} // namespace

void tst_ListRefusalTexts::everyReasonIsWorded_data()
{
    QTest::addColumn<int>("reason");
    // Which of the reason's samples, -1 for a reason without any.
    QTest::addColumn<int>("sample");

    const std::multimap<Reason, Sample> all = samples();
    const QMetaEnum reasons = QMetaEnum::fromType<Reason>();
    for (int i = 0; i < reasons.keyCount(); ++i) {
        const auto reason = Reason(reasons.value(i));
        const auto [first, last] = all.equal_range(reason);
        if (first == last)
            QTest::newRow(reasons.key(i)) << int(reason) << -1;
        int index = 0;
        for (auto it = first; it != last; ++it, ++index) {
            const QString name = it->second.variant.isEmpty()
                ? QString::fromLatin1(reasons.key(i))
                : u"%1, %2"_s.arg(QString::fromLatin1(reasons.key(i)), it->second.variant);
            QTest::newRow(qPrintable(name)) << int(reason) << index;
        }
    }
}

void tst_ListRefusalTexts::everyReasonIsWorded()
{
    QFETCH(int, reason);
    QFETCH(int, sample);

    QVERIFY2(sample >= 0, "a reason without a sample: add one, and its words to both text files");
    const std::multimap<Reason, Sample> all = samples();
    const Sample &given = std::next(all.equal_range(Reason(reason)).first, sample)->second;
    const QString inEnglish = english(given.refusal);
    const QString inCzech = czech(given.refusal);

    // The line: where the user looks in the file.
    if (given.refusal.line > 0) {
        QVERIFY2(inEnglish.contains(QRegularExpression(u"\\bline 7\\b"_s)), qPrintable(inEnglish));
        QVERIFY2(inCzech.contains(QRegularExpression(u" řád(ek|ku) 7\\b"_s)), qPrintable(inCzech));
    }
    for (const QString &detail : given.english)
        QVERIFY2(inEnglish.contains(detail), qPrintable(u"%1 lacks %2"_s.arg(inEnglish, detail)));
    for (const QString &detail : given.czech)
        QVERIFY2(inCzech.contains(detail), qPrintable(u"%1 lacks %2"_s.arg(inCzech, detail)));
    // The window names the file, in words of its own.
    QVERIFY2(inCzech.startsWith(u"Soubor „/srv/seznam\\n.txt“ není seznam výkresů ani čisticí skript: "_s),
             qPrintable(inCzech));
    // The window's box shows the text as it comes: a name's control
    // character would break its line or steer nothing good.
    static const QRegularExpression control(u"[\\x00-\\x1f\\x7f-\\x9f]"_s);
    QVERIFY2(!inCzech.contains(control), qPrintable(inCzech));
}

// Two reasons that read the same would tell the user nothing: a new reason
// worded by copying another's words shows here.
void tst_ListRefusalTexts::reasonsAreWordedApart()
{
    std::map<QString, Reason> englishSeen;
    std::map<QString, Reason> czechSeen;
    const QMetaEnum reasons = QMetaEnum::fromType<Reason>();
    for (const auto &[reason, sample] : samples()) {
        if (!sample.variant.isEmpty())
            continue;
        const auto [inEnglish, englishNew] = englishSeen.emplace(english(sample.refusal), reason);
        QVERIFY2(englishNew, qPrintable(u"%1 reads as %2"_s.arg(QString::fromLatin1(reasons.valueToKey(int(reason))),
                                                               QString::fromLatin1(reasons.valueToKey(
                                                                   int(inEnglish->second))))));
        const auto [inCzech, czechNew] = czechSeen.emplace(czech(sample.refusal), reason);
        QVERIFY2(czechNew, qPrintable(u"%1 reads as %2 in Czech"_s.arg(
                               QString::fromLatin1(reasons.valueToKey(int(reason))),
                               QString::fromLatin1(reasons.valueToKey(int(inCzech->second))))));
    }
}

// Every way a hand-edited script can break the shape has words of its own in
// both interfaces, naming the line, or the line the script ends after; a
// kind added to ScriptFault without words fails here.
void tst_ListRefusalTexts::scriptFaultsAreWorded()
{
    using Kind = ScriptFault::Kind;
    std::map<QString, Kind> englishSeen;
    std::map<QString, Kind> czechSeen;
    const QMetaEnum kinds = QMetaEnum::fromType<Kind>();
    for (int i = 0; i < kinds.keyCount(); ++i) {
        const auto kind = Kind(kinds.value(i));
        const bool endsEarly = kind == Kind::Empty || kind == Kind::EndsInBlock
            || kind == Kind::EndsWithoutLastLine || kind == Kind::EndsWithoutEpilogue;
        ListRefusal refused = refusal(Reason::ScriptOfAnotherShape, endsEarly ? 0 : 7);
        refused.scriptFault = {kind, refused.line, endsEarly ? 12 : 0, u"_ZOOM"_s, 2};
        const QString inEnglish = english(refused);
        const QString inCzech = czech(refused);
        const QString name = QString::fromLatin1(kinds.key(i));
        if (kind != Kind::Empty) {
            const QString line = endsEarly ? u"after line 12"_s : u"line 7: "_s;
            QVERIFY2(inEnglish.contains(line), qPrintable(name + u": "_s + inEnglish));
            static const QRegularExpression czechLine(u" řád(ek|ku) 7\\b"_s);
            QVERIFY2(endsEarly ? inCzech.contains(u"po řádku 12"_s) : inCzech.contains(czechLine),
                     qPrintable(name + u": "_s + inCzech));
        }
        QVERIFY2(englishSeen.emplace(inEnglish, kind).second, qPrintable(name + u" reads as another: "_s + inEnglish));
        QVERIFY2(czechSeen.emplace(inCzech, kind).second, qPrintable(name + u" reads as another: "_s + inCzech));
    }
}

QTEST_GUILESS_MAIN(tst_ListRefusalTexts)
#include "tst_listrefusaltexts.moc"
