#pragma once

#include "script/listencoding.h"
#include "script/listrefusal.h"
#include "script/scriptreader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <optional>

// Reads what a drawing list can be kept in, telling the two kinds apart by
// their first line:
// - a cleaning script as this program writes it (its first line is
//   "filedia"), whose drawings are the paths of its _open blocks, so an
//   earlier script can be opened and changed. What an editor does to a
//   script it saves is read too: LF line ends instead of CR LF (or a mix),
//   a line end after the last line "1", empty or blank lines after it, a
//   UTF-8 byte-order mark. Anything else of another shape is refused with
//   the first line that breaks the format and what was expected there
//   (ScriptReader). Its paths are in the file system's encoding, as the
//   writer writes them;
// - otherwise a list file: text, one path a line, LF line ends (CR LF read
//   too), no other syntax; empty lines are skipped and a byte-order mark at
//   the very start is ignored, as editors on Windows write one. The text is
//   UTF-8; a list that is not is read in the fallback encoding given, if
//   any (encodingUsed()), when its first line that is not UTF-8 comes
//   before any line that held other than ASCII (which reads the same in
//   both) and every line from there on decodes to a path, none of them
//   UTF-8 beyond ASCII. Otherwise it is refused for that first line.
// Every path read, of either kind, must be absolute ("/..." on Linux,
// "C:\..." or "\\server\share\..." on Windows), so that it names the same
// drawing from wherever the list is read and the CAD application runs; it
// is taken as it stands, a folder's path too, with the system's own
// separators as the window shows paths ("C:/a.dwg" is "C:\a.dwg"). A
// blank belongs to the path as any other character: a line that starts
// with one is no absolute path and is refused (its refusal says so, as the
// blank is hard to see), and a blank at the end stays part of the path.
// A line that no drawing path of the program can be (bytes that are not
// text or hold a NUL, as a binary file does; a path that is not absolute or
// that the script would refuse) or a script of another shape refuses the
// whole content, naming the first bad line: nothing is taken from a file
// that is neither kind.
//
// The content is taken in pieces as it arrives (feed(), then finish()), cut
// anywhere, even inside a line or a character: the reader holds the paths
// read so far and the one line that is not complete yet, never the content.
// So that neither can grow without end, a content that gives more than
// MaxDrawings drawings, holds a line longer than MaxLineBytes, or runs past
// MaxContentBytes in all, is refused at that line, whatever else it holds;
// an endless input ends there, and the paths held never take more than
// some twice the bytes read. A reader reads one content; read() starts
// afresh.
class ListReader final
{
public:
    // Twice the million drawings the program is measured with (bench/), and
    // few enough to hold: a path of 60 characters is a QString of 16 + 122
    // bytes, with the allocator's share and its 24-byte place in the list
    // some 200 bytes, so two million of them take some 400 MB.
    static constexpr qsizetype MaxDrawings = 2'000'000;
    // The bytes of one line before its LF (a CR before the LF counts).
    // Longer than any path Linux or Windows can open: Linux's longest is
    // 4,096 bytes, Windows' 32,767 UTF-16 units, at most three UTF-8 bytes
    // each.
    static constexpr qsizetype MaxLineBytes = 128 * 1024;
    // The bytes of the whole content: the million drawings the program is
    // measured with take some 60 MB; the bounds above alone let long lines
    // take 2,000,000 times 128 KiB, and their paths twice that in memory.
    static constexpr qint64 MaxContentBytes = qint64(512) * 1024 * 1024;

    // fallback: the encoding a list that is not UTF-8 is read in, or
    // nothing to refuse such a list.
    explicit ListReader(std::optional<ListEncoding> fallback = std::nullopt);

    // The whole content at once, as feed() and finish() take it; false when
    // content is neither kind, paths() is then empty.
    bool read(QByteArrayView content);

    // Takes the content's next bytes. False once the content is refused:
    // the rest need not be read, and finish() gives the same refusal.
    bool feed(QByteArrayView bytes);
    // Takes the end of the content: false when it is neither kind.
    bool finish();

    const QStringList &paths() const { return m_paths; }
    // The fallback's name once a list was read in it ("Windows-1250"); empty
    // while the content reads as UTF-8, for a script and after a refusal.
    QString encodingUsed() const;
    // Why the content was refused, or nothing while it is not.
    const std::optional<ListRefusal> &refusal() const { return m_refusal; }

private:
    enum class Kind { Undecided, List, Script };

    // The kind firstLine gives, complete or as far as it has come.
    static Kind kindOf(QByteArrayView firstLine, bool complete);
    // Checks bytes of the current line before it is complete: the line
    // holds lineSize bytes with them.
    bool withinBounds(QByteArrayView bytes, qsizetype lineSize);
    // Adds piece to the line not yet complete, within the bounds.
    bool holdPart(QByteArrayView piece);
    // Takes a complete line, within the bounds, its LF taken off; last when
    // no LF ended it.
    bool takeLine(QByteArrayView line, bool last);
    bool takeListLine(QByteArrayView line);
    // Takes a list line's text, not empty, in the fallback encoding.
    bool takeFallbackLine(QByteArrayView text);
    bool takeScriptLine(QByteArrayView line, bool last);
    // A path of the script, as the file system's bytes.
    void takeScriptPath(QByteArrayView bytes);
    // Adds a path that passed every check.
    void takePath(QString &&path);
    // Refuses the content for line (counted from 0).
    bool fail(qsizetype line, ListRefusal refusal);
    bool failScript();

    Kind m_kind = Kind::Undecided;
    // The current line's number, counted from 0.
    qsizetype m_line = 0;
    // The start of a line that the bytes fed so far do not end.
    QByteArray m_partial;
    // The bytes fed so far.
    qint64 m_fed = 0;
    bool m_refused = false;
    QStringDecoder m_utf8{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
    std::optional<ListEncoding> m_fallback;
    // Whether the list is read in m_fallback, and from which line on.
    bool m_inFallback = false;
    qsizetype m_fallbackLine = 0;
    // Whether a line before the current one held other than ASCII as UTF-8:
    // the list can then no longer be another encoding.
    bool m_utf8Seen = false;
    ScriptReader m_script;
    // The first path of the script that names no file the list could hold:
    // it refuses the content only if the script itself is well-formed.
    std::optional<ListRefusal> m_pathFault;
    qsizetype m_pathFaultLine = 0;

    QStringList m_paths;
    std::optional<ListRefusal> m_refusal;
};
