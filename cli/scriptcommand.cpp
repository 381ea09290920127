#include "cli/scriptcommand.h"

#include "cli/aftercommand.h"
#include "cli/clitexts.h"
#include "cli/messages.h"
#include "drawings/drawingcheck.h"
#include "drawings/foldersearch.h"
#include "drawings/pathjoin.h"
#include "script/ioerror.h"
#include "script/listfile.h"
#include "script/outputtarget.h"
#include "script/scriptfile.h"
#include "script/scriptwriter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

enum ExitStatus { Written = 0, NotWritten = 1, UsageError = 2, Found = 3, WrittenWithoutSkipped = 4 };

// More than this many problems are summed up in one line: a folder of
// unwritable names must not bury the first lines of the report.
constexpr qsizetype MaxProblemLines = 100;

int printAndReport(const QString &text)
{
    if (const int error = writeOut(text, stdout)) {
        report(CliTexts::failure(CliTexts::cannotWriteStandardOutput(), qt_error_string(error),
                                 ioErrorText(error)));
        return NotWritten;
    }
    return Written;
}

// ".." in path taken as the file system takes it: after a link to a folder
// it leads to the parent of the link's target, not back to the link's own
// folder, as cleaning the text would have it. The part up to the last ".."
// is resolved on the disk; what follows stays as given. A part that doesn't
// exist leaves the text as it is, to be reported missing.
QString withParentsResolved(const QString &path)
{
#ifdef Q_OS_WIN
    // Windows itself takes ".." by the text, before any link is followed.
    return path;
#else
    QStringList parts = path.split(u'/');
    const qsizetype last = parts.lastIndexOf(QStringLiteral(".."));
    if (last < 0)
        return path;
    const QString resolved = QFileInfo(parts.mid(0, last + 1).join(u'/')).canonicalFilePath();
    if (resolved.isEmpty())
        return path;
    parts = parts.mid(last + 1);
    parts.removeAll(QString());
    return parts.isEmpty() ? resolved : joinPath(resolved, parts.join(u'/'));
#endif
}

// Relative paths are taken from the current folder with the same join the
// window uses, so both give the same text for the same drawing. Nothing for
// a relative path when there is no current folder (it was removed): the
// path means nothing then, and must not be read from the root instead.
std::optional<QString> absoluteText(const QString &path)
{
    const QString native = QDir::toNativeSeparators(path);
    if (!QDir::isRelativePath(native))
        return withParentsResolved(native);
    const QString current = QDir::currentPath();
    if (current.isEmpty())
        return std::nullopt;
    return withParentsResolved(joinPath(QDir::toNativeSeparators(current), native));
}

} // namespace

int ScriptCommand::run(const QStringList &arguments)
{
    if (const std::optional<QString> usage = parse(arguments)) {
        report(withFullStop(*usage));
        writeOut(CliTexts::tryHelp(), stderr);
        return UsageError;
    }
    if (m_helpWanted)
        return printAndReport(m_help);
    if (m_versionWanted) {
        return printAndReport(CliTexts::versionLine(QCoreApplication::applicationName(),
                                                    QCoreApplication::applicationVersion()));
    }

    if (m_after.isRequested())
        return m_after.run();
    if (m_run.isResume())
        return m_run.resume();

    QStringList problems;
    QList<OsResult<>> skippedFolders;
    const DrawingList list = collect(problems, skippedFolders);
    // With no script to write, a name the script can't hold is one of the
    // check's findings, beside all the others; the night skips it.
    if (!m_checkOnly && !m_run.isRequested()) {
        for (const ScriptRefusal &refusal : scriptRefusals(list.entries()))
            problems.append(CliTexts::refusedPathLine(refusal));
    }
    if (!problems.isEmpty()) {
        for (const QString &problem : problems.mid(0, MaxProblemLines))
            report(withFullStop(problem));
        if (problems.size() > MaxProblemLines)
            report(CliTexts::moreProblems(problems.size() - MaxProblemLines));
        return NotWritten;
    }
    if (m_run.isRequested()) {
        if (!skippedFolders.isEmpty())
            reportSkipped(skippedFolders);
        return m_run.run(list.entries(), m_cadRelease);
    }
    const bool found = m_check && check(list.entries());
    const int written = m_checkOnly ? Written : write(list.entries());
    // Once, at the end, for all folders skipped on the way.
    if (!skippedFolders.isEmpty()) {
        reportSkipped(skippedFolders);
        return written == Written ? WrittenWithoutSkipped : written;
    }
    if (written != Written)
        return written;
    return found ? Found : Written;
}

void ScriptCommand::reportSkipped(const QList<OsResult<>> &skippedFolders)
{
    for (const OsResult<> &folder : skippedFolders.mid(0, MaxNamedUnreadableFolders))
        report(withFullStop(CliTexts::skippedFolder(folder.path(), qt_error_string(folder.error()))));
    if (skippedFolders.size() > MaxNamedUnreadableFolders)
        report(CliTexts::moreProblems(skippedFolders.size() - MaxNamedUnreadableFolders));
    report(withFullStop(CliTexts::foldersSkipped(int(skippedFolders.size()))));
}

std::optional<QString> ScriptCommand::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(CliTexts::description());
    const QCommandLineOption help({ QStringLiteral("h"), QStringLiteral("help") }, CliTexts::helpOption());
    const QCommandLineOption version({ QStringLiteral("v"), QStringLiteral("version") },
                                     CliTexts::versionOption());
    const QCommandLineOption sort(QStringLiteral("sort"), CliTexts::sortOption());
    const QCommandLineOption recursive({ QStringLiteral("r"), QStringLiteral("recursive") },
                                       CliTexts::recursiveOption());
    const QCommandLineOption list(QStringLiteral("list"), CliTexts::listOption(), QStringLiteral("FILE"));
    const QCommandLineOption checkOption(QStringLiteral("check"), CliTexts::checkOption());
    const QCommandLineOption checkOnly(QStringLiteral("check-only"), CliTexts::checkOnlyOption());
    const QCommandLineOption cadVersion(QStringLiteral("cad-version"), CliTexts::cadVersionOption(),
                                        QStringLiteral("RELEASE"));
    const QCommandLineOption output({ QStringLiteral("o"), QStringLiteral("output") },
                                    CliTexts::outputOption(), QStringLiteral("FILE"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(sort);
    parser.addOption(recursive);
    parser.addOption(list);
    parser.addOption(checkOption);
    parser.addOption(checkOnly);
    parser.addOption(cadVersion);
    parser.addOption(output);
    m_parts.addOptions(parser);
    AfterCommand::addOptions(parser);
    RunCommand::addOptions(parser);
    parser.addPositionalArgument(QStringLiteral("PATH"), CliTexts::pathArgument(),
                                 QStringLiteral("[PATH...]"));

    if (!parser.parse(arguments))
        return parser.errorText();
    if (parser.values(output).size() > 1)
        return CliTexts::optionGivenTwice(output.names().constFirst());
    // "-o "$OUT"" with OUT unset must not quietly print the script instead.
    if (parser.isSet(output) && parser.value(output).isEmpty())
        return CliTexts::outputWithoutName();
    if (parser.isSet(checkOnly) && parser.isSet(output))
        return CliTexts::checkOnlyWithOutput();
    if (parser.values(list).count(QStringLiteral("-")) > 1)
        return CliTexts::standardInputTwice();
    if (parser.values(cadVersion).size() > 1)
        return CliTexts::optionGivenTwice(cadVersion.names().constFirst());
    if (parser.isSet(cadVersion)) {
        // The night checks its drawings before it runs them.
        if (!parser.isSet(checkOption) && !parser.isSet(checkOnly) && !parser.isSet(u"run"_s))
            return CliTexts::cadVersionWithoutCheck();
        m_cadRelease = DwgVersion::ofRelease(parser.value(cadVersion));
        if (!m_cadRelease) {
            QStringList names = DwgVersion::releaseNames();
            std::reverse(names.begin(), names.end());
            return CliTexts::cadVersionUnknown(names, parser.value(cadVersion));
        }
    }
    if (auto usage = m_parts.take(parser, parser.value(output), !parser.isSet(checkOnly)))
        return usage;
    QStringList writingOptions;
    for (const QCommandLineOption &option : {sort, recursive, list, checkOption, checkOnly, cadVersion}) {
        if (parser.isSet(option))
            writingOptions.append(option.names().constLast());
    }
    if (m_parts.isWanted())
        writingOptions.append(m_parts.optionName());
    QStringList notForTheNight;
    for (const QCommandLineOption &option : {checkOption, checkOnly}) {
        if (parser.isSet(option))
            notForTheNight.append(option.names().constLast());
    }
    if (m_parts.isWanted())
        notForTheNight.append(m_parts.optionName());
    for (const QString &name : {u"after"_s, u"since"_s}) {
        if (parser.isSet(name))
            notForTheNight.append(name);
    }
    // A resumed night's list and settings are its journal's.
    if (parser.isSet(u"resume"_s)) {
        for (const QCommandLineOption &option : {sort, recursive, cadVersion}) {
            if (parser.isSet(option))
                notForTheNight.append(option.names().constLast());
        }
    }
    if (const std::optional<QString> usage =
            m_run.takeOptions(parser, notForTheNight, !parser.positionalArguments().isEmpty() || parser.isSet(list)))
        return usage;
    if (!m_run.isRequested()) {
        if (const std::optional<QString> usage =
                m_after.takeOptions(parser, writingOptions, !parser.positionalArguments().isEmpty()))
            return usage;
    }
    m_helpWanted = parser.isSet(help);
    m_versionWanted = parser.isSet(version);
    m_help = parser.helpText();
    m_sorted = parser.isSet(sort);
    m_recursive = parser.isSet(recursive);
    m_checkOnly = parser.isSet(checkOnly);
    // A night takes a missing drawing of a list as the check does: skipped,
    // not refused.
    m_check = m_checkOnly || parser.isSet(checkOption) || m_run.isRequested();
    m_lists = parser.values(list);
    if (parser.isSet(output) && parser.value(output) != u"-")
        m_output = parser.value(output);
    m_paths = parser.positionalArguments();
    return std::nullopt;
}

DrawingList ScriptCommand::collect(QStringList &problems, QList<OsResult<>> &skippedFolders) const
{
    DrawingList list;
    for (const QString &name : m_lists) {
        const bool standardInput = name == u"-";
        const OsResult<LoadedList> read = standardInput ? loadListFromStandardInput() : loadList(name);
        const LoadedList &loaded = read.value();
        const QString shown = standardInput ? CliTexts::standardInput() : CliTexts::listFile(name);
        if (!read.ok()) {
            problems.append(CliTexts::failure(CliTexts::cannotRead(shown), qt_error_string(read.error()),
                                              ioErrorText(read.error())));
        } else if (loaded.refusal) {
            // Nothing is taken from it, not even the lines before the bad one.
            problems.append(CliTexts::notAListOrScript(shown, *loaded.refusal));
        } else {
            if (!loaded.encoding.isEmpty())
                report(CliTexts::listEncodingNotice(shown, loaded.encoding));
            // Each path as the window's "->" takes a name: one drawing, as
            // it stands, a folder too (the check finds it is no file).
            for (const QString &path : loaded.paths)
                addDrawing(list, path, path, CliTexts::namedIn(shown), problems);
        }
    }
    for (const QString &path : m_paths)
        addPath(list, path, problems, skippedFolders);
    // One sort at the end gives the order that sorting on from the start would.
    if (m_sorted)
        list.toggleSorting();
    return list;
}

void ScriptCommand::addPath(DrawingList &list, const QString &path, QStringList &problems,
                            QList<OsResult<>> &skippedFolders) const
{
    const std::optional<QString> absolute = absoluteText(path);
    if (!absolute) {
        problems.append(CliTexts::relativeWithoutCurrentFolder(path, QString()));
        return;
    }
    const QString &text = *absolute;
    const QFileInfo info(text);
    if (info.isDir()) {
        // The folder as the window would show it, so both give the same entries.
        const QString folder = folderText(text);
        OsResult<QStringList> found;
        if (m_recursive) {
            const OsResult<DrawingTree> tree = searchDrawingTree(folder);
            // A top folder that can't be read is a problem of its own, below.
            if (tree.ok())
                skippedFolders += tree.value().unreadableFolders;
            found = {tree.value().drawings, tree.error(), tree.path()};
        } else {
            found = searchDrawings(folder);
        }
        if (!found.ok()) {
            problems.append(CliTexts::cannotReadFolder(path, QString(), qt_error_string(found.error())));
            return;
        }
        list.add(found.value());
    } else {
        addDrawing(list, text, path, QString(), problems);
    }
}

void ScriptCommand::addDrawing(DrawingList &list, const QString &text, const QString &given,
                               const QString &from, QStringList &problems) const
{
    if (QFileInfo::exists(text)) {
        if (!text.endsWith(QStringLiteral(".dwg"), Qt::CaseInsensitive)) {
            report(CliTexts::notADrawingName(given, from));
        }
        list.add({ text });
    } else if (m_check && !from.isEmpty()) {
        // What the check is for: it reports the entry as missing.
        list.add({ text });
    } else {
        problems.append(CliTexts::doesNotExist(given, from));
    }
}

bool ScriptCommand::check(const QStringList &entries) const
{
    const DrawingCheck result = DrawingCheck::run(entries, m_cadRelease);
    for (const DrawingCheck::Finding &finding : result.findings())
        reportLine(CliTexts::findingLine(entries.at(finding.row), result, finding));
    report(CliTexts::checkSummary(entries.size(), result));
    return !result.findings().isEmpty();
}

int ScriptCommand::write(const QStringList &entries) const
{
    if (m_parts.isWanted()) {
        const SplitWriting::Outcome outcome = m_parts.write(m_output, entries);
        for (const QString &message : outcome.messages)
            report(message);
        return outcome.failed ? NotWritten : Written;
    }
    if (m_output.isEmpty()) {
        const OsResult<> printed = printScript(entries);
        if (!printed.ok()) {
            report(CliTexts::failure(CliTexts::cannotWriteStandardOutput(), qt_error_string(printed.error()),
                                     ioErrorText(printed.error())));
            return NotWritten;
        }
        return Written;
    }
    if (const std::optional<OutputRefusal> refusal = outputRefusal(m_output, entries)) {
        report(withFullStop(CliTexts::outputRefused(m_output, *refusal)));
        return NotWritten;
    }
    const OsResult<> saved = saveScript(m_output, entries);
    if (!saved.ok()) {
        report(CliTexts::saveFailure(m_output, saved.error(), ioErrorText(saved.error())));
        return NotWritten;
    }
    return Written;
}
