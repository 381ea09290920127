#pragma once

#include "drawings/drawingcheck.h"
#include "script/scriptwriter.h"

#include <QList>
#include <QString>

#include <utility>

// Every text the window shows, in Czech, the users' language: a translator
// or reviewer finds them all here. Names go in as the window shows them and
// come out with their control characters escaped (visibleText), so a name's
// line break can't pass for one of the message's own. The one
// exception are the run time's own error texts of a failed save
// (ioErrorText), which the window shows as they have always been.
namespace WindowTexts {

// The window's title.
QString windowTitle();

// The transfer column and the bottom bar.
QString addAllButton();
QString removeButton();
QString addSelectedButton();
QString clearButton();
QString saveButton();
// The sort button's caption names what its next click does.
QString sortButton(bool sorted);
QString exitButton();

// The menus, with their accelerator keys.
QString programMenu();
QString exitAction();
QString listMenu();
QString checkAction();
QString subFoldersAction();
QString loadListAction();
QString saveListAction();
QString saveSplitAction();
QString runOutcomeAction();

// The open dialog's file types, in QFileDialog's filter syntax.
QString listFileFilter();
// The name the save dialog offers for a drawing list.
QString defaultListName();

// The check's table: its column headers, the finding in a row, and the
// summary above it.
QString entryColumn();
QString findingColumn();
QString versionColumn();
QString finding(const DrawingCheck &check, const DrawingCheck::Finding &finding, const QString &entry);
// A version as the table and the summary name it: "R14 (AC1014)", "2018 a
// novější (AC1032)".
QString version(const DwgVersion &version);
// checked entries; each kind found with its count, and each version with
// its count, in the order shown.
QString checkSummary(qsizetype checked, const QList<std::pair<DrawingCheck::Problem, qsizetype>> &kinds,
                     const QList<std::pair<DwgVersion, qsizetype>> &versions);

// Messages of the error box. A text has no closing full stop (the box adds
// it); a detail goes below the text.

// Told after a list that was not UTF-8 was read in encoding (fileName
// native).
QString listEncodingNotice(const QString &fileName, const QString &encoding);
// Below a failure of a file chosen in a dialog: the file's whole path.
QString fileDetail(const QString &path);
// A script or list save refused before anything was written.
QString scriptRefusal(const ScriptRefusal &refusal);
// A list file that could not be read; osError is the system's code.
QString listUnreadable(int osError);
// A file that is neither a drawing list nor a cleaning script. refusal is
// the list reader's "line N: reason" (LoadedList::refusal).
QString listRefusal(const QString &fileName, const QString &refusal);
QString folderGone(const QString &folder);
// A folder that is there but could not be read (whole), and the system's
// reason, as qt_error_string words the read's error.
QString folderUnreadable(const QString &folder, const QString &reason);
// The folder label while a folder is read.
QString readingFolder();
QString volumeGone(const QString &root);
// The warning after "Přidat výkresy z podsložek" skipped folders.
QString foldersSkipped(int count);

} // namespace WindowTexts
