#include "cli/clitexts.h"

#include "drawings/durationparts.h"
#include "drawings/localclock.h"
#include "script/ioerror.h"
#include "script/listreader.h"
#include "script/visibletext.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// How the check's report names a version: "R14 (AC1014)", "2018 and later
// (AC1032)".
QString versionText(const DwgVersion &version)
{
    return (version.isNewest() ? QStringLiteral("%1 and later (%2)") : QStringLiteral("%1 (%2)"))
        .arg(version.release(), version.tag());
}

// What the check found in entry, worded for its line "path: finding";
// cadRelease and version (the entry's own) name what is too new, as far as
// they are known.
QString findingText(const DrawingCheck::Finding &finding, const QString &entry,
                    const std::optional<DwgVersion> &cadRelease, const std::optional<DwgVersion> &version)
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
        if (!version)
            return QStringLiteral("newer than CAD release %1 opens").arg(cadRelease ? cadRelease->release() : QString());
        return QStringLiteral("newer than CAD release %1 opens: %2")
            .arg(cadRelease ? cadRelease->release() : QString(), versionText(*version));
    case Problem::InUse: return CliTexts::lockText(finding.lock);
    case Problem::ReadOnly: return QStringLiteral("read-only");
    case Problem::FolderReadOnly:
        return QStringLiteral("folder not writable (the CAD application saves beside the drawing)");
    case Problem::ListedTwice:
        return QStringLiteral("listed more than once (first as drawing %1)").arg(finding.firstRow + 1);
    }
    return QString();
}

// A script's line as a message shows it: enough of it to recognise,
// control characters escaped.
QString shownLine(const QString &decoded)
{
    if (decoded.isEmpty())
        return QStringLiteral("an empty line");
    constexpr qsizetype Longest = 60;
    const bool cut = decoded.size() > Longest;
    return u'"' + visibleText(decoded.left(Longest)) + (cut ? QStringLiteral("…\"") : QStringLiteral("\""));
}

// A line of the block's tail as a message names it.
QString blockLineText(QByteArrayView line)
{
    return line.isEmpty() ? QStringLiteral("an empty line (the purge prompt's default)")
                          : u'"' + QString::fromLatin1(line) + u'"';
}

// What is wrong in a script, without its line.
QString scriptFaultText(const ScriptFault &fault)
{
    using Kind = ScriptFault::Kind;
    const QString found = shownLine(fault.found);
    switch (fault.kind) {
    case Kind::LoneLineFeed: return QStringLiteral("the line ends in LF alone; the script's lines end in CR LF");
    case Kind::CarriageReturnInLine: return QStringLiteral("a CR inside the line");
    case Kind::FirstLineNotFiledia:
        return QStringLiteral("expected \"filedia\" as the script's first line, found %1").arg(found);
    case Kind::SecondLineNotZero:
        return QStringLiteral("expected \"0\" after the first \"filedia\" (file dialogs off), found %1").arg(found);
    case Kind::NeitherBlockNorEnd:
        return QStringLiteral("expected \"_open\" to start a drawing's block or \"filedia\" to end the script, "
                              "found %1")
            .arg(found);
    case Kind::PathNotQuoted:
        return QStringLiteral("expected the drawing's path between double quotes after \"_open\", found %1")
            .arg(found);
    case Kind::QuoteInPath: return QStringLiteral("a double quote inside the drawing's path");
    case Kind::WrongBlockLine: {
        const auto &tail = ScriptReader::BlockTail;
        const qsizetype at = fault.blockLine;
        const QString after = at == 0 ? QStringLiteral("the drawing's path")
            : tail[size_t(at - 1)].isEmpty() ? QStringLiteral("the empty line")
                                             : blockLineText(tail[size_t(at - 1)]);
        return QStringLiteral("expected %1 after %2, found %3").arg(blockLineText(tail[size_t(at)]), after, found);
    }
    case Kind::LastLineNotOne:
        return QStringLiteral("expected \"1\" after the closing \"filedia\" (file dialogs on), found %1").arg(found);
    case Kind::LineEndAfterLastLine: return QStringLiteral("a line end after the script's last line \"1\"");
    case Kind::GoesOnAfterLastLine: return QStringLiteral("the script goes on after its last line \"1\"");
    case Kind::Empty: return QStringLiteral("the script is empty");
    case Kind::EndsInBlock:
        return QStringLiteral("the script ends after line %1 in the middle of a drawing's block").arg(fault.lastLine);
    case Kind::EndsWithoutLastLine:
        return QStringLiteral("the script ends after line %1 without its last line \"1\"").arg(fault.lastLine);
    case Kind::EndsWithoutEpilogue:
        return QStringLiteral("the script ends after line %1 without the closing \"filedia\" and \"1\"")
            .arg(fault.lastLine);
    }
    return QString();
}

// What is wrong with the line a list was refused for.
QString listFault(const ListRefusal &refusal)
{
    using Reason = ListRefusal::Reason;
    switch (refusal.reason) {
    case Reason::NulByte: return QStringLiteral("a NUL byte: binary data, not text");
    case Reason::Utf16Text: return QStringLiteral("UTF-16 text; save the file as UTF-8");
    case Reason::CrLineEnds:
        return QStringLiteral("a script whose lines end in CR alone; save it with CR LF or LF line ends");
    case Reason::LineTooLong: return QStringLiteral("longer than %1 bytes").arg(ListReader::MaxLineBytes);
    case Reason::TooManyDrawings: return QStringLiteral("more than %1 drawings").arg(ListReader::MaxDrawings);
    case Reason::ContentTooLarge:
        return QStringLiteral("the content runs past %1 MiB").arg(ListReader::MaxContentBytes / (1024 * 1024));
    case Reason::NotUtf8: return QStringLiteral("not UTF-8 text");
    case Reason::MixedEncodings: return QStringLiteral("UTF-8 text, so the list mixes two encodings");
    case Reason::NoCharacterInFallback: return QStringLiteral("a byte it has no character for");
    case Reason::NotAbsolute: return QStringLiteral("not an absolute path");
    case Reason::NotAbsoluteLeadingBlank: return QStringLiteral("not an absolute path (it starts with a blank)");
    case Reason::BreaksTheCommand:
        return CliTexts::refusedPathLine({-1, refusal.path, ScriptRefusal::Reason::BreaksTheCommand});
    case Reason::NotInEncoding:
        return CliTexts::refusedPathLine({-1, refusal.path, ScriptRefusal::Reason::NotInEncoding});
    case Reason::NotInFileNameEncoding: return QStringLiteral("the path is not in the file system's encoding");
    case Reason::ScriptOfAnotherShape: return scriptFaultText(refusal.scriptFault);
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
        "drawings not saved. Exit status: 0 all saved, 1 error, 3 not all saved.\n"
        "--run starts the CAD program (--cad) on the drawings itself, several side by\n"
        "side, largest first, each job ended with its whole process tree when a clock\n"
        "runs out; it skips what the check finds, tells each drawing's outcome from\n"
        "the drawing (saved, not saved, crashed, timed out, damaged, skipped), keeps a\n"
        "journal that --resume goes on from, and reports as --after does. Exit\n"
        "status: 0 all saved, 1 error before the night, 3 not all saved, 130\n"
        "interrupted.")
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

QString optionGivenTwice(const QString &name)
{
    return QStringLiteral("Option '%1' given more than once").arg(name);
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

QString scriptFault(const ScriptFault &fault)
{
    if (fault.endsEarly())
        return scriptFaultText(fault);
    return QStringLiteral("line %1: %2").arg(fault.line).arg(scriptFaultText(fault));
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

QString refusedPathLine(const ScriptRefusal &refusal)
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

QString outputRefused(const QString &fileName, const OutputRefusal &refusal)
{
    switch (refusal.reason) {
    case OutputRefusal::Reason::ListedDrawing:
        return QStringLiteral("will not write %1: it is drawing %2 of the list (is the file's name missing "
                              "after the option?)")
            .arg(quoted(fileName))
            .arg(refusal.row + 1);
    case OutputRefusal::Reason::DrawingFile:
        return QStringLiteral("will not write %1: it is a drawing (it begins with a DWG version tag)")
            .arg(quoted(fileName));
    }
    return QString();
}

QString findingLine(const QString &entry, const DrawingCheck &check, const DrawingCheck::Finding &finding)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(entry),
                                        findingText(finding, entry, check.cadRelease(), check.versions().at(finding.row)));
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

// --split and --per-script.

QString splitOption()
{
    return QStringLiteral("Write N scripts instead of one, for N CAD seats or instances sharing the "
                          "night: -o FILE's name with -1 to -N before its extension "
                          "(CISTI-1.scr ...). Each drawing goes into one of them, each keeps the "
                          "list's order, and the sizes of their drawings (missing ones count 0) "
                          "add up as evenly as possible. Scripts this program wrote that are "
                          "numbered above N, left from an earlier run, are removed and named.");
}

QString perScriptOption()
{
    return QStringLiteral("Write scripts of at most K drawings each, the list cut in its order, "
                          "named as for --split: for a CAD application restarted every K "
                          "drawings.");
}

QString partsNotANumber(const QString &option, bool ofScripts, const QString &value)
{
    return QStringLiteral("Option '%1' needs a whole number of %2 from 1 up, not '%3'")
        .arg(option, ofScripts ? QStringLiteral("scripts") : QStringLiteral("drawings"), value);
}

QString splitWithPerScript()
{
    return QStringLiteral("Options 'split' and 'per-script' cannot be used together");
}

QString partsWithoutFile(const QString &option)
{
    return QStringLiteral("Option '%1' writes files named after -o FILE; give one (not '-')").arg(option);
}

QString partsIntoFolder(const QString &option, const QString &output)
{
    return QStringLiteral("Option '%1' writes files named after -o FILE, and %2 names a folder; give a file's "
                          "name in it")
        .arg(option, quoted(output));
}

QString checkOnlyWithParts(const QString &option)
{
    return QStringLiteral("Option 'check-only' writes no script, so '%1' has nothing to write").arg(option);
}

QString noDrawingForParts()
{
    return QStringLiteral("there is no drawing to write in parts; each part needs at least one.");
}

QString tooFewDrawingsForParts(qsizetype drawings, qsizetype parts)
{
    return QStringLiteral("cannot split %1 drawing%2 into %3 parts; each part needs at least one "
                          "drawing.")
        .arg(drawings)
        .arg(drawings == 1 ? QString() : QStringLiteral("s"))
        .arg(parts);
}

QString partsAftermath(qsizetype written, qsizetype parts)
{
    if (written == 0)
        return QStringLiteral("no part was written.");
    const QString kept = written == 1 ? QStringLiteral("part 1 was written and stays")
                                      : QStringLiteral("parts 1 to %1 were written and stay").arg(written);
    const QString lost = written + 1 == parts
        ? QStringLiteral("part %1 was not written").arg(parts)
        : QStringLiteral("parts %1 to %2 were not written").arg(written + 1).arg(parts);
    return QStringLiteral("%1, %2.").arg(kept, lost);
}

QString stalePartRemoved(const QString &fileName)
{
    return QStringLiteral("removed %1 left from an earlier run with more parts").arg(quoted(fileName));
}

QString stalePartForeign(const QString &fileName)
{
    return QStringLiteral("warning: %1 is named like a part but is no script this program wrote; "
                          "it is left as it is")
        .arg(quoted(fileName));
}

QString stalePartOtherUsers(const QString &fileName)
{
    return QStringLiteral("warning: %1 is named like a part but belongs to another user; it is left as it is")
        .arg(quoted(fileName));
}

QString earlierPartLeft(const QString &fileName)
{
    return QStringLiteral("warning: %1 still holds a script of an earlier run; do not run it beside the new parts")
        .arg(quoted(fileName));
}

QString partSetBusy(const QString &target)
{
    return QStringLiteral("another run is writing the parts of %1 right now; no part was written")
        .arg(quoted(target));
}

QString stalePartNotRemoved(const QString &fileName, int osError)
{
    return failure(QStringLiteral("cannot remove %1 left from an earlier run with more parts").arg(quoted(fileName)),
                   qt_error_string(osError), ioErrorText(osError));
}

// --after.

QString afterOption()
{
    return u"The morning after: read SCRIPT (or a list) the night's run worked through and report, "
           "from each drawing's modification time, which drawings the run saved, which it did not, "
           "where it stopped and how long it took. Takes no PATH."_s;
}

QString sinceOption()
{
    return u"With --after: the run started at TIME (2026-12-15T22:00, '2026-12-15 22:00', or with an "
           "offset such as +01:00), not at the script's modification time."_s;
}

QString csvOption()
{
    return u"With --after: write a table of every drawing (path;state;modified, UTF-8) to FILE; "
           "'-' prints it."_s;
}

QString optionBelongsToAfter(const QString &name)
{
    return u"Option '%1' belongs to --after"_s.arg(name);
}

QString afterWithWritingOption(const QString &option)
{
    return u"Option 'after' reads a script that was run; '%1' belongs to writing one"_s.arg(option);
}

QString afterWithPaths()
{
    return u"Option 'after' takes no PATH; the drawings are those of its SCRIPT"_s;
}

QString afterWithoutName()
{
    return u"Option 'after' needs a file name"_s;
}

QString sinceUnknown(const QString &given)
{
    return u"Option 'since' takes a date and time such as 2026-12-15T22:00 or '2026-12-15 22:00', "
           "not '%1'"_s.arg(given);
}

QString sinceSkipped(const QString &given)
{
    return u"Option 'since': '%1' names no moment, as the clock skips that time when summer time starts; "
           "give the time after the change, or an offset such as +01:00"_s.arg(given);
}

QString sinceTwice(const QString &given, const QDateTime &first, const QDateTime &second)
{
    return u"Option 'since': '%1' names two moments, as the clock shows that time twice when summer time "
           "ends; add the offset, %2 for the first or %3 for the second"_s.arg(given, offsetText(first),
                                                                                 offsetText(second));
}

QString scriptWithoutTimeWithoutSince(const QString &script)
{
    return u"%1 is no regular file (a pipe or a FIFO), so its modification time is not the run's start: "
           "give the run's start with --since"_s.arg(quoted(script));
}

QString standardInputWithoutSince()
{
    return u"The standard input has no modification time: give the run's start with --since"_s;
}

QString csvWithoutName()
{
    return u"Option 'csv' needs a file name; '-' prints the table"_s;
}

QString outputAndCsvBothPrint()
{
    return u"Options 'o' and 'csv' can't both print to the standard output"_s;
}

QString outputAndCsvOneFile(const QString &fileName)
{
    return u"Options 'o' and 'csv' both name %1: the table would replace the script"_s.arg(quoted(fileName));
}

QString cannotReadModificationTime(const QString &source)
{
    return u"cannot read the modification time of %1"_s.arg(source);
}

QString lockText(const DrawingLock &lock)
{
    QString text = u"in use (lock file %1)"_s.arg(QDir::toNativeSeparators(lock.path));
    const LockHolder &holder = lock.holder;
    if (!holder.isEmpty()) {
        QStringList held = {u"held"_s};
        if (!holder.user.isEmpty())
            held.append(u"by "_s + holder.user);
        if (!holder.machine.isEmpty())
            held.append(u"on "_s + holder.machine);
        if (holder.since.isValid())
            held.append(u"since "_s + holder.since.toString(u"yyyy-MM-dd HH:mm"_s));
        text += u", "_s + held.join(u' ');
    }
    if (lock.probablyStale)
        text += u", probably stale (older than the drawing)"_s;
    return text;
}

QString stateText(RunOutcome::State state)
{
    using State = RunOutcome::State;
    switch (state) {
    case State::Saved: return u"saved"_s;
    case State::SavedOutOfOrder: return u"saved out of order"_s;
    case State::NotSaved: return u"not saved"_s;
    case State::InUse: return u"in use"_s;
    case State::Missing: return u"missing"_s;
    case State::InTheFuture: return u"modified in the future"_s;
    }
    return QString();
}

QString momentText(const QDateTime &moment)
{
    const QDateTime local = moment.toLocalTime();
    const QString text = local.toString(u"yyyy-MM-dd HH:mm:ss"_s);
    // In the hour the clock shows twice, the offset tells which one it was.
    return shownTwiceOnTheClock(local) ? text + u' ' + offsetText(local) : text;
}

QString durationText(qint64 milliseconds)
{
    using Units = DurationParts::Units;
    const DurationParts parts = DurationParts::of(milliseconds);
    switch (parts.units) {
    case Units::Tenths: return u"%1 s"_s.arg(double(parts.first) / 1000, 0, 'f', 1);
    case Units::Seconds: return u"%1 s"_s.arg(parts.first);
    case Units::MinutesSeconds: return u"%1 min %2 s"_s.arg(parts.first).arg(parts.second);
    case Units::HoursMinutes: return u"%1 h %2 min"_s.arg(parts.first).arg(parts.second);
    }
    return QString();
}

namespace {

// What the report says of one drawing, or nothing for a drawing not worth a
// line of its own; namedNotSaved: the row up to which drawings not saved are
// named.
QString drawingText(const RunOutcome &outcome, qsizetype row, qsizetype namedNotSaved)
{
    using State = RunOutcome::State;
    const DrawingTrace &trace = outcome.traces().at(row);
    // A lock file beside a saved drawing would stop the next run all the same.
    const QString lock = trace.lock.exists() ? u", yet "_s + lockText(trace.lock) : QString();
    const State state = outcome.states().at(row);
    switch (state) {
    case State::Saved: return lock.isEmpty() ? QString() : stateText(state) + lock;
    case State::SavedOutOfOrder:
        return u"%1, at %2, after a drawing that was not saved"_s.arg(
                   stateText(state), momentText(QDateTime::fromMSecsSinceEpoch(trace.modified)))
            + lock;
    case State::NotSaved: return row < namedNotSaved ? stateText(state) : QString();
    case State::InUse: return stateText(State::NotSaved) + u", "_s + lockText(trace.lock);
    case State::Missing:
        return trace.osError == 0 ? stateText(state)
                                  : u"%1 (%2)"_s.arg(stateText(state), qt_error_string(trace.osError));
    case State::InTheFuture:
        return u"%1, at %2: a clock set wrong? it tells nothing of the run"_s.arg(
            stateText(state), momentText(QDateTime::fromMSecsSinceEpoch(trace.modified)));
    }
    return QString();
}

} // namespace

OutcomeReport outcomeReport(const RunOutcome &outcome, bool startGiven)
{
    using State = RunOutcome::State;
    OutcomeReport lines;
    const qsizetype total = outcome.entries().size();
    const std::optional<qsizetype> stop = outcome.stopRow();
    for (qsizetype row = 0; row < total; ++row) {
        const QString text = drawingText(outcome, row, stop.value_or(total));
        if (!text.isEmpty())
            lines.drawings.append(QDir::toNativeSeparators(outcome.entries().at(row)) + u": "_s + text);
    }

    lines.summary.append(u"run started %1 (%2)"_s.arg(
        momentText(outcome.runStart()), startGiven ? u"--since"_s : u"the script's modification time"_s));
    QString saved = u"saved %1 of %2"_s.arg(outcome.savedCount()).arg(counted(total, u"drawing"_s));
    if (outcome.count(State::SavedOutOfOrder) > 0)
        saved += u" (%1 out of order)"_s.arg(outcome.count(State::SavedOutOfOrder));
    if (!outcome.allSaved()) {
        saved += u"; not saved: %1"_s.arg(total - outcome.savedCount());
        QStringList why;
        if (outcome.count(State::Missing) > 0)
            why.append(u"%1 missing"_s.arg(outcome.count(State::Missing)));
        if (outcome.count(State::InUse) > 0)
            why.append(u"%1 in use"_s.arg(outcome.count(State::InUse)));
        if (outcome.count(State::InTheFuture) > 0)
            why.append(u"%1 modified in the future"_s.arg(outcome.count(State::InTheFuture)));
        if (!why.isEmpty())
            saved += u" ("_s + why.join(u", "_s) + u')';
    }
    lines.summary.append(saved);
    if (stop) {
        lines.summary.append(u"stopped at drawing %1 of %2, %3: no drawing from there on was saved"_s.arg(*stop + 1)
                                 .arg(total)
                                 .arg(quoted(outcome.entries().at(*stop))));
    }
    if (const std::optional<qint64> each = outcome.millisecondsPerDrawing()) {
        lines.summary.append(u"saves from %1 to %2 (%3), %4 per drawing"_s.arg(
            momentText(outcome.firstSave()), momentText(outcome.lastSave()),
            durationText(outcome.firstSave().msecsTo(outcome.lastSave())), durationText(*each)));
    } else if (outcome.savedCount() == 1) {
        lines.summary.append(u"one save, at %1"_s.arg(momentText(outcome.firstSave())));
    }
    return lines;
}

} // namespace CliTexts

namespace {

using NightState = NightRecord::State;

// A crash's code as people look it up: the signal's name on POSIX, the
// exception code in hex on Windows.
QString crashText(qint64 code)
{
#ifdef Q_OS_WIN
    return u"exception code 0x%1"_s.arg(QString::number(quint32(code), 16).toUpper().rightJustified(8, u'0'));
#else
    static const std::pair<int, const char16_t *> Names[] = {
        {4, u"SIGILL"}, {6, u"SIGABRT"}, {7, u"SIGBUS"}, {8, u"SIGFPE"}, {9, u"SIGKILL"},
        {11, u"SIGSEGV"}, {13, u"SIGPIPE"}, {15, u"SIGTERM"},
    };
    for (const auto &[number, name] : Names) {
        if (number == code)
            return u"signal %1, %2"_s.arg(code).arg(QStringView(name));
    }
    return u"signal %1"_s.arg(code);
#endif
}

// An argument as a reader would type it back: quoted when it holds a blank.
QString shownArgument(const QString &argument)
{
    if (!argument.isEmpty() && !argument.contains(u' ') && !argument.contains(u'\t'))
        return argument;
    return u'"' + argument + u'"';
}

QString commandText(const CommandTemplate &command)
{
    QStringList words = {shownArgument(command.program())};
    for (const QString &argument : command.arguments())
        words.append(shownArgument(argument));
    return words.join(u' ');
}

} // namespace

namespace CliTexts {

QString runOption()
{
    return u"Run the night: start the CAD program (--cad) on the drawings of the lists and PATHs, "
           "several side by side, each job watched by two clocks; report what each job did to its "
           "drawing."_s;
}

QString resumeOption()
{
    return u"Go on with a night that was cut off, from its JOURNAL alone: what was saved is not run "
           "again, what was running runs again."_s;
}

QString cadOption()
{
    return u"With --run: the CAD PROGRAM (its console build, or a full application)."_s;
}

QString cadArgsOption()
{
    return u"With --run: the program's ARGS, split at blanks outside double quotes; {drawing}, {script} "
           "and {worker} are replaced as whole arguments. With {drawing}, one process per drawing "
           "(default '%1'); without it, one per share of the drawings, given a whole cleaning script "
           "(default '%2' for %3)."_s.arg(CommandTemplate::ConsoleArguments, CommandTemplate::ApplicationArguments,
                                         CommandTemplate::knownApplications().join(u", "_s));
}

QString workersOption()
{
    return u"With --run: N processes side by side (default %1), the largest drawings first."_s.arg(
        NightSettings::DefaultWorkers);
}

QString stallOption()
{
    return u"With --run: end a job after SECONDS with no output and no change to its drawing "
           "(default %1)."_s.arg(NightSettings::DefaultStallSeconds);
}

QString timeLimitOption()
{
    return u"With --run: end a job after SECONDS on one drawing, whatever it does (default %1: an hour, "
           "far above an honest job's minutes)."_s.arg(NightSettings::DefaultTimeLimitSeconds);
}

QString runFolderOption()
{
    return u"With --run: keep the night's scripts, outputs and journal in DIR (default: a new folder "
           "under the user's data folder, Tarvolin/runs)."_s;
}

QString jobScriptOption()
{
    return u"With --run, one process per drawing: run the commands of FILE on each drawing instead of "
           "the cleaning block's; FILE must not open a drawing."_s;
}

QString journalOption()
{
    return u"With --run: write the journal to FILE (default: journal.txt in the run's folder)."_s;
}

QString runWithoutCad()
{
    return u"Option 'run' needs the CAD program: give --cad PROGRAM"_s;
}

QString notAPositiveNumber(const QString &option, const QString &value)
{
    return u"Option '%1' takes a whole number of 1 or more, not '%2'"_s.arg(option, value);
}

QString optionBelongsToRun(const QString &option)
{
    return u"Option '%1' belongs to --run"_s.arg(option);
}

QString runWithOption(const QString &mode, const QString &option)
{
    return u"Option '%1' can't go with '%2'"_s.arg(mode, option);
}

QString runAndResume()
{
    return u"Options 'run' and 'resume' can't go together: the journal holds the night to resume"_s;
}

QString resumeWithDrawings()
{
    return u"Option 'resume' takes no PATH or list; the drawings are those of its journal"_s;
}

QString nameNeeded(const QString &option)
{
    return u"Option '%1' needs a file name"_s.arg(option);
}

QString nightRefusal(const NightRefusal &refusal)
{
    using Reason = NightRefusal::Reason;
    const QString path = quoted(refusal.error.path());
    const QString reason = refusal.error.error() != 0 ? qt_error_string(refusal.error.error()) : QString();
    switch (refusal.reason) {
    case Reason::ProgramMissing: return u"the CAD program %1 does not exist"_s.arg(path);
    case Reason::ProgramNotExecutable: return u"the CAD program %1 is no program you may run"_s.arg(path);
    case Reason::RunFolderNotWritable: return u"cannot write the run's folder %1: %2"_s.arg(path, reason);
    case Reason::BadTemplate:
        switch (refusal.templateFault.fault) {
        case CommandTemplate::Fault::UnclosedQuote: return u"the CAD arguments hold an unclosed double quote"_s;
        case CommandTemplate::Fault::PlaceholderInArgument:
            return u"the CAD argument '%1' holds a placeholder inside it; {drawing}, {script} and {worker} "
                   "stand as whole arguments"_s.arg(refusal.templateFault.argument);
        case CommandTemplate::Fault::NoPlaceholder:
            return u"the CAD arguments hold neither {drawing} nor {script}: the program would be told "
                   "nothing of the night"_s;
        }
        break;
    case Reason::JobScriptUnreadable: return u"cannot read the job script %1: %2"_s.arg(path, reason);
    case Reason::JobScriptOpens:
        return u"the job script %1 opens a drawing (line %2): the CAD console opens each job's drawing "
               "itself"_s.arg(path)
            .arg(refusal.line);
    case Reason::JobScriptPerShare:
        return u"a job script is for one process per drawing; the CAD arguments hold no {drawing}, so each "
               "process runs a whole cleaning script"_s;
    case Reason::JournalNotWritable: return u"cannot write the journal %1: %2"_s.arg(path, reason);
    case Reason::JournalUnreadable: return u"cannot read the journal %1: %2"_s.arg(path, reason);
    case Reason::NotAJournal: return u"%1 is no night's journal (line %2)"_s.arg(path).arg(refusal.line);
    }
    return QString();
}

QStringList nightStart(const NightPlan &plan, qsizetype waiting)
{
    const NightSettings &settings = plan.settings;
    const bool perDrawing = settings.command.mode() == CommandTemplate::Mode::PerDrawing;
    return {
        u"%1 %2, %3 to run, %4, one process per %5: %6"_s.arg(
            plan.resumed ? u"resuming the night of"_s : u"night of"_s, counted(plan.drawings.size(), u"drawing"_s))
            .arg(waiting)
            .arg(counted(settings.workers, u"worker"_s), perDrawing ? u"drawing"_s : u"share"_s,
                 commandText(settings.command)),
        u"run folder %1, journal %2"_s.arg(quoted(settings.runFolder), quoted(settings.journal)),
    };
}

QString nightOutcome(const NightRecord &drawing, const NightPlan &plan)
{
    const QString state = nightStateText(drawing.state);
    switch (drawing.state) {
    case NightState::NotSaved:
        if (drawing.startError != 0)
            return u"%1 (the program could not be started: %2)"_s.arg(state, qt_error_string(drawing.startError));
        return u"%1 (exit code %2, drawing unchanged)"_s.arg(state).arg(drawing.exitCode);
    case NightState::Crashed: return u"%1 (%2)"_s.arg(state, crashText(drawing.exitCode));
    case NightState::TimedOut:
        return drawing.clock == NightRecord::Clock::Stall
            ? u"%1 (no output and no change to the drawing for %2)"_s.arg(
                  state, durationText(qint64(plan.settings.stallSeconds) * 1000))
            : u"%1 (time limit of %2 reached)"_s.arg(state,
                                                     durationText(qint64(plan.settings.timeLimitSeconds) * 1000));
    case NightState::Damaged:
        return drawing.backup.isEmpty()
            ? u"%1 (rewritten, but empty or without its DWG header now; no backup beside it)"_s.arg(state)
            : u"%1 (rewritten, but empty or without its DWG header now; backup %2)"_s.arg(state,
                                                                                       quoted(drawing.backup));
    case NightState::Skipped:
        return u"%1: %2"_s.arg(state, findingText(drawing.finding, drawing.path, plan.settings.cadRelease,
                                                  std::nullopt));
    case NightState::Duplicate:
        return u"%1 (as drawing %2, which runs once)"_s.arg(state).arg(drawing.finding.firstRow + 1);
    default: return state;
    }
}

QString nightProgressLine(qsizetype done, qsizetype total, const NightRecord &drawing, const NightPlan &plan)
{
    QString line = u"[%1/%2] %3: %4"_s.arg(done).arg(total).arg(QDir::toNativeSeparators(drawing.path),
                                                              nightOutcome(drawing, plan));
    if (drawing.worker > 0 && drawing.started > 0 && drawing.ended >= drawing.started) {
        const QString job = u"worker %1, %2"_s.arg(drawing.worker).arg(durationText(drawing.ended - drawing.started));
        // One pair of parentheses: "crashed (signal 11, SIGSEGV; worker 2, 0.4 s)".
        if (line.endsWith(u')'))
            line.insert(line.size() - 1, u"; "_s + job);
        else
            line += u" ("_s + job + u')';
    }
    return line;
}

QString nightStatusLine(qsizetype done, qsizetype total, qsizetype failed, std::optional<qint64> millisecondsLeft)
{
    QString line = u"%1/%2 done, %3 failed"_s.arg(done).arg(total).arg(failed);
    if (millisecondsLeft)
        line += u", about %1 left"_s.arg(durationText(*millisecondsLeft));
    return line;
}

QString nightInterrupted()
{
    return u"interrupted: every running job was ended, the drawings not finished are recorded as not run"_s;
}

QString nightJournalFailed(const OsResult<> &error, const QString &text)
{
    return failure(u"cannot write the journal %1"_s.arg(quoted(error.path())), qt_error_string(error.error()),
                   text);
}

QString nightStateText(NightRecord::State state)
{
    switch (state) {
    case NightState::Waiting: return u"waiting"_s;
    case NightState::Running: return u"running"_s;
    case NightState::Saved: return u"saved"_s;
    case NightState::NotSaved: return u"not saved"_s;
    case NightState::Crashed: return u"crashed"_s;
    case NightState::TimedOut: return u"timed out"_s;
    case NightState::Damaged: return u"damaged"_s;
    case NightState::Skipped: return u"skipped"_s;
    case NightState::Duplicate: return u"listed twice"_s;
    case NightState::NotRun: return u"not run"_s;
    }
    return QString();
}

OutcomeReport nightReport(const NightPlan &plan, qint64 nightMilliseconds)
{
    OutcomeReport lines;
    qsizetype jobs = 0;
    qint64 jobMilliseconds = 0;
    for (const NightRecord &drawing : plan.drawings) {
        if (drawing.started > 0 && drawing.ended >= drawing.started && drawing.state != NightState::NotRun) {
            ++jobs;
            jobMilliseconds += drawing.ended - drawing.started;
        }
        if (!drawing.failed())
            continue;
        lines.drawings.append(QDir::toNativeSeparators(drawing.path) + u": "_s + nightOutcome(drawing, plan));
        for (const QString &line : drawing.lastLines)
            lines.drawings.append(u"    "_s + line);
    }
    const qsizetype duplicates = plan.count(NightState::Duplicate);
    const qsizetype total = plan.drawings.size() - duplicates;
    const qsizetype saved = plan.count(NightState::Saved);
    QString summary = u"saved %1 of %2"_s.arg(saved).arg(counted(total, u"drawing"_s));
    if (saved < total) {
        QStringList why;
        for (const NightState state : {NightState::NotSaved, NightState::Crashed, NightState::TimedOut,
                                       NightState::Damaged, NightState::Skipped, NightState::NotRun}) {
            if (const qsizetype count = plan.count(state))
                why.append(u"%1 %2"_s.arg(count).arg(nightStateText(state)));
        }
        summary += u"; not saved: %1 (%2)"_s.arg(total - saved).arg(why.join(u", "_s));
    }
    if (duplicates > 0)
        summary += u"; %1 listed twice, run once"_s.arg(duplicates);
    lines.summary.append(summary);
    if (jobs > 0) {
        lines.summary.append(u"%1 per drawing, the night %2 with %3"_s.arg(
            durationText(jobMilliseconds / jobs), durationText(nightMilliseconds),
            counted(plan.settings.workers, u"worker"_s)));
    }
    lines.summary.append(u"run folder %1, journal %2"_s.arg(quoted(plan.settings.runFolder),
                                                            quoted(plan.settings.journal)));
    return lines;
}

} // namespace CliTexts
