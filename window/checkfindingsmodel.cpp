#include "window/checkfindingsmodel.h"

#include "window/windowtexts.h"

#include <array>
#include <map>

namespace {

using Problem = DrawingCheck::Problem;

constexpr std::array<Problem, 12> Problems = {
    Problem::NotInScript, Problem::PathTooLong, Problem::Missing,        Problem::NotAFile,
    Problem::Unreadable,  Problem::Damaged,     Problem::NotADrawing,    Problem::NewerThanCad,
    Problem::InUse,       Problem::ReadOnly,    Problem::FolderReadOnly, Problem::ListedTwice};

} // namespace

CheckFindingsModel::CheckFindingsModel(QStringList entries, DrawingCheck check, QObject *parent)
    : QAbstractTableModel(parent)
    , m_entries(std::move(entries))
    , m_check(std::move(check))
{
}

int CheckFindingsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_check.findings().size());
}

int CheckFindingsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CheckFindingsModel::data(const QModelIndex &index, int role) const
{
    // A cell too narrow for its text shows it shortened; the tooltip holds
    // all of it, the whole path above all.
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const DrawingCheck::Finding &finding = m_check.findings().at(index.row());
    switch (index.column()) {
    case EntryColumn: return m_entries.value(finding.row);
    case FindingColumn: return WindowTexts::finding(m_check, finding, m_entries.value(finding.row));
    case VersionColumn: {
        const std::optional<DwgVersion> version = m_check.versions().value(finding.row);
        return version ? WindowTexts::version(*version) : QString();
    }
    }
    return {};
}

QVariant CheckFindingsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case EntryColumn: return WindowTexts::entryColumn();
    case FindingColumn: return WindowTexts::findingColumn();
    case VersionColumn: return WindowTexts::versionColumn();
    }
    return {};
}

QString CheckFindingsModel::summary() const
{
    std::map<Problem, qsizetype> kinds;
    for (const DrawingCheck::Finding &finding : m_check.findings())
        ++kinds[finding.problem];
    QList<std::pair<Problem, qsizetype>> counts;
    for (const Problem problem : Problems) {
        if (kinds.count(problem))
            counts.append({problem, kinds.at(problem)});
    }
    return WindowTexts::checkSummary(m_entries.size(), counts, m_check.versionCounts());
}

void CheckFindingsModel::setCheck(DrawingCheck check)
{
    beginResetModel();
    m_check = std::move(check);
    endResetModel();
}
