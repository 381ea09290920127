#pragma once

#include "drawings/drawingcheck.h"
#include "script/listrefusal.h"
#include "script/scriptwriter.h"

#include <QList>
#include <QStringList>
#include <QString>

#include <utility>

// Every text tarvolin-script writes, in English, as batch users and their
// scripts expect: a reviewer finds them all here. Paths go in as given and
// are quoted here; the program escapes control characters in every line it
// reports. The run time's error texts (ioErrorText) come in as arguments.
namespace CliTexts {

// --help: what the program does, each option and the PATH argument.
QString description();
QString helpOption();
QString versionOption();
QString sortOption();
QString recursiveOption();
QString listOption();
QString checkOption();
QString checkOnlyOption();
QString outputOption();
QString cadVersionOption();
QString pathArgument();

// --version: the program's name and version on a line of its own.
QString versionLine(const QString &program, const QString &version);

// Usage errors, and the line after each.
QString cadVersionGivenTwice();
QString cadVersionWithoutCheck();
// releases: the names --cad-version takes, newest first.
QString cadVersionUnknown(const QStringList &releases, const QString &given);
QString outputGivenTwice();
QString outputWithoutName();
QString checkOnlyWithOutput();
QString standardInputTwice();
QString tryHelp();

// A path as a message names it: quoted, with the system's own separators.
QString quoted(const QString &path);
// "1 drawing", "2 drawings".
QString counted(qsizetype count, const QString &noun);

// A line of the report on standard error: the program's name, then text.
QString reported(const QString &text);
// A failure: what failed, the system's reason, and in parentheses the text
// the window would show.
QString failure(const QString &what, const QString &reason, const QString &windowText);
// After the first problems reported, the count of the rest.
QString moreProblems(qsizetype count);

// A script that could not be saved as fileName, from the save's text and
// osError; a folder that isn't there is named as the reason, since the
// system's "No such file or directory" would point at the script itself.
QString saveFailure(const QString &fileName, int osError, const QString &text);
QString cannotWriteStandardOutput();
QString cannotWrite(const QString &fileName);
QString folderMissing(const QString &folder);

// Where paths were named: the standard input or a list file, as a list's
// messages name it, and as a path's messages add it (" (in ...)").
QString standardInput();
QString listFile(const QString &fileName);
QString namedIn(const QString &source);
QString cannotRead(const QString &source);
// A list that was not UTF-8 and was read in encoding.
QString listEncodingNotice(const QString &source, const QString &encoding);
// Why a list was refused, naming its line: "line 2: not UTF-8 text".
QString listRefusal(const ListRefusal &refusal);
QString notAListOrScript(const QString &source, const ListRefusal &refusal);

// A PATH argument, or a path of a list (from is namedIn() or empty).
QString relativeWithoutCurrentFolder(const QString &path, const QString &from);
QString cannotReadFolder(const QString &path, const QString &from, const QString &reason);
QString notADrawingName(const QString &path, const QString &from);
QString doesNotExist(const QString &path, const QString &from);
// A folder below a PATH that -r could not read, and the system's reason.
QString skippedFolder(const QString &path, const QString &reason);
QString foldersSkipped(int count);
QString scriptRefusal(const ScriptRefusal &refusal);

// --check: a finding's line, and the summary after them.
QString findingLine(const QString &entry, const DrawingCheck &check, const DrawingCheck::Finding &finding);
QString checkSummary(qsizetype checked, const DrawingCheck &check);

} // namespace CliTexts
