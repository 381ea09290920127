#include "cli/clitexts.h"

#include "drawings/durationparts.h"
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
    case Reason::LineTooLong: return QStringLiteral("longer than %1 bytes").arg(ListReader::MaxLineBytes);
    case Reason::TooManyDrawings: return QStringLiteral("more than %1 drawings").arg(ListReader::MaxDrawings);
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
    }
    return QString();
}

QString momentText(const QDateTime &moment)
{
    return moment.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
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
