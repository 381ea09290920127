#include "cli/aftercommand.h"

#include "cli/clitexts.h"
#include "cli/messages.h"
#include "drawings/localclock.h"
#include "drawings/runoutcome.h"
#include "script/ioerror.h"
#include "script/listfile.h"
#include "script/outputtarget.h"
#include "script/scriptfile.h"
#include "script/scriptwriter.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>

#include <cstdio>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

using namespace Qt::StringLiterals;

namespace {

enum ExitStatus { AllSaved = 0, Failed = 1, NotAllSaved = 3 };

const QString AfterName = u"after"_s;
const QString SinceName = u"since"_s;
const QString CsvName = u"csv"_s;
const QString OutputName = u"o"_s;
const QString StandardStream = u"-"_s;

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Whether two names given for files to write name one: by their text, or as
// one file that exists already (a link, another spelling).
bool sameFile(const QString &a, const QString &b)
{
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity Case = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity Case = Qt::CaseSensitive;
#endif
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (QDir::cleanPath(first.absoluteFilePath()).compare(QDir::cleanPath(second.absoluteFilePath()), Case) == 0)
        return true;
    return first.exists() && second.exists() && first.canonicalFilePath() == second.canonicalFilePath();
}

// One row per drawing, "path;state;modified", after a header row; CR LF
// line ends and a byte-order mark, so a spreadsheet of any locale opens it
// as UTF-8 text.
QByteArray tableBytes(const RunOutcome &outcome)
{
    QByteArray bytes = "\xEF\xBB\xBFpath;state;modified\r\n";
    for (qsizetype row = 0; row < outcome.entries().size(); ++row) {
        const DrawingTrace &trace = outcome.traces().at(row);
        const QString modified = trace.isFile ? CliTexts::momentText(QDateTime::fromMSecsSinceEpoch(trace.modified))
                                              : QString();
        bytes += (csvField(native(outcome.entries().at(row))) + u';' + CliTexts::stateText(outcome.states().at(row))
                  + u';' + modified + u"\r\n"_s)
                     .toUtf8();
    }
    return bytes;
}

} // namespace

int printBytes(const QByteArray &bytes)
{
#ifdef Q_OS_WIN
    // In text mode the C run time would turn every LF of the CR LF line
    // ends into CR LF again.
    ::_setmode(::_fileno(stdout), _O_BINARY);
#endif
    return writeBytes(bytes, stdout);
}

bool writeTableTo(const QString &target, const QByteArray &bytes)
{
    if (target == StandardStream) {
        if (const int error = printBytes(bytes)) {
            report(CliTexts::failure(CliTexts::cannotWriteStandardOutput(), qt_error_string(error),
                                     ioErrorText(error)));
            return false;
        }
        return true;
    }
    const OsResult<> saved =
        saveContent(target, [&bytes](QIODevice *device) { return device->write(bytes) == bytes.size(); });
    if (!saved.ok()) {
        report(CliTexts::saveFailure(target, saved.error(), ioErrorText(saved.error())));
        return false;
    }
    return true;
}

bool writeRemainderTo(const QString &target, const QStringList &drawings)
{
    if (target == StandardStream) {
        if (const OsResult<> printed = printScript(drawings); !printed.ok()) {
            report(CliTexts::failure(CliTexts::cannotWriteStandardOutput(), qt_error_string(printed.error()),
                                     ioErrorText(printed.error())));
            return false;
        }
    } else if (const OsResult<> saved = saveScript(target, drawings); !saved.ok()) {
        report(CliTexts::saveFailure(target, saved.error(), ioErrorText(saved.error())));
        return false;
    }
    return true;
}

void AfterCommand::addOptions(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption(
        AfterName,
        CliTexts::afterOption(), u"SCRIPT"_s));
    parser.addOption(QCommandLineOption(
        SinceName,
        CliTexts::sinceOption(), u"TIME"_s));
    parser.addOption(QCommandLineOption(
        CsvName,
        CliTexts::csvOption(), u"FILE"_s));
}

std::optional<QString> AfterCommand::takeOptions(const QCommandLineParser &parser, const QStringList &otherModes,
                                                 bool paths)
{
    if (!parser.isSet(AfterName)) {
        for (const QString &name : {SinceName, CsvName}) {
            if (parser.isSet(name))
                return CliTexts::optionBelongsToAfter(name);
        }
        return std::nullopt;
    }
    for (const QString &name : {AfterName, SinceName, CsvName}) {
        if (parser.values(name).size() > 1)
            return CliTexts::optionGivenTwice(name);
    }
    if (!otherModes.isEmpty())
        return CliTexts::afterWithWritingOption(otherModes.first());
    if (paths)
        return CliTexts::afterWithPaths();
    m_script = parser.value(AfterName);
    if (m_script.isEmpty())
        return CliTexts::afterWithoutName();
    if (parser.isSet(SinceName)) {
        const RunStart since = parseRunStart(parser.value(SinceName));
        switch (since.problem) {
        case RunStart::Problem::None: m_since = since.time; break;
        case RunStart::Problem::NotATime: return CliTexts::sinceUnknown(parser.value(SinceName));
        case RunStart::Problem::Skipped: return CliTexts::sinceSkipped(parser.value(SinceName));
        case RunStart::Problem::Twice: return CliTexts::sinceTwice(parser.value(SinceName), since.first, since.second);
        }
    } else if (m_script == StandardStream) {
        return CliTexts::standardInputWithoutSince();
    } else if (const QFileInfo script(m_script); script.exists() && !script.isFile()) {
        // A pipe, a FIFO, "<(...)": its time is now, not the run's start.
        return CliTexts::scriptWithoutTimeWithoutSince(m_script);
    }
    if (parser.isSet(CsvName)) {
        m_table = parser.value(CsvName);
        if (m_table.isEmpty())
            return CliTexts::csvWithoutName();
    }
    if (parser.isSet(OutputName))
        m_remainder = parser.value(OutputName);
    if (m_remainder == StandardStream && m_table == StandardStream)
        return CliTexts::outputAndCsvBothPrint();
    if (!m_remainder.isNull() && !m_table.isNull() && m_remainder != StandardStream && sameFile(m_remainder, m_table))
        return CliTexts::outputAndCsvOneFile(m_table);
    return std::nullopt;
}

int AfterCommand::run() const
{
    const bool standardInput = m_script == StandardStream;
    const OsResult<LoadedList> read = standardInput ? loadListFromStandardInput() : loadList(m_script);
    const LoadedList &loaded = read.value();
    const QString shown = standardInput ? CliTexts::standardInput() : CliTexts::quoted(m_script);
    if (!read.ok()) {
        report(withFullStop(CliTexts::failure(CliTexts::cannotRead(shown), qt_error_string(read.error()),
                                              ioErrorText(read.error()))));
        return Failed;
    }
    if (loaded.refusal) {
        report(withFullStop(CliTexts::notAListOrScript(shown, *loaded.refusal)));
        return Failed;
    }
    if (!loaded.encoding.isEmpty())
        report(CliTexts::listEncodingNotice(shown, loaded.encoding));
    QDateTime start = m_since;
    if (!start.isValid()) {
        start = QFileInfo(m_script).lastModified();
        if (!start.isValid()) {
            report(withFullStop(CliTexts::cannotReadModificationTime(shown)));
            return Failed;
        }
    }

    // A forgotten file name after -o or --csv takes a drawing for it.
    for (const QString &output : {m_remainder, m_table}) {
        if (output.isNull() || output == StandardStream)
            continue;
        if (const std::optional<OutputRefusal> refusal = outputRefusal(output, loaded.paths)) {
            report(withFullStop(CliTexts::outputRefused(output, *refusal)));
            return Failed;
        }
    }
    const RunOutcome outcome(loaded.paths, traceDrawings(loaded.paths), start);
    reportOutcome(outcome, m_since.isValid());
    int status = outcome.allSaved() ? AllSaved : NotAllSaved;
    if (!m_remainder.isNull() && writeRemainder(outcome) != 0)
        status = Failed;
    if (!m_table.isNull() && writeTable(outcome) != 0)
        status = Failed;
    return status;
}

void AfterCommand::reportOutcome(const RunOutcome &outcome, bool startGiven) const
{
    const CliTexts::OutcomeReport lines = CliTexts::outcomeReport(outcome, startGiven);
    for (const QString &line : lines.drawings)
        reportLine(line);
    for (const QString &line : lines.summary)
        report(line);
}

int AfterCommand::writeRemainder(const RunOutcome &outcome) const
{
    const QStringList remainder = outcome.remainder();
    // As when writing any script: every entry that can't go into one is
    // named, and nothing is written.
    if (const QList<ScriptRefusal> refusals = scriptRefusals(remainder); !refusals.isEmpty()) {
        for (const ScriptRefusal &refusal : refusals)
            report(withFullStop(CliTexts::refusedPathLine(refusal)));
        return Failed;
    }
    return writeRemainderTo(m_remainder, remainder) ? 0 : Failed;
}

int AfterCommand::writeTable(const RunOutcome &outcome) const
{
    return writeTableTo(m_table, tableBytes(outcome)) ? 0 : Failed;
}

// Whatever a spreadsheet may be told to split on: the table's own ';',
// ',', a tab, a space, line breaks. A sign alone ("plan - kopie.dwg") is no
// formula and stays as it is.
QString csvField(const QString &text)
{
    static const QRegularExpression formula(uR"((^|[;, \t\r\n])([=+\-@])(?=[^;, \t\r\n]))"_s);
    static const QRegularExpression special(uR"([;,\t"\r\n])"_s);
    QString field = text;
    field.replace(formula, uR"(\1'\2)"_s);
    if (!field.contains(special))
        return field;
    return u'"' + field.replace(u"\""_s, u"\"\""_s) + u'"';
}

RunStart parseRunStart(const QString &text)
{
    using Problem = RunStart::Problem;
    // The date, the time of day to the minute at least, and an optional zone.
    static const QRegularExpression pattern(
        uR"(^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,9}))?)?(Z|[+-]\d{2}(?::?\d{2})?)?$)"_s);
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return {{}, Problem::NotATime, {}, {}};
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const int milliseconds = match.captured(7).isEmpty() ? 0 : match.captured(7).left(3).leftJustified(3, u'0').toInt();
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(), milliseconds);
    if (!date.isValid() || !time.isValid())
        return {{}, Problem::NotATime, {}, {}};
    const QString zone = match.captured(8);
    if (zone.isEmpty()) {
        const WallTime local = wallTime(date, time);
        switch (local.kind) {
        case WallTime::Kind::Once: return {local.first, Problem::None, {}, {}};
        case WallTime::Kind::Skipped: return {{}, Problem::Skipped, {}, {}};
        case WallTime::Kind::Twice: return {{}, Problem::Twice, local.first, local.second};
        }
    }
    int offset = 0;
    if (zone != u"Z"_s) {
        const QString digits = QString(zone).remove(u':');
        const int hours = digits.mid(1, 2).toInt();
        const int minutes = digits.size() > 3 ? digits.mid(3, 2).toInt() : 0;
        if (hours > 23 || minutes > 59)
            return {{}, Problem::NotATime, {}, {}};
        offset = (zone.startsWith(u'-') ? -1 : 1) * (hours * 3600 + minutes * 60);
    }
    return {QDateTime(date, time, Qt::OffsetFromUTC, offset), Problem::None, {}, {}};
}
