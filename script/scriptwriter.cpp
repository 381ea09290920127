#include "script/scriptwriter.h"

#include "drawings/prefetchahead.h"
#include "drawings/slices.h"
#include "script/pathcontent.h"
#include "script/scriptwriter_p.h"

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <vector>

namespace {

// What a block does to the drawing it opened: the empty line accepts the
// purge prompt's default and _N skips confirming each block name.
constexpr char DrawingLines[] = "_zoom\r\n_E\r\n_PURGE\r\n_B\r\n\r\n_N\r\n_qsave\r\n";

// Large enough that even a script of a million drawings takes a few dozen
// device writes, small enough not to matter in memory.
constexpr qsizetype ChunkSize = 1024 * 1024;

bool writeAll(QIODevice *device, const char *begin, const char *end)
{
    return device->write(begin, end - begin) == end - begin;
}

// Why path can't go into a script, or nothing. encoding serves one path
// after another.
std::optional<ScriptRefusal::Reason> refusalOf(const QString &path, FileNameEncoding &encoding)
{
    const PathContent content = pathContent(path);
    if (content.breaksTheCommand)
        return ScriptRefusal::Reason::BreaksTheCommand;
    // Plain ASCII is the same in every file-name encoding.
    if (content.ascii)
        return std::nullopt;
    // An undecodable file-name byte reaches us as U+FFFD, which would be
    // written as that character's bytes and name a different file; on
    // Windows, a character outside the ANSI code page comes back as "?" or
    // a look-alike.
    if (content.replacement || !encoding.roundTrips(path, content))
        return ScriptRefusal::Reason::NotInEncoding;
    return std::nullopt;
}

enum class Refusals { First, All };

// The refusals of the entries from row begin to row end, or only the first.
QList<ScriptRefusal> refusalsOfSlice(const QStringList &entries, qsizetype begin, qsizetype end, Refusals wanted)
{
    FileNameEncoding encoding;
    QList<ScriptRefusal> refusals;
    for (qsizetype index = begin; index < end; ++index) {
        prefetchAhead(entries, index);
        if (const auto reason = refusalOf(entries.at(index), encoding)) {
            refusals.append({index, entries.at(index), *reason});
            if (wanted == Refusals::First)
                break;
        }
    }
    return refusals;
}

// Each entry's look waits on memory for its string far longer than it
// computes: slices on threads of their own wait side by side. The slices'
// refusals, in the list's order.
QList<ScriptRefusal> refusalsInSlices(const QStringList &entries, Refusals wanted)
{
    const qsizetype slices = sliceCount(entries.size(), RefusalSliceEntries);
    std::vector<QList<ScriptRefusal>> found(static_cast<size_t>(slices));
    inSlices(entries.size(), slices, [&](qsizetype slice, qsizetype first, qsizetype last) {
        found[size_t(slice)] = refusalsOfSlice(entries, first, last, wanted);
    });
    QList<ScriptRefusal> refusals;
    for (const QList<ScriptRefusal> &slice : found) {
        refusals.append(slice);
        if (wanted == Refusals::First && !refusals.isEmpty())
            break;
    }
    return refusals;
}

} // namespace

std::optional<ScriptRefusal> firstScriptRefusal(const QStringList &entries)
{
    const QList<ScriptRefusal> refusals = refusalsInSlices(entries, Refusals::First);
    if (refusals.isEmpty())
        return std::nullopt;
    return refusals.first();
}

QList<ScriptRefusal> scriptRefusals(const QStringList &entries)
{
    return refusalsInSlices(entries, Refusals::All);
}

QList<ScriptRefusal> scriptRefusalsPlain(const QStringList &entries)
{
    return refusalsOfSlice(entries, 0, entries.size(), Refusals::All);
}

bool writeScript(const QStringList &entries, QIODevice *device)
{
    // File dialogs off, so that _open takes its name from the next line.
    static constexpr char Prologue[] = "filedia\r\n0\r\n";
    // The path is quoted so that spaces don't end it.
    static constexpr char BlockHead[] = "_open\r\n\"";
    static constexpr char PathEnd[] = "\"\r\n";
    static constexpr char BlockEnd[] = "_close\r\n";
    // No line end after the last "1": the file ends in that character.
    static constexpr char Epilogue[] = "filedia\r\n1";

    // Filled through a pointer and handed to the device whenever it holds
    // ChunkSize bytes: no call per path to grow it.
    FileNameEncoding encoding;
    QByteArray chunk(ChunkSize + 4096, Qt::Uninitialized);
    char *base = chunk.data();
    char *end = std::copy_n(Prologue, sizeof Prologue - 1, base);
    for (qsizetype index = 0; index < entries.size(); ++index) {
        prefetchAhead(entries, index);
        const QString &path = entries.at(index);
        const qsizetype room = qsizetype(sizeof BlockHead + sizeof PathEnd + sizeof DrawingLines + sizeof BlockEnd)
            + encoding.requiredSpace(path.size());
        if (chunk.size() - (end - base) < room) {
            // Only a path of thousands of characters needs more.
            const qsizetype used = end - base;
            chunk.resize(used + room);
            base = chunk.data();
            end = base + used;
        }
        end = std::copy_n(BlockHead, sizeof BlockHead - 1, end);
        end = encoding.write(path, end);
        end = std::copy_n(PathEnd, sizeof PathEnd - 1, end);
        end = std::copy_n(DrawingLines, sizeof DrawingLines - 1, end);
        end = std::copy_n(BlockEnd, sizeof BlockEnd - 1, end);
        if (end - base >= ChunkSize) {
            if (!writeAll(device, base, end))
                return false;
            end = base;
        }
    }
    end = std::copy_n(Epilogue, sizeof Epilogue - 1, end);
    return writeAll(device, base, end);
}

QByteArray drawingScript()
{
    return QByteArray(DrawingLines, sizeof DrawingLines - 1);
}
