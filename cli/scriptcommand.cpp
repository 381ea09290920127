#include "cli/scriptcommand.h"

#include "cli/aftercommand.h"
#include "cli/aftertexts.h"
#include "cli/messages.h"
#include "drawings/drawingcheck.h"
#include "drawings/foldersearch.h"
#include "drawings/pathjoin.h"
#include "script/ioerror.h"
#include "script/listfile.h"
#include "script/scriptfile.h"
#include "script/scriptwriter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

enum ExitStatus { Written = 0, NotWritten = 1, UsageError = 2, Found = 3 };

// More than this many problems are summed up in one line: a folder of
// unwritable names must not bury the first lines of the report.
constexpr qsizetype MaxProblemLines = 100;

int printAndReport(const QString &text)
{
    if (const int error = writeOut(text, stdout)) {
        report(failure(QStringLiteral("cannot write to standard output"), qt_error_string(error),
                       ioErrorText(error)));
        return NotWritten;
    }
    return Written;
}

// What the check found, worded for its line "path: finding".
QString findingText(const DrawingCheck::Finding &finding)
{
    using Problem = DrawingCheck::Problem;
    switch (finding.problem) {
    case Problem::Missing: return QStringLiteral("missing");
    case Problem::NotAFile: return QStringLiteral("not a regular file");
    case Problem::Unreadable: return QStringLiteral("unreadable (%1)").arg(qt_error_string(finding.osError));
    case Problem::NotADrawing: return QStringLiteral("not a drawing (no DWG version tag at its start)");
    case Problem::InUse: return lockText(finding.lock);
    case Problem::ReadOnly: return QStringLiteral("read-only");
    case Problem::ListedTwice:
        return QStringLiteral("listed more than once (first as drawing %1)").arg(finding.firstRow + 1);
    }
    return QString();
}

QString skippedText(int folders)
{
    return folders == 1
        ? QStringLiteral("1 folder below those given could not be read; the drawings in it were left out")
        : QStringLiteral("%1 folders below those given could not be read; the drawings in them were "
                         "left out")
              .arg(folders);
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
        writeOut(QStringLiteral("Try 'tarvolin-script --help' for more information.\n"), stderr);
        return UsageError;
    }
    if (m_helpWanted)
        return printAndReport(m_help);
    if (m_versionWanted) {
        return printAndReport(QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                            QCoreApplication::applicationVersion()));
    }

    if (m_after.isRequested())
        return m_after.run();

    QStringList problems;
    int skippedFolders = 0;
    const DrawingList list = collect(problems, skippedFolders);
    problems += scriptRefusals(list.entries());
    if (!problems.isEmpty()) {
        for (const QString &problem : problems.mid(0, MaxProblemLines))
            report(withFullStop(problem));
        if (problems.size() > MaxProblemLines)
            report(QStringLiteral("and %1 more").arg(problems.size() - MaxProblemLines));
        return NotWritten;
    }
    const bool found = m_check && check(list.entries());
    const int written = m_checkOnly ? Written : write(list.entries());
    // Once, at the end, for all folders skipped on the way.
    if (skippedFolders > 0) {
        report(withFullStop(skippedText(skippedFolders)));
        return NotWritten;
    }
    if (written != Written)
        return written;
    return found ? Found : Written;
}

std::optional<QString> ScriptCommand::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes a CAD command script that opens each listed drawing, zooms to its\n"
        "extents, purges unused blocks, saves and closes it, with file dialogs\n"
        "switched off for the run. A PATH that is a folder adds the folder's *.dwg\n"
        "entries (hidden ones too, in the file system's order); any other PATH is\n"
        "one drawing, taken as given (with a warning when its name does not end in\n"
        ".dwg). With no PATH the script processes no drawing.\n"
        "Nothing is written when a PATH does not exist, a folder cannot be read, or\n"
        "a path holds a control character (line break, tab, escape), a double quote\n"
        "or a character the script cannot hold unchanged; each such PATH or path is\n"
        "reported.\n"
        "A list FILE holds one path a line (UTF-8, LF or CR LF line ends, empty\n"
        "lines skipped); a cleaning script this program wrote is read as the list of\n"
        "its drawings. Each path read so counts as a PATH; under --check a missing\n"
        "one is a finding rather than an error.\n"
        "--check reports on standard error, one line each (\"path: finding\"), what\n"
        "would derail the run: a drawing missing, not a regular file, unreadable,\n"
        "not a drawing, in use (a lock file beside it), read-only, or listed more\n"
        "than once; then a line with the versions found.\n"
        "Exit status: 0 written, 1 refused, not written or sub-folders skipped,\n"
        "2 usage error, 3 the check found something.\n"
        "--after SCRIPT, the morning after the run, tells from each drawing's\n"
        "modification time whether the run saved it (at or after the run's start,\n"
        "2 s allowed) and reports on standard error the drawings not saved,\n"
        "missing, in use or saved out of order, how many were saved, where the run\n"
        "stopped and how long each drawing took. -o FILE writes the script of the\n"
        "drawings not saved. Exit status: 0 all saved, 1 error, 3 not all saved."));
    const QCommandLineOption help({ QStringLiteral("h"), QStringLiteral("help") },
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({ QStringLiteral("v"), QStringLiteral("version") },
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption sort(QStringLiteral("sort"),
                                  QStringLiteral("Sort the drawings by name, as the window's "
                                                 "sort button does."));
    const QCommandLineOption recursive({ QStringLiteral("r"), QStringLiteral("recursive") },
                                       QStringLiteral("Take the drawings of every folder below a "
                                                      "folder PATH too, a folder's before its "
                                                      "sub-folders'; links to folders are not "
                                                      "followed, and folders that cannot be read "
                                                      "are skipped and counted."));
    const QCommandLineOption list(QStringLiteral("list"),
                                  QStringLiteral("Add the drawings of a list FILE, or of a cleaning "
                                                 "script this program wrote, before the PATHs; '-' "
                                                 "reads the standard input. May be repeated."),
                                  QStringLiteral("FILE"));
    const QCommandLineOption checkOption(QStringLiteral("check"),
                                         QStringLiteral("Check every drawing before the run and "
                                                        "report what would derail it; the script "
                                                        "is still written."));
    const QCommandLineOption checkOnly(QStringLiteral("check-only"),
                                       QStringLiteral("Check as --check does and write no script."));
    const QCommandLineOption output({ QStringLiteral("o"), QStringLiteral("output") },
                                    QStringLiteral("Save the script to FILE, replacing it only "
                                                   "once complete, instead of printing it; "
                                                   "'-' prints it. With --after, the script of "
                                                   "the drawings not saved."),
                                    QStringLiteral("FILE"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(sort);
    parser.addOption(recursive);
    parser.addOption(list);
    parser.addOption(checkOption);
    parser.addOption(checkOnly);
    parser.addOption(output);
    AfterCommand::addOptions(parser);
    parser.addPositionalArgument(QStringLiteral("PATH"),
                                 QStringLiteral("A folder of drawings or one drawing."),
                                 QStringLiteral("[PATH...]"));

    if (!parser.parse(arguments))
        return parser.errorText();
    if (parser.values(output).size() > 1)
        return QStringLiteral("Option 'o' given more than once");
    // "-o "$OUT"" with OUT unset must not quietly print the script instead.
    if (parser.isSet(output) && parser.value(output).isEmpty())
        return QStringLiteral("Option 'o' needs a file name; '-' prints the script");
    if (parser.isSet(checkOnly) && parser.isSet(output))
        return QStringLiteral("Option 'check-only' writes no script, so 'o' has nothing to write");
    if (parser.values(list).count(QStringLiteral("-")) > 1)
        return QStringLiteral("The standard input can be read as a list only once");
    QStringList writingOptions;
    for (const QCommandLineOption &option : {sort, recursive, list, checkOption, checkOnly}) {
        if (parser.isSet(option))
            writingOptions.append(option.names().constLast());
    }
    if (const std::optional<QString> usage =
            m_after.takeOptions(parser, writingOptions, !parser.positionalArguments().isEmpty()))
        return usage;
    m_helpWanted = parser.isSet(help);
    m_versionWanted = parser.isSet(version);
    m_help = parser.helpText();
    m_sorted = parser.isSet(sort);
    m_recursive = parser.isSet(recursive);
    m_checkOnly = parser.isSet(checkOnly);
    m_check = m_checkOnly || parser.isSet(checkOption);
    m_lists = parser.values(list);
    if (parser.isSet(output) && parser.value(output) != u"-")
        m_output = parser.value(output);
    m_paths = parser.positionalArguments();
    return std::nullopt;
}

DrawingList ScriptCommand::collect(QStringList &problems, int &skippedFolders) const
{
    DrawingList list;
    for (const QString &name : m_lists) {
        const bool standardInput = name == u"-";
        const LoadedList loaded = standardInput ? loadListFromStandardInput() : loadList(name);
        const QString shown = standardInput ? QStringLiteral("the standard input")
                                            : QStringLiteral("list %1").arg(quoted(name));
        if (loaded.osError != 0) {
            problems.append(failure(QStringLiteral("cannot read %1").arg(shown),
                                    qt_error_string(loaded.osError), ioErrorText(loaded.osError)));
        } else if (!loaded.refusal.isEmpty()) {
            // Nothing is taken from it, not even the lines before the bad one.
            problems.append(QStringLiteral("%1 is neither a drawing list nor a cleaning script: %2")
                                .arg(shown, loaded.refusal));
        } else {
            for (const QString &path : loaded.paths)
                addPath(list, path, QStringLiteral(" (in %1)").arg(shown), problems, skippedFolders);
        }
    }
    for (const QString &path : m_paths)
        addPath(list, path, QString(), problems, skippedFolders);
    // One sort at the end gives the order that sorting on from the start would.
    if (m_sorted)
        list.toggleSorting();
    return list;
}

void ScriptCommand::addPath(DrawingList &list, const QString &path, const QString &from,
                            QStringList &problems, int &skippedFolders) const
{
    const std::optional<QString> absolute = absoluteText(path);
    if (!absolute) {
        problems.append(QStringLiteral("%1%2 is relative, but the current folder no longer exists")
                            .arg(quoted(path), from));
        return;
    }
    const QString &text = *absolute;
    const QFileInfo info(text);
    if (info.isDir()) {
        // The folder as the window would show it, so both give the same entries.
        const QString folder = folderText(text);
        int error = 0;
        QStringList paths;
        if (m_recursive) {
            const DrawingTree tree = searchDrawingTree(folder);
            error = tree.osError;
            skippedFolders += error == 0 ? tree.unreadableFolders : 0;
            paths = tree.drawings;
        } else {
            paths = searchDrawings(folder, &error);
        }
        if (error != 0) {
            problems.append(QStringLiteral("cannot read folder %1%2: %3")
                                .arg(quoted(path), from, qt_error_string(error)));
            return;
        }
        list.add(paths);
    } else if (info.exists()) {
        if (!text.endsWith(QStringLiteral(".dwg"), Qt::CaseInsensitive)) {
            report(QStringLiteral("warning: %1%2 does not end in .dwg; it is taken as given")
                       .arg(quoted(path), from));
        }
        list.add({ text });
    } else if (m_check && !from.isEmpty()) {
        // What the check is for: it reports the entry as missing.
        list.add({ text });
    } else {
        problems.append(QStringLiteral("%1%2 does not exist").arg(quoted(path), from));
    }
}

bool ScriptCommand::check(const QStringList &entries) const
{
    const DrawingCheck result = DrawingCheck::run(entries);
    for (const DrawingCheck::Finding &finding : result.findings()) {
        reportLine(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(entries.at(finding.row)),
                                                findingText(finding)));
    }
    QStringList versions;
    for (const auto &[version, count] : result.versionCounts())
        versions.append(QStringLiteral("%1 %2").arg(version.text()).arg(count));
    report(QStringLiteral("checked %1, %2; versions: %3")
               .arg(counted(entries.size(), QStringLiteral("drawing")),
                    counted(result.findings().size(), QStringLiteral("finding")),
                    versions.isEmpty() ? QStringLiteral("none") : versions.join(QStringLiteral(", "))));
    return !result.findings().isEmpty();
}

int ScriptCommand::write(const QStringList &entries) const
{
    int error = 0;
    if (m_output.isEmpty()) {
        if (const std::optional<QString> text = printScript(entries, &error)) {
            report(failure(QStringLiteral("cannot write to standard output"),
                           qt_error_string(error), *text));
            return NotWritten;
        }
        return Written;
    }
    if (const std::optional<QString> text = saveScript(m_output, entries, &error)) {
        report(saveFailure(m_output, error, *text));
        return NotWritten;
    }
    return Written;
}
