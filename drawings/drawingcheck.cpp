#include "drawings/drawingcheck.h"

#include "drawings/drawingcheck_p.h"
#include "drawings/slices.h"
#include "script/scriptwriter.h"

#include <QByteArray>
#include <QHash>

#include <algorithm>
#include <functional>
#include <map>
#include <unordered_map>

namespace {

// For each entry, whether the script can't hold its name. Most lists hold no
// such name: one pass over the whole list says so, and only a list that
// holds one is gone through entry by entry.
QList<bool> refusedByScript(const QStringList &entries)
{
    QList<bool> refused(entries.size(), false);
    if (!firstScriptRefusal(entries))
        return refused;
    for (qsizetype row = 0; row < entries.size(); ++row)
        refused[row] = firstScriptRefusal({entries.at(row)}).has_value();
    return refused;
}

// What is wrong with a file whose head names no version.
DrawingCheck::Problem untaggedHeadProblem(QByteArrayView head)
{
    return DwgVersion::isDamagedHead(head) ? DrawingCheck::Problem::Damaged : DrawingCheck::Problem::NotADrawing;
}

struct FileKey
{
    quint64 device;
    quint64 file;
    friend bool operator==(const FileKey &, const FileKey &) = default;
};

struct FileKeyHash
{
    size_t operator()(const FileKey &key) const noexcept
    {
        return std::hash<quint64>()(key.file) ^ (std::hash<quint64>()(key.device) << 1);
    }
};

// For each row, the row of the first entry naming the same file, its own
// row when none before did.
QList<qsizetype> firstRowsOfFiles(const QList<EntryLook> &looks)
{
    QList<qsizetype> firstRows(looks.size());
    std::unordered_map<FileKey, qsizetype, FileKeyHash> byIdentity;
    QHash<QString, qsizetype> byName;
    for (qsizetype row = 0; row < looks.size(); ++row) {
        const EntryLook &look = looks.at(row);
        firstRows[row] = look.identified ? byIdentity.try_emplace({look.device, look.file}, row).first->second
                                            : *byName.insert(look.name, byName.value(look.name, row));
    }
    return firstRows;
}

} // namespace

DrawingCheck DrawingCheck::forCadRelease(std::optional<DwgVersion> cadRelease) const
{
    DrawingCheck check = *this;
    check.m_cadRelease = cadRelease;
    check.m_findings.removeIf([](const Finding &finding) { return finding.problem == Problem::NewerThanCad; });
    check.findNewerThanCad();
    return check;
}

void DrawingCheck::findNewerThanCad()
{
    if (!m_cadRelease)
        return;
    for (qsizetype row = 0; row < m_versions.size(); ++row) {
        if (m_versions.at(row) && *m_versions.at(row) > *m_cadRelease)
            m_findings.append({row, Problem::NewerThanCad});
    }
    // An entry has each problem at most once, so this order is the one the
    // findings are promised in.
    std::stable_sort(m_findings.begin(), m_findings.end(), [](const Finding &a, const Finding &b) {
        return std::pair(a.row, a.problem) < std::pair(b.row, b.problem);
    });
}

QList<qsizetype> DrawingCheck::rowsFound() const
{
    QList<qsizetype> rows;
    for (const Finding &finding : m_findings) {
        if (rows.isEmpty() || rows.constLast() != finding.row)
            rows.append(finding.row);
    }
    return rows;
}

QList<std::pair<DwgVersion, qsizetype>> DrawingCheck::versionCounts() const
{
    std::map<DwgVersion, qsizetype> counted;
    for (const std::optional<DwgVersion> &version : m_versions) {
        if (version)
            ++counted[*version];
    }
    return QList<std::pair<DwgVersion, qsizetype>>(counted.cbegin(), counted.cend());
}

DrawingCheck DrawingCheck::run(const QStringList &entries, std::optional<DwgVersion> cadRelease)
{
    DrawingCheck check;
    check.m_versions.resize(entries.size());
    check.m_cadRelease = cadRelease;
    const QList<bool> refused = refusedByScript(entries);
    // Each look waits on the disk or on a file server far longer than
    // anything is computed here: looks on several threads wait side by side.
    QList<EntryLook> looks(entries.size());
    const std::unique_ptr<EntryLooker> looker = systemEntryLooker();
    EntryLook *const rows = looks.data();
    inSlicesByLatency(entries.size(), CheckSliceEntries, [&entries, &looker, rows](qsizetype first, qsizetype last) {
        looker->look(entries, first, last, rows);
    });
    const QList<qsizetype> firstRows = firstRowsOfFiles(looks);
    for (qsizetype row = 0; row < entries.size(); ++row) {
        const auto found = [&](Problem problem) -> Finding & {
            check.m_findings.append({row, problem});
            return check.m_findings.last();
        };
        if (refused.at(row))
            found(Problem::NotInScript);
#ifdef Q_OS_WIN
        // Only Windows' CAD applications stop at MAX_PATH.
        if (isTooLongForCad(entries.at(row)))
            found(Problem::PathTooLong);
#endif
        EntryLook &look = looks[row];
        switch (look.kind) {
        case EntryLook::Kind::Missing:
            found(Problem::Missing);
            break;
        case EntryLook::Kind::Unknown:
            found(Problem::Unreadable).read = look.head;
            break;
        case EntryLook::Kind::NotAFile:
            found(Problem::NotAFile);
            break;
        case EntryLook::Kind::File:
            if (!look.head.ok()) {
                found(Problem::Unreadable).read = look.head;
            } else {
                check.m_versions[row] = DwgVersion::fromHead(look.head.value());
                if (!check.m_versions.at(row))
                    found(untaggedHeadProblem(look.head.value()));
            }
            if (!look.lockFile.isNull())
                found(Problem::InUse).lock = readLockFile(std::move(look.lockFile), look.modified);
            if (look.readOnly)
                found(Problem::ReadOnly);
            if (look.folderRefusesNewFiles)
                found(Problem::FolderReadOnly);
            break;
        }
        if (firstRows.at(row) != row)
            found(Problem::ListedTwice).firstRow = firstRows.at(row);
    }
    check.findNewerThanCad();
    return check;
}
