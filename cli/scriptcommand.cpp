#include "cli/scriptcommand.h"

#include "drawings/drawinglist.h"
#include "drawings/foldersearch.h"
#include "drawings/pathjoin.h"
#include "script/ioerror.h"
#include "script/scriptfile.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

enum ExitStatus { Written = 0, NotWritten = 1, UsageError = 2 };

void print(const QString &text, std::FILE *stream)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

void report(const QString &text)
{
    print(QStringLiteral("tarvolin-script: %1\n").arg(withFullStop(text)), stderr);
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
        report(*usage);
        print(QStringLiteral("Try 'tarvolin-script --help' for more information.\n"), stderr);
        return UsageError;
    }
    if (m_helpWanted) {
        print(m_help, stdout);
        return Written;
    }
    const QStringList entries = drawings();
    const std::optional<QString> error = m_output ? saveScript(*m_output, entries)
                                                  : printScript(entries);
    if (error) {
        report(*error);
        return NotWritten;
    }
    return Written;
}

std::optional<QString> ScriptCommand::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes a CAD command script that opens each listed drawing, zooms to its\n"
        "extents, purges unused blocks, saves and closes it, with file dialogs\n"
        "switched off for the run. A PATH that is a folder adds the folder's *.dwg\n"
        "entries (hidden ones too, in the file system's order); any other PATH is\n"
        "one drawing. With no PATH the script processes no drawing. Paths holding\n"
        "a line break or a double quote are refused and nothing is written.\n"
        "Exit status: 0 written, 1 refused or not written, 2 usage error."));
    const QCommandLineOption help({ QStringLiteral("h"), QStringLiteral("help") },
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption sort(QStringLiteral("sort"),
                                  QStringLiteral("Sort the drawings by name, as the window's "
                                                 "sort button does."));
    const QCommandLineOption output({ QStringLiteral("o"), QStringLiteral("output") },
                                    QStringLiteral("Save the script to FILE, replacing it only "
                                                   "once complete, instead of printing it."),
                                    QStringLiteral("FILE"));
    parser.addOption(help);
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
    m_help = parser.helpText();
    m_sorted = parser.isSet(sort);
    if (parser.isSet(output))
        m_output = parser.value(output);
    m_paths = parser.positionalArguments();
    return std::nullopt;
}

QStringList ScriptCommand::drawings() const
{
    DrawingList list;
    for (const QString &path : m_paths) {
        const QString text = absoluteText(path);
        if (QFileInfo(text).isDir()) {
            // The folder as the window would show it, so both give the same entries.
            const QString folder = folderText(text);
            list.addAll(folder, searchDrawings(folder));
        } else {
            list.add({text});
        }
    }
    // One sort at the end gives the order that sorting on from the start would.
    if (m_sorted)
        list.toggleSorting();
    return list.entries();
}
