#include "cli/scriptcommand.h"

#include "drawings/foldersearch.h"
#include "drawings/pathjoin.h"
#include "script/ioerror.h"
#include "script/scriptfile.h"
#include "script/scriptwriter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace {

enum ExitStatus { Written = 0, NotWritten = 1, UsageError = 2 };

// More than this many problems are summed up in one line: a folder of
// unwritable names must not bury the first lines of the report.
constexpr qsizetype MaxProblemLines = 100;

// 0, or the errno of the write or flush that failed.
int writeOut(const QString &text, std::FILE *stream)
{
    const QByteArray bytes = text.toLocal8Bit();
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) != size_t(bytes.size())
        || std::fflush(stream) != 0)
        return errno != 0 ? errno : EIO;
    return 0;
}

void report(const QString &text)
{
    // Where the report itself can't be written there is nobody left to tell.
    writeOut(QStringLiteral("tarvolin-script: %1\n").arg(text), stderr);
}

QString quoted(const QString &path)
{
    return u'\'' + QDir::toNativeSeparators(path) + u'\'';
}

// The operating system's reason beside the text the window would show.
QString failure(const QString &what, const QString &reason, const QString &windowText)
{
    return QStringLiteral("%1: %2 (%3)").arg(what, reason, windowText);
}

int printAndReport(const QString &text)
{
    if (const int error = writeOut(text, stdout)) {
        report(failure(QStringLiteral("cannot write to standard output"), qt_error_string(error),
                       ioErrorText(error)));
        return NotWritten;
    }
    return Written;
}

// Relative paths are taken from the current folder with the same join the
// window uses, so both give the same text for the same drawing.
QString absoluteText(const QString &path)
{
    const QString native = QDir::toNativeSeparators(path);
    if (!QDir::isRelativePath(native))
        return native;
    return joinPath(QDir::toNativeSeparators(QDir::currentPath()), native);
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

    QStringList problems;
    const DrawingList list = collect(problems);
    problems += scriptRefusals(list.entries());
    if (!problems.isEmpty()) {
        for (const QString &problem : problems.mid(0, MaxProblemLines))
            report(withFullStop(problem));
        if (problems.size() > MaxProblemLines)
            report(QStringLiteral("and %1 more").arg(problems.size() - MaxProblemLines));
        return NotWritten;
    }
    return write(list.entries());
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
        "a path holds a line break, a double quote or a character the script cannot\n"
        "hold unchanged; each such PATH or path is reported.\n"
        "Exit status: 0 written, 1 refused or not written, 2 usage error."));
    const QCommandLineOption help({ QStringLiteral("h"), QStringLiteral("help") },
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({ QStringLiteral("v"), QStringLiteral("version") },
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption sort(QStringLiteral("sort"),
                                  QStringLiteral("Sort the drawings by name, as the window's "
                                                 "sort button does."));
    const QCommandLineOption output({ QStringLiteral("o"), QStringLiteral("output") },
                                    QStringLiteral("Save the script to FILE, replacing it only "
                                                   "once complete, instead of printing it; "
                                                   "'-' prints it."),
                                    QStringLiteral("FILE"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(sort);
    parser.addOption(output);
    parser.addPositionalArgument(QStringLiteral("PATH"),
                                 QStringLiteral("A folder of drawings or one drawing."),
                                 QStringLiteral("[PATH...]"));

    if (!parser.parse(arguments))
        return parser.errorText();
    if (parser.values(output).size() > 1)
        return QStringLiteral("Option 'o' given more than once");
    m_helpWanted = parser.isSet(help);
    m_versionWanted = parser.isSet(version);
    m_help = parser.helpText();
    m_sorted = parser.isSet(sort);
    if (parser.isSet(output) && parser.value(output) != u"-")
        m_output = parser.value(output);
    m_paths = parser.positionalArguments();
    return std::nullopt;
}

DrawingList ScriptCommand::collect(QStringList &problems) const
{
    DrawingList list;
    for (const QString &path : m_paths) {
        const QString text = absoluteText(path);
        const QFileInfo info(text);
        if (info.isDir()) {
            // The folder as the window would show it, so both give the same entries.
            const QString folder = folderText(text);
            int error = 0;
            const QStringList names = searchDrawings(folder, &error);
            if (error != 0) {
                problems.append(QStringLiteral("cannot read folder %1: %2")
                                    .arg(quoted(path), qt_error_string(error)));
                continue;
            }
            list.addAll(folder, names);
        } else if (info.exists()) {
            if (!text.endsWith(QStringLiteral(".dwg"), Qt::CaseInsensitive)) {
                report(QStringLiteral("warning: %1 does not end in .dwg; it is taken as given")
                           .arg(quoted(path)));
            }
            list.add({ text });
        } else {
            problems.append(QStringLiteral("%1 does not exist").arg(quoted(path)));
        }
    }
    // One sort at the end gives the order that sorting on from the start would.
    if (m_sorted)
        list.toggleSorting();
    return list;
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
        const QFileInfo target(m_output);
        const QString reason = QFileInfo(target.absolutePath()).isDir()
            ? qt_error_string(error)
            : QStringLiteral("folder %1 does not exist").arg(quoted(target.absolutePath()));
        report(failure(QStringLiteral("cannot write %1").arg(quoted(m_output)), reason, *text));
        return NotWritten;
    }
    return Written;
}
