// Holds the script writer, the list writer and the path join against their
// promises for any list of file-name bytes: the script writer either refuses
// with a reason that holds, or writes a script that reads back into exactly
// the entries' bytes; a list that can go into a script comes back from its
// list file. The same bytes, taken as a file to load, hold the readers to
// theirs: they take nothing a writer would not have written, but for the
// line ends, byte-order mark and blank lines at the end that an editor
// gives a script it saves again.

#include "drawings/pathjoin.h"
#include "script/listfile.h"
#include "script/listreader.h"
#include "script/scriptreader.h"
#include "script/scriptwriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMetaEnum>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fault(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "scriptwriter_fuzzer: %s %s\n", what, qPrintable(detail));
    std::abort();
}

// A refusal as the fault's detail: the reason's name and the line.
QString refusalOf(const ListReader &reader)
{
    const std::optional<ListRefusal> &refusal = reader.refusal();
    if (!refusal)
        return QString();
    return QStringLiteral("%1 at line %2")
        .arg(QString::fromLatin1(QMetaEnum::fromType<ListRefusal::Reason>().valueToKey(int(refusal->reason))))
        .arg(refusal->line);
}

// A script's fault as a fault's detail: its kind's name and the line.
QString faultOf(const ScriptReader &reader)
{
    const ScriptFault &fault = reader.fault();
    return QStringLiteral("%1 at line %2")
        .arg(QString::fromLatin1(QMetaEnum::fromType<ScriptFault::Kind>().valueToKey(int(fault.kind))))
        .arg(fault.line);
}

// The reasons the writer may give for refusing an entry, stated here on their
// own rather than borrowed from the writer.
bool unwritable(const QString &entry)
{
    const bool control = std::any_of(entry.cbegin(), entry.cend(), [](QChar c) {
        return c.unicode() < u' ' || c.unicode() == 0x7F;
    });
    return control || entry.contains(u'"') || entry.contains(QChar::ReplacementCharacter)
        || QFile::decodeName(QFile::encodeName(entry)) != entry;
}

QByteArray scriptFor(const QStringList &entries)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!writeScript(entries, &buffer))
        fault("writeScript failed on a buffer");
    return buffer.data();
}

void checkWriter(const QStringList &entries)
{
    bool anyUnwritable = false;
    for (const QString &entry : entries)
        anyUnwritable = anyUnwritable || unwritable(entry);

    if (const auto refusal = firstScriptRefusal(entries)) {
        if (!anyUnwritable)
            fault("refused a list that can be written:", refusal->path);
        if (refusal->row < 0 || refusal->row >= entries.size() || entries.at(refusal->row) != refusal->path
            || !unwritable(refusal->path))
            fault("refused, naming an entry that can be written:", refusal->path);
        if (std::any_of(entries.cbegin(), entries.cbegin() + refusal->row, unwritable))
            fault("refused, naming another entry than the first that can't be written:", refusal->path);
        return;
    }
    if (anyUnwritable)
        fault("accepted an entry it can't write unchanged");

    QList<QByteArray> encoded;
    qsizetype expectedSize = 22;
    for (const QString &entry : entries) {
        encoded.append(QFile::encodeName(entry));
        expectedSize += 56 + encoded.constLast().size();
    }
    const QByteArray script = scriptFor(entries);
    if (script.size() != expectedSize)
        fault("script size is not 22 + sum(56 + N)");

    ScriptReader reader;
    if (!reader.read(script))
        fault("the writer's script doesn't read back:", faultOf(reader));
    // The written paths must be the entries' own file-system bytes, or the
    // script would open files other than the ones listed.
    if (reader.paths() != encoded)
        fault("the script names other files than the list");
}

// Whatever the reader accepts, the writer must produce from the paths read:
// the reader is no more lenient than the format.
void checkReader(const QByteArray &data)
{
    ScriptReader reader;
    if (!reader.read(data))
        return;
    QStringList entries;
    for (const QByteArray &path : reader.paths()) {
        entries.append(QFile::decodeName(path));
        // Decoding drops a leading byte-order mark; such a path can't come
        // back from text, which is no fault of the reader.
        if (QFile::encodeName(entries.constLast()) != path)
            return;
    }
    if (firstScriptRefusal(entries))
        return;
    if (scriptFor(entries) != data)
        fault("the reader accepted bytes the writer would not write");
}

QByteArray listFor(const QStringList &entries)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!writeList(entries, &buffer))
        fault("writeList failed on a buffer");
    return buffer.data();
}

// Whether a list file may name path: an absolute path, which on Linux,
// where the fuzzer runs, starts with "/". (So no first line of a list is
// "filedia" or starts with a byte-order mark.)
bool listable(const QString &path)
{
    return path.startsWith(u'/');
}

// Whether the list file of entries can read back as entries: empty entries
// are empty lines, which a list skips.
bool comesBack(const QStringList &entries)
{
    return std::all_of(entries.cbegin(), entries.cend(),
                       [](const QString &entry) { return entry.isEmpty() || listable(entry); });
}

void checkListWriter(const QStringList &entries)
{
    if (firstScriptRefusal(entries) || !comesBack(entries))
        return;
    QStringList expected = entries;
    expected.removeAll(QString());
    ListReader reader;
    if (!reader.read(listFor(entries)))
        fault("a written list doesn't read back:", refusalOf(reader));
    if (reader.paths() != expected)
        fault("the list file names other drawings than the list");
}

// What the reader takes from any file must be paths the script can hold,
// and, kept as a list, they must come back unchanged.
void checkListReader(const QByteArray &data)
{
    ListReader reader;
    if (!reader.read(data)) {
        if (!reader.refusal() || !reader.paths().isEmpty())
            fault("a refusal without a reason, or with paths taken");
        return;
    }
    if (const auto refusal = firstScriptRefusal(reader.paths()))
        fault("the list reader took a path the script refuses:", refusal->path);
    for (const QString &path : reader.paths()) {
        if (!listable(path))
            fault("the list reader took a path that is not absolute:", path);
    }
    ListReader again;
    if (!again.read(listFor(reader.paths())) || again.paths() != reader.paths())
        fault("paths read from a file don't come back from their list file");
}

bool blank(const QByteArray &line)
{
    return std::all_of(line.cbegin(), line.cend(), [](char c) { return c == ' ' || c == '\t'; });
}

// data as the writer would have written it, if an editor's changes are all
// that sets it apart: without a byte-order mark, CR LF between lines, no
// line end after the last and no blank lines after it.
QByteArray writersForm(const QByteArray &data)
{
    QList<QByteArray> lines = (data.startsWith("\xef\xbb\xbf") ? data.mid(3) : data).split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    while (lines.size() > 1 && blank(lines.constLast()))
        lines.removeLast();
    return lines.join("\r\n");
}

// A script an editor saved again reads as its drawings, and nothing more
// lenient: what the list reader takes as a script is the writer's script
// of its paths in all but the editor's changes; what the strict reader
// takes, with paths a list can hold, the list reader takes too.
void checkScriptLeniency(const QByteArray &data)
{
    const QByteArray form = writersForm(data);
    const qsizetype firstEnd = form.indexOf("\r\n");
    if ((firstEnd < 0 ? form : form.left(firstEnd)).compare("filedia", Qt::CaseInsensitive) != 0)
        return;
    ListReader lenient;
    const bool taken = lenient.read(data);
    if (taken && scriptFor(lenient.paths()) != form)
        fault("the list reader took a script other than the writer's but for an editor's changes");
    ScriptReader strict;
    if (!strict.read(data))
        return;
    QStringList paths;
    for (const QByteArray &path : strict.paths()) {
        paths.append(QFile::decodeName(path));
        if (QFile::encodeName(paths.constLast()) != path || !listable(paths.constLast()))
            return;
    }
    if (firstScriptRefusal(paths))
        return;
    if (!taken || lenient.paths() != paths)
        fault("the list reader refused a script the writer wrote:", refusalOf(lenient));
}

void checkJoin(const QStringList &parts)
{
    const QString folder = parts.value(0);
    for (const QString &name : parts) {
        const QString path = joinPath(folder, name);
        if (path != folder + QDir::separator() + name)
            fault("joinPath is not folder + separator + name:", path);
        if (!path.startsWith(folder) || path.at(folder.size()) != QDir::separator()
            || path.mid(folder.size() + 1) != name)
            fault("joinPath doesn't split back into folder and name:", path);
    }
}

} // namespace

// The input is a list of file names separated by NUL, the one byte no file
// name can hold; no input at all is the empty list.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     qsizetype(size));
    QStringList entries;
    if (!bytes.isEmpty()) {
        for (const QByteArray &name : bytes.split('\0'))
            entries.append(QFile::decodeName(name));
    }

    checkWriter(entries);
    checkReader(bytes);
    checkListWriter(entries);
    checkListReader(bytes);
    checkScriptLeniency(bytes);
    checkJoin(entries);
    return 0;
}
