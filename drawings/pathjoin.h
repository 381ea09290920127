#pragma once

#include <QString>
#include <QStringView>

// How a system writes its paths. The rules below are rules of the text
// alone, so the Windows ones hold (and are tested) on any system.
enum class PathStyle { Posix, Windows };

#ifdef Q_OS_WIN
inline constexpr PathStyle NativePathStyle = PathStyle::Windows;
#else
inline constexpr PathStyle NativePathStyle = PathStyle::Posix;
#endif

// The one place where a drawing path is formed: folder text, one native
// separator, name. Plain concatenation on purpose: nothing is normalised, so a
// root folder ("/", "C:\" or "\\server\share\") yields two separators, and the
// script shows the path exactly as the list does.
QString joinPath(const QString &folder, QStringView name);

// How many characters of path are its root, the part that ".." never climbs
// above and that names the same place from any current drive and folder:
// "/" on Posix; "C:\" and "\\server\share\" on Windows, with either separator
// (a share's closing separator may be missing at the path's end). 0 for any
// other path: relative ones, and on Windows "\dir" and "C:dir", which hang on
// the current drive or that drive's current folder, and "\\server" without
// a share.
qsizetype pathRootLength(QStringView path, PathStyle style = NativePathStyle);

// path cleaned with '/' separators (on Windows '\' counts as one too): "."
// and ".." resolved, doubled separators and a closing one dropped, except
// that a Windows root keeps its own ("C:/", "//server/share/"). Going up from
// a Windows root stays there, as Windows itself takes it; on Posix, and for
// paths without a root, Qt's rule (QDir::cleanPath) stands as it always has.
QString cleanedPath(const QString &path, PathStyle style = NativePathStyle);

// A folder's text as the browser shows it and the folder scan joins names to:
// cleanedPath() in native separators. Folders given by hand (the command
// line) get the same text the window would show for them.
QString folderText(const QString &path);
