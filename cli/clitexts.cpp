#include "cli/clitexts.h"

#include "cli/aftertexts.h"

#include "script/listreader.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

// How the check's report names a version: "R14 (AC1014)", "2018 and later
// (AC1032)".
QString versionText(const DwgVersion &version)
{
    return (version.isNewest() ? QStringLiteral("%1 and later (%2)") : QStringLiteral("%1 (%2)"))
        .arg(version.release(), version.tag());
}

// What the check found in entry, worded for its line "path: finding".
QString findingText(const DrawingCheck &check, const DrawingCheck::Finding &finding, const QString &entry)
{
    using Problem = DrawingCheck::Problem;
    switch (finding.problem) {
    case Problem::NotInScript:
        return QStringLiteral("name the script cannot hold (a double quote, a control character, or a "
                              "character the script's encoding lacks)");
    case Problem::PathTooLong:
        return QStringLiteral("path too long (%1 characters; the CAD application opens none of %2 or more)")
            .arg(entry.size())
            .arg(DrawingCheck::MaxCadPath);
    case Problem::Missing: return QStringLiteral("missing");
    case Problem::NotAFile: return QStringLiteral("not a regular file");
    case Problem::Unreadable: return QStringLiteral("unreadable (%1)").arg(qt_error_string(finding.read.error()));
    case Problem::Damaged:
        return QStringLiteral("corrupt (empty or without its DWG header, as a crash during a save leaves it)");
    case Problem::NotADrawing: return QStringLiteral("not a drawing (no DWG version tag at its start)");
    case Problem::NewerThanCad:
        return QStringLiteral("newer than CAD release %1 opens: %2")
            .arg(check.cadRelease()->release(), versionText(*check.versions().at(finding.row)));
    case Problem::InUse: return lockText(finding.lock);
    case Problem::ReadOnly: return QStringLiteral("read-only");
    case Problem::FolderReadOnly:
        return QStringLiteral("folder not writable (the CAD application saves beside the drawing)");
    case Problem::ListedTwice:
        return QStringLiteral("listed more than once (first as drawing %1)").arg(finding.firstRow + 1);
    }
    return QString();
}

// What is wrong with the line a list was refused for.
QString listFault(const ListRefusal &refusal)
{
    using Reason = ListRefusal::Reason;
    switch (refusal.reason) {
    case Reason::NulByte: return QStringLiteral("a NUL byte: binary data, not text");
    case Reason::LineTooLong: return QStringLiteral("longer than %1 bytes").arg(ListReader::MaxLineBytes);
    case Reason::TooManyDrawings: return QStringLiteral("more than %1 drawings").arg(ListReader::MaxDrawings);
    case Reason::NotUtf8: return QStringLiteral("not UTF-8 text");
    case Reason::MixedEncodings: return QStringLiteral("UTF-8 text, so the list mixes two encodings");
    case Reason::NoCharacterInFallback: return QStringLiteral("a byte it has no character for");
    case Reason::NotAbsolute: return QStringLiteral("not an absolute path");
    case Reason::NotAbsoluteLeadingBlank: return QStringLiteral("not an absolute path (it starts with a blank)");
    case Reason::BreaksTheCommand:
        return CliTexts::scriptRefusal({-1, refusal.path, ScriptRefusal::Reason::BreaksTheCommand});
    case Reason::NotInEncoding:
        return CliTexts::scriptRefusal({-1, refusal.path, ScriptRefusal::Reason::NotInEncoding});
    case Reason::NotInFileNameEncoding: return QStringLiteral("the path is not in the file system's encoding");
    case Reason::ScriptOfAnotherShape: return refusal.scriptFault;
    }
    return QString();
}

} // namespace

namespace CliTexts {

QString quoted(const QString &path)
{
    return u'\'' + QDir::toNativeSeparators(path) + u'\'';
}

QString counted(qsizetype count, const QString &noun)
{
    return QStringLiteral("%1 %2%3").arg(count).arg(noun, count == 1 ? QString() : QStringLiteral("s"));
}

QString description()
{
    return QStringLiteral(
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
        "A list FILE holds one absolute path a line (UTF-8, LF or CR LF line ends,\n"
        "empty lines skipped; blanks belong to the path, so no line may start with\n"
        "one). One that is not UTF-8 is read in the ANSI code page on Windows, and as\n"
        "Windows-1250 under a Czech locale elsewhere, with a notice. A cleaning script\n"
        "this program wrote is read as the list of its drawings, also once an editor\n"
        "changed its line ends or added empty lines at its end. Each path read so is\n"
        "one drawing as it stands, a folder too, as the window takes it; one that does\n"
        "not exist is an error, under --check a finding. A list that gives more than\n"
        "%1 drawings, or holds a line longer than %2 bytes, is refused at that line.\n"
        "--check reports on standard error, one line each (\"path: finding\"), what\n"
        "would derail the run: a drawing missing, not a regular file, unreadable,\n"
        "corrupt (empty or without its DWG header), not a drawing, newer than the\n"
        "CAD release given with --cad-version, in use (a lock file beside it),\n"
        "read-only, in a folder not writable, or listed more than once; on Windows\n"
        "a path of 260 characters or more; under --check-only a name the script\n"
        "cannot hold. Then a line with the versions found, oldest first.\n"
        "Exit status: 0 written, 1 refused or not written, 2 usage error, 3 the\n"
        "check found something, 4 written (with --check-only: checked) without the\n"
        "sub-folders -r could not read, whatever the check found.\n"
        "--after SCRIPT, the morning after the run, tells from each drawing's\n"
        "modification time whether the run saved it (at or after the run's start,\n"
        "2 s allowed) and reports on standard error the drawings not saved,\n"
        "missing, in use or saved out of order, how many were saved, where the run\n"
        "stopped and how long each drawing took. -o FILE writes the script of the\n"
        "drawings not saved. Exit status: 0 all saved, 1 error, 3 not all saved.")
        .arg(ListReader::MaxDrawings)
        .arg(ListReader::MaxLineBytes);
}

QString helpOption()
{
    return QStringLiteral("Show this help and exit.");
}

QString versionOption()
{
    return QStringLiteral("Show the version and exit.");
}

QString sortOption()
{
    return QStringLiteral("Sort the drawings by name, as the window's sort button does.");
}

QString recursiveOption()
{
    return QStringLiteral("Take the drawings of every folder below a folder PATH too, a folder's "
                          "before its sub-folders'; links to folders are not followed, and folders "
                          "that cannot be read are skipped and named on standard error.");
}

QString listOption()
{
    return QStringLiteral("Add the drawings of a list FILE, or of a cleaning script this program "
                          "wrote, before the PATHs; '-' reads the standard input. May be repeated.");
}

QString checkOption()
{
    return QStringLiteral("Check every drawing before the run and report what would derail it; "
                          "the script is still written.");
}

QString checkOnlyOption()
{
    return QStringLiteral("Check as --check does and write no script.");
}

QString outputOption()
{
    return QStringLiteral("Save the script to FILE, replacing it only once complete, instead of "
                          "printing it; '-' prints it. With --after, the script of the drawings not saved.");
}

QString pathArgument()
{
    return QStringLiteral("A folder of drawings or one drawing.");
}

QString versionLine(const QString &program, const QString &version)
{
    return QStringLiteral("%1 %2\n").arg(program, version);
}

QString cadVersionOption()
{
    return QStringLiteral("Under the check, report the drawings saved by a release newer than the CAD "
                          "RELEASE the script will run in (2018, 2013, ..., R14, ..., R1.1).");
}

QString cadVersionGivenTwice()
{
    return QStringLiteral("Option 'cad-version' given more than once");
}

QString cadVersionWithoutCheck()
{
    return QStringLiteral("Option 'cad-version' is for the check; give --check or --check-only too");
}

QString cadVersionUnknown(const QStringList &releases, const QString &given)
{
    return QStringLiteral("Option 'cad-version' takes a CAD release (%1), not '%2'")
        .arg(releases.join(QStringLiteral(", ")), given);
}

QString outputGivenTwice()
{
    return QStringLiteral("Option 'o' given more than once");
}

QString outputWithoutName()
{
    return QStringLiteral("Option 'o' needs a file name; '-' prints the script");
}

QString checkOnlyWithOutput()
{
    return QStringLiteral("Option 'check-only' writes no script, so 'o' has nothing to write");
}

QString standardInputTwice()
{
    return QStringLiteral("The standard input can be read as a list only once");
}

QString tryHelp()
{
    return QStringLiteral("Try 'tarvolin-script --help' for more information.\n");
}

QString reported(const QString &text)
{
    return QStringLiteral("tarvolin-script: ") + text;
}

QString failure(const QString &what, const QString &reason, const QString &windowText)
{
    return QStringLiteral("%1: %2 (%3)").arg(what, reason, windowText);
}

QString moreProblems(qsizetype count)
{
    return QStringLiteral("and %1 more").arg(count);
}

QString saveFailure(const QString &fileName, int osError, const QString &text)
{
    const QFileInfo target(fileName);
    const QString reason = QFileInfo(target.absolutePath()).isDir() ? qt_error_string(osError)
                                                                   : folderMissing(target.absolutePath());
    return failure(cannotWrite(fileName), reason, text);
}

QString cannotWriteStandardOutput()
{
    return QStringLiteral("cannot write to standard output");
}

QString cannotWrite(const QString &fileName)
{
    return QStringLiteral("cannot write %1").arg(quoted(fileName));
}

QString folderMissing(const QString &folder)
{
    return QStringLiteral("folder %1 does not exist").arg(quoted(folder));
}

QString standardInput()
{
    return QStringLiteral("the standard input");
}

QString listFile(const QString &fileName)
{
    return QStringLiteral("list %1").arg(quoted(fileName));
}

QString namedIn(const QString &source)
{
    return QStringLiteral(" (in %1)").arg(source);
}

QString cannotRead(const QString &source)
{
    return QStringLiteral("cannot read %1").arg(source);
}

QString listEncodingNotice(const QString &source, const QString &encoding)
{
    return QStringLiteral("%1 is not UTF-8; read as %2").arg(source, encoding);
}

QString listRefusal(const ListRefusal &refusal)
{
    const QString line = QString::number(refusal.line);
    if (refusal.reason == ListRefusal::Reason::ScriptOfAnotherShape) {
        return refusal.line > 0
            ? QStringLiteral("a cleaning script of another shape: line %1: %2").arg(line, listFault(refusal))
            : QStringLiteral("a cleaning script of another shape: %1").arg(listFault(refusal));
    }
    // Refused for the list's first line that is not UTF-8, where the
    // fallback began; the line it failed at comes with the reason.
    if (const auto &fallback = refusal.fallback) {
        const QString where = refusal.line == fallback->firstLine ? QString() : QStringLiteral(", line %1").arg(line);
        return QStringLiteral("line %1: not UTF-8 text (read as %2%3: %4)")
            .arg(QString::number(fallback->firstLine), fallback->encoding, where, listFault(refusal));
    }
    return QStringLiteral("line %1: %2").arg(line, listFault(refusal));
}

QString notAListOrScript(const QString &source, const ListRefusal &refusal)
{
    return QStringLiteral("%1 is neither a drawing list nor a cleaning script: %2").arg(source, listRefusal(refusal));
}

QString relativeWithoutCurrentFolder(const QString &path, const QString &from)
{
    return QStringLiteral("%1%2 is relative, but the current folder no longer exists").arg(quoted(path), from);
}

QString cannotReadFolder(const QString &path, const QString &from, const QString &reason)
{
    return QStringLiteral("cannot read folder %1%2: %3").arg(quoted(path), from, reason);
}

QString notADrawingName(const QString &path, const QString &from)
{
    return QStringLiteral("warning: %1%2 does not end in .dwg; it is taken as given").arg(quoted(path), from);
}

QString doesNotExist(const QString &path, const QString &from)
{
    return QStringLiteral("%1%2 does not exist").arg(quoted(path), from);
}

QString skippedFolder(const QString &path, const QString &reason)
{
    return QStringLiteral("skipped folder %1: %2").arg(quoted(path), reason);
}

QString foldersSkipped(int count)
{
    return count == 1
        ? QStringLiteral("1 folder below those given could not be read; the drawings in it were left out")
        : QStringLiteral("%1 folders below those given could not be read; the drawings in them were "
                         "left out")
              .arg(count);
}

QString scriptRefusal(const ScriptRefusal &refusal)
{
    switch (refusal.reason) {
    case ScriptRefusal::Reason::BreaksTheCommand:
        return QStringLiteral("Drawing path \"%1\" holds a control character or a double quote and "
                              "cannot be written into the script")
            .arg(refusal.path);
    case ScriptRefusal::Reason::NotInEncoding:
        return QStringLiteral("Drawing path \"%1\" holds characters that cannot be written unchanged "
                              "into the script")
            .arg(refusal.path);
    }
    return QString();
}

QString findingLine(const QString &entry, const DrawingCheck &check, const DrawingCheck::Finding &finding)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(entry), findingText(check, finding, entry));
}

QString checkSummary(qsizetype checked, const DrawingCheck &check)
{
    QStringList found;
    for (const auto &[version, count] : check.versionCounts())
        found.append(QStringLiteral("%1 %2").arg(versionText(version)).arg(count));
    return QStringLiteral("checked %1, %2; versions: %3")
        .arg(counted(checked, QStringLiteral("drawing")),
             counted(check.findings().size(), QStringLiteral("finding")),
             found.isEmpty() ? QStringLiteral("none") : found.join(QStringLiteral(", ")));
}

} // namespace CliTexts
