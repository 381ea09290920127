#include "window/nightsetting.h"

#include "window/cadreleasesetting.h"

using namespace Qt::StringLiterals;

namespace {

const QString ProgramKey = u"night/cadProgram"_s;
const QString ArgumentsKey = u"night/cadArguments"_s;
const QString JournalKey = u"night/unfinishedJournal"_s;

} // namespace

CadProgramSetting savedCadProgram()
{
    if (!settingsPlaceIsSound())
        return {};
    QSettings kept = userSettings();
    CadProgramSetting setting;
    setting.program = kept.value(ProgramKey).toString();
    if (kept.contains(ArgumentsKey))
        setting.arguments = kept.value(ArgumentsKey).toString();
    return setting;
}

void saveCadProgram(const CadProgramSetting &setting)
{
    if (!settingsPlaceIsSound())
        return;
    QSettings kept = userSettings();
    kept.setValue(ProgramKey, setting.program);
    if (setting.arguments.isNull())
        kept.remove(ArgumentsKey);
    else
        kept.setValue(ArgumentsKey, setting.arguments);
}

QString unfinishedNightJournal()
{
    if (!settingsPlaceIsSound())
        return QString();
    return userSettings().value(JournalKey).toString();
}

void saveUnfinishedNightJournal(const QString &journal)
{
    if (!settingsPlaceIsSound())
        return;
    QSettings kept = userSettings();
    if (journal.isEmpty())
        kept.remove(JournalKey);
    else
        kept.setValue(JournalKey, journal);
    // The program may be killed any moment now: the journal's name must
    // be on the disk before the night's first job.
    kept.sync();
}
