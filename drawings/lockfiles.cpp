#include "drawings/lockfiles_p.h"

#include "drawings/casefold.h"

#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <QTime>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Bytes 0x80 to 0xFF of Windows-1250, the ANSI code page of Czech Windows,
// where a lock file written by an older CAD application comes from. Qt
// decodes it only where it is built with ICU, which the Windows build isn't.
constexpr std::array<char16_t, 128> Windows1250 = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021,
    0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// A holder's name is a word or two, never a paragraph.
constexpr qsizetype MaxNameLength = 64;
// The lines looked at: the holder takes three, padding and notes a few more.
constexpr qsizetype MaxLines = 8;

// Whether bytes are UTF-16 in little-endian order without a byte-order
// mark, as Windows' "Unicode" text is written: every second byte is zero
// while the text is in the first 256 code points.
bool isBareUtf16(QByteArrayView bytes)
{
    if (bytes.size() < 4 || bytes.size() % 2 != 0)
        return false;
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        if (bytes.at(i) == '\0' || bytes.at(i + 1) != '\0')
            return false;
    }
    return true;
}

QString decoded(QByteArrayView bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE)(bytes.sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringConverter::Utf16BE)(bytes.sliced(2));
    if (isBareUtf16(bytes))
        return QStringDecoder(QStringConverter::Utf16LE)(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    text.resize(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes.at(i));
        text[i] = QChar(byte < 0x80 ? char16_t(byte) : Windows1250[byte - 0x80]);
    }
    return text;
}

// Letters, digits and what user and machine names hold besides ("DOMAIN\jan.novak",
// "jan@firma.cz", "PC-042", "Jan Novák"); a line of anything else is no name,
// but junk where a lock file was expected.
bool isName(const QString &text)
{
    if (text.isEmpty() || text.size() > MaxNameLength)
        return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.isLetterOrNumber() || u" ._-@\\$'()"_s.contains(c);
    });
}

int monthNamed(const QString &word)
{
    // English and German (an English or German CAD application, or
    // Windows' long date format), Czech in both grammatical cases the long
    // date format uses ("prosinec", "15. prosince").
    static const QHash<QString, int> months = [] {
        QHash<QString, int> names;
        const std::array<QStringList, 12> spellings = {{
            {u"january"_s, u"jan"_s, u"januar"_s, u"jänner"_s, u"leden"_s, u"ledna"_s},
            {u"february"_s, u"feb"_s, u"februar"_s, u"únor"_s, u"února"_s},
            {u"march"_s, u"mar"_s, u"märz"_s, u"mär"_s, u"březen"_s, u"března"_s},
            {u"april"_s, u"apr"_s, u"duben"_s, u"dubna"_s},
            {u"may"_s, u"mai"_s, u"květen"_s, u"května"_s},
            {u"june"_s, u"jun"_s, u"juni"_s, u"červen"_s, u"června"_s},
            {u"july"_s, u"jul"_s, u"juli"_s, u"červenec"_s, u"července"_s},
            {u"august"_s, u"aug"_s, u"srpen"_s, u"srpna"_s},
            {u"september"_s, u"sep"_s, u"sept"_s, u"září"_s},
            {u"october"_s, u"oct"_s, u"oktober"_s, u"okt"_s, u"říjen"_s, u"října"_s},
            {u"november"_s, u"nov"_s, u"listopad"_s, u"listopadu"_s},
            {u"december"_s, u"dec"_s, u"dezember"_s, u"dez"_s, u"prosinec"_s, u"prosince"_s},
        }};
        for (int month = 0; month < 12; ++month) {
            for (const QString &spelling : spellings.at(month))
                names.insert(spelling, month + 1);
        }
        return names;
    }();
    return months.value(word.toCaseFolded());
}

int year(const QString &digits)
{
    // "15.12.26": a lock file is no older than this century.
    return digits.size() == 2 ? 2000 + digits.toInt() : digits.toInt();
}

// The time of day in text, and text with it blanked out so its digits
// aren't taken for a date's: "17:32", "17:32:11", "5:32:11 PM", "5:32 p.m.".
std::optional<QTime> takeTimeOfDay(QString &text)
{
    static const QRegularExpression pattern(
        uR"((?<![\d:])(\d{1,2}):(\d{2})(?::(\d{2}))?(?:[.,]\d+)?(?:\s*([AaPp])\.?\s?[Mm]\.?(?!\p{L}))?)"_s);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    int hour = match.captured(1).toInt();
    const QString half = match.captured(4).toLower();
    if (!half.isEmpty()) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + (half == u"p"_s ? 12 : 0);
    }
    const QTime time(hour, match.captured(2).toInt(), match.captured(3).toInt());
    if (!time.isValid())
        return std::nullopt;
    text.replace(match.capturedStart(), match.capturedLength(), QString(match.capturedLength(), u' '));
    return time;
}

// The date in text, in the forms the CAD applications' locales give it.
QDate dateIn(const QString &text)
{
    // 2026-12-15, 2026/12/15, 2026.12.15
    static const QRegularExpression yearFirst(uR"((?<!\d)(\d{4})([-/.])(\d{1,2})\2(\d{1,2})(?!\d))"_s);
    // 15.12.2026, 15. 12. 2026, 15.12.26
    static const QRegularExpression dotted(uR"((?<!\d)(\d{1,2})\.\s?(\d{1,2})\.\s?(\d{4}|\d{2})(?!\d))"_s);
    // 12/15/2026 (month first, as in the United States) or 15/12/2026;
    // 15-12-2026 (day first) or 12-15-2026.
    static const QRegularExpression numeric(uR"((?<!\d)(\d{1,2})([/-])(\d{1,2})\2(\d{4}|\d{2})(?!\d))"_s);
    static const QRegularExpression token(uR"(\p{L}+|\d+)"_s);

    if (const QRegularExpressionMatch m = yearFirst.match(text); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    if (const QRegularExpressionMatch m = dotted.match(text); m.hasMatch())
        return QDate(year(m.captured(3)), m.captured(2).toInt(), m.captured(1).toInt());
    if (const QRegularExpressionMatch m = numeric.match(text); m.hasMatch()) {
        const int first = m.captured(1).toInt();
        const int second = m.captured(3).toInt();
        // Whichever can't be a month is the day; where both can, the
        // separator's custom decides.
        const bool monthFirst = first > 12 ? false : second > 12 ? true : m.captured(2) == u"/"_s;
        return monthFirst ? QDate(year(m.captured(4)), first, second) : QDate(year(m.captured(4)), second, first);
    }

    // A month by name: "Tue Dec 15 ... 2026", "Tuesday, December 15, 2026",
    // "úterý 15. prosince 2026". The day is the short number beside the
    // month, the one before it where there is one; the year, the one of four
    // digits.
    QStringList tokens;
    for (const QRegularExpressionMatch &m : token.globalMatch(text))
        tokens.append(m.captured());
    const auto isDay = [](const QString &t) { return t.size() <= 2 && t.at(0).isDigit(); };
    int month = 0;
    int day = 0;
    int fullYear = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString &t = tokens.at(i);
        if (t.size() == 4 && t.at(0).isDigit() && fullYear == 0)
            fullYear = t.toInt();
        if (month != 0 || !t.at(0).isLetter())
            continue;
        month = monthNamed(t);
        if (month == 0)
            continue;
        if (i > 0 && isDay(tokens.at(i - 1)))
            day = tokens.at(i - 1).toInt();
        else if (i + 1 < tokens.size() && isDay(tokens.at(i + 1)))
            day = tokens.at(i + 1).toInt();
    }
    return QDate(fullYear, month, day);
}

// The date and time of day spelt in line, or an invalid one unless both are.
QDateTime timeIn(const QString &line)
{
    QString rest = line;
    const std::optional<QTime> time = takeTimeOfDay(rest);
    if (!time)
        return {};
    const QDate date = dateIn(rest);
    // The fields as written: a zone's rules must not move them.
    return date.isValid() ? QDateTime(date, *time, Qt::UTC) : QDateTime();
}

LockHolder fromLines(QString text)
{
    // NUL padding after the text is the writer's business; a control
    // character anywhere else makes it binary data, not a holder's lines.
    while (text.endsWith(QChar(u'\0')))
        text.chop(1);
    const bool binary = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c.unicode() < 0x20 && c != u'\r' && c != u'\n' && c != u'\t') || c.unicode() == 0x7F;
    });
    if (binary)
        return {};
    QStringList lines;
    text.replace(u'\r', u'\n').replace(u'\t', u' ');
    for (const QStringView line : QStringView(text).tokenize(u'\n')) {
        const QString trimmed = line.trimmed().toString();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
        if (lines.size() == MaxLines)
            break;
    }
    LockHolder holder;
    // The time is the last line that spells one; the names are the first two
    // of the others, in that order: user, then machine.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        holder.since = timeIn(lines.at(i));
        if (holder.since.isValid()) {
            lines.removeAt(i);
            break;
        }
    }
    if (!lines.isEmpty() && isName(lines.at(0)))
        holder.user = lines.at(0);
    if (lines.size() > 1 && isName(lines.at(1)))
        holder.machine = lines.at(1);
    return holder;
}

// <whoHasInfo><username>…</username><machinename>…</machinename><savetime>…
// and the like: each part taken from the first element whose name says it.
LockHolder fromXml(const QString &text)
{
    LockHolder holder;
    QXmlStreamReader xml(text);
    QString element;
    // Whatever was read before an error stands.
    while (!xml.atEnd() && !xml.hasError()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: element = xml.name().toString().toCaseFolded(); break;
        case QXmlStreamReader::EndElement: element.clear(); break;
        case QXmlStreamReader::Characters: {
            const QString value = xml.text().toString().trimmed();
            if (value.isEmpty() || element.isEmpty())
                break;
            if (holder.user.isEmpty() && element.contains(u"user"_s) && isName(value))
                holder.user = value;
            else if (holder.machine.isEmpty()
                     && (element.contains(u"machine"_s) || element.contains(u"computer"_s)
                         || element.contains(u"host"_s))
                     && isName(value))
                holder.machine = value;
            else if (!holder.since.isValid() && (element.contains(u"time"_s) || element.contains(u"date"_s)))
                holder.since = timeIn(value);
            break;
        }
        default: break;
        }
    }
    return holder;
}

} // namespace

LockHolder parseLockFile(const QByteArray &content)
{
    const QString text = decoded(QByteArrayView(content).first(std::min(content.size(), LockFileNames::ReadLimit)));
    return text.trimmed().startsWith(u'<') ? fromXml(text) : fromLines(text);
}

DrawingLock lockFileFound(QString path, const QByteArray &head, qint64 lockModified, qint64 drawingModified)
{
    return {std::move(path), parseLockFile(head), lockModified < drawingModified};
}

bool LockFileFolder::isLockFileName(QByteArrayView name)
{
    return std::any_of(LockFileNames::Suffixes.cbegin(), LockFileNames::Suffixes.cend(),
                       [name](QLatin1StringView suffix) {
                           const QByteArrayView ending(suffix.data(), suffix.size());
                           return name.size() >= ending.size()
                               && name.last(ending.size()).compare(ending, Qt::CaseInsensitive) == 0;
                       });
}

bool LockFileFolder::isLockFileName(QStringView name)
{
    return std::any_of(LockFileNames::Suffixes.cbegin(), LockFileNames::Suffixes.cend(),
                       [name](QLatin1StringView suffix) { return name.endsWith(suffix, Qt::CaseInsensitive); });
}

void LockFileFolder::take(const QString &name)
{
    m_lockFiles[name.toCaseFolded()].append(name);
}

QString LockFileFolder::besideDrawing(const QString &entry, qsizetype nameStart, QString &key) const
{
    if (m_lockFiles.isEmpty())
        return {};
#ifdef Q_OS_WIN
    const qsizetype extension = LockFileNames::extensionStart(entry, QChar(u'\\'), QChar(u'/'));
#else
    const qsizetype extension = LockFileNames::extensionStart(entry, QChar(u'/'), QChar(u'/'));
#endif
    const QStringView stem = QStringView(entry).sliced(nameStart, extension - nameStart);
    for (const QLatin1StringView suffix : LockFileNames::Suffixes) {
        foldInto(stem, key);
        key.append(suffix);
        const auto spellings = m_lockFiles.constFind(key);
        if (spellings == m_lockFiles.cend())
            continue;
        // "plan.dwl" and "PLAN.DWL" can sit side by side here; the
        // drawing's own spelling, where it is one of them, is named, so the
        // finding doesn't depend on the folder's order.
        const QString exact = stem.toString() + suffix;
        const QString &name = spellings->contains(exact) ? exact : spellings->constFirst();
        return entry.left(nameStart) + name;
    }
    return {};
}

LockFiles::LockFiles()
    : m_lookup(systemLockFileLookup())
{
}

LockFiles::~LockFiles() = default;

QString LockFiles::besideDrawing(const QString &entry)
{
    return m_lookup->besideDrawing(entry);
}
