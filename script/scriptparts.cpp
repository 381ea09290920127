#include "script/scriptparts.h"

#include "drawings/parallelsort.h"
#include "script/scriptfile.h"
#include "script/scriptreader.h"
#include "script/scriptwriter.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <queue>
#include <tuple>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <unistd.h>
#endif

namespace {

// How every script this program writes begins; anything else is not one,
// however large, and is never read further.
const QByteArray ScriptStart = QByteArrayLiteral("filedia\r\n");

// Where the file name of path starts: after its last separator, and on
// Windows after a drive's colon ("C:CISTI.scr" names a file in drive C's
// current folder).
qsizetype fileNameStart(const QString &path)
{
#ifdef Q_OS_WIN
    return std::max({path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'), path.lastIndexOf(u':')}) + 1;
#else
    return path.lastIndexOf(u'/') + 1;
#endif
}

// 0, or the operating system's code of why fileName stays.
int removeScriptFile(const QString &fileName)
{
#ifdef Q_OS_WIN
    return ::DeleteFileW(reinterpret_cast<const wchar_t *>(fileName.utf16())) ? 0 : int(::GetLastError());
#else
    return ::unlink(QFile::encodeName(fileName).constData()) == 0 ? 0 : errno;
#endif
}

bool isScriptOfOurs(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.read(ScriptStart.size()) != ScriptStart)
        return false;
    file.seek(0);
    return ScriptReader().read(file.readAll());
}

} // namespace

PartRows balancedParts(const QList<qint64> &sizes, qsizetype parts)
{
    Q_ASSERT(parts >= 1 && parts <= sizes.size());
    // Largest first, equal sizes in the list's order, so the result doesn't
    // depend on the sort's whims. Each size sorts beside its row: a sort
    // through row numbers would look every size up far away in memory.
    struct Drawing
    {
        qint64 size;
        qsizetype row;
    };
    std::vector<Drawing> largestFirst;
    largestFirst.reserve(size_t(sizes.size()));
    for (qsizetype row = 0; row < sizes.size(); ++row)
        largestFirst.push_back({sizes.at(row), row});
    parallelSort(largestFirst.begin(), largestFirst.end(), [](const Drawing &a, const Drawing &b) {
        return a.size != b.size ? a.size > b.size : a.row < b.row;
    });

    // Total, drawings, number: an empty part is the lightest of all, so the
    // first drawings fill the empty parts before any part gets a second.
    using Load = std::tuple<qint64, qsizetype, qsizetype>;
    std::priority_queue<Load, std::vector<Load>, std::greater<Load>> lightest;
    for (qsizetype part = 0; part < parts; ++part)
        lightest.emplace(0, 0, part);
    std::vector<qsizetype> partOfRow(size_t(sizes.size()));
    std::vector<qsizetype> counts(size_t(parts), 0);
    for (const Drawing &drawing : largestFirst) {
        auto [total, count, part] = lightest.top();
        lightest.pop();
        partOfRow[size_t(drawing.row)] = part;
        ++counts[size_t(part)];
        lightest.emplace(total + drawing.size, count + 1, part);
    }
    // Handed out in the list's order, each part's rows come out ascending.
    PartRows rows(parts);
    for (qsizetype part = 0; part < parts; ++part)
        rows[part].reserve(counts[size_t(part)]);
    for (qsizetype row = 0; row < sizes.size(); ++row)
        rows[partOfRow[size_t(row)]].append(row);
    return rows;
}

PartRows consecutiveParts(qsizetype count, qsizetype perPart)
{
    Q_ASSERT(perPart >= 1);
    PartRows rows;
    for (qsizetype first = 0; first < count; first += perPart) {
        QList<qsizetype> &part = rows.emplaceBack();
        const qsizetype end = std::min(count, first + perPart);
        part.reserve(end - first);
        for (qsizetype row = first; row < end; ++row)
            part.append(row);
    }
    return rows;
}

QString partFileName(const QString &target, qsizetype number)
{
    const qsizetype start = fileNameStart(target);
    const qsizetype dot = target.lastIndexOf(u'.');
    const QString suffix = u'-' + QString::number(number);
    if (dot <= start)
        return target + suffix;
    return target.left(dot) + suffix + target.mid(dot);
}

SavedParts saveParts(const QString &target, const QStringList &entries, const PartRows &parts)
{
    SavedParts saved;
    // Refused before the first part: no set of parts that lacks one.
    if ((saved.refusal = firstScriptRefusal(entries)))
        return saved;
    QStringList partEntries;
    for (qsizetype part = 0; part < parts.size(); ++part) {
        partEntries.clear();
        partEntries.reserve(parts.at(part).size());
        for (const qsizetype row : parts.at(part))
            partEntries.append(entries.at(row));
        const QString fileName = partFileName(target, part + 1);
        if (OsResult<> result = saveScript(fileName, partEntries); !result.ok()) {
            saved.failure = std::move(result);
            return saved;
        }
        saved.written.append(fileName);
    }
    return saved;
}

QList<StalePart> removeStaleParts(const QString &target, qsizetype written)
{
    QList<StalePart> stale;
    for (qsizetype number = written + 1;; ++number) {
        StalePart part{ partFileName(target, number) };
        const QFileInfo info(part.fileName);
        // A link that leads nowhere is still something under that name.
        if (!info.exists() && !info.isSymLink())
            return stale;
        // A link may be someone's way to a script kept elsewhere.
        if (info.isSymLink() || !info.isFile() || !isScriptOfOurs(part.fileName))
            part.fate = StalePart::Fate::Foreign;
        else if ((part.osError = removeScriptFile(part.fileName)))
            part.fate = StalePart::Fate::NotRemoved;
        stale.append(part);
    }
}

WrittenParts writeParts(const QString &target, const QStringList &entries, const PartRows &parts)
{
    Q_ASSERT(!parts.isEmpty());
    WrittenParts written{ saveParts(target, entries, parts), {} };
    if (written.saved.ok())
        written.stale = removeStaleParts(target, parts.size());
    return written;
}
