#include "window/windowtexts.h"

#include "drawings/durationparts.h"
#include "drawings/foldersearch.h"
#include "drawings/localclock.h"
#include "script/ioerror.h"
#include "script/listreader.h"
#include "script/visibletext.h"

#include <QDir>
#include <QLocale>
#include <QStringList>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

using Problem = DrawingCheck::Problem;

// A part's file name in the box on earlier parts: the system's separators,
// control characters escaped.
QString shownPart(const QString &fileName)
{
    return visibleText(QDir::toNativeSeparators(fileName));
}

#ifdef Q_OS_WIN
// What Windows' codes that a folder's or a file's read meets on a user's
// PC (a drive, a share, a link) mean, in words: a number says nothing to
// the user. None for a code not here.
QString windowsErrorWords(int osError)
{
    switch (DWORD(osError)) {
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return u"nedostatek paměti"_s;
    case ERROR_NOT_READY: return u"zařízení není připraveno"_s;
    case ERROR_CRC: return u"chyba dat na disku"_s;
    case ERROR_SHARING_VIOLATION: return u"soubor používá jiný program"_s;
    case ERROR_LOCK_VIOLATION: return u"část souboru zamkl jiný program"_s;
    case ERROR_BAD_NETPATH: return u"síťová cesta nebyla nalezena"_s;
    case ERROR_DEV_NOT_EXIST: return u"síťové umístění už není dostupné"_s;
    case ERROR_UNEXP_NET_ERR: return u"neočekávaná chyba sítě"_s;
    case ERROR_NETNAME_DELETED: return u"síťové umístění už není dostupné"_s;
    case ERROR_NETWORK_ACCESS_DENIED: return u"přístup ke sdílené složce byl odepřen"_s;
    case ERROR_BAD_NET_NAME: return u"sdílená složka nebyla nalezena"_s;
    case ERROR_SEM_TIMEOUT: return u"síť neodpověděla včas"_s;
    case ERROR_INVALID_NAME: return u"neplatný název"_s;
    case ERROR_FILENAME_EXCED_RANGE: return u"příliš dlouhá cesta"_s;
    case ERROR_DIRECTORY: return u"není to složka"_s;
    case ERROR_IO_DEVICE: return u"chyba zařízení"_s;
    case ERROR_NO_NETWORK:
    case ERROR_CONNECTION_UNAVAIL: return u"síť není dostupná"_s;
    case ERROR_LOGON_FAILURE: return u"neznámé uživatelské jméno nebo chybné heslo"_s;
    case ERROR_FILE_CORRUPT:
    case ERROR_DISK_CORRUPT: return u"poškozená struktura disku"_s;
    case ERROR_CANT_ACCESS_FILE: return u"k souboru nelze přistoupit"_s;
    case ERROR_CANT_RESOLVE_FILENAME: return u"odkaz nelze sledovat, odkazů je příliš mnoho"_s;
    default: return QString();
    }
}
#endif

// An operating-system error as the end of a Czech sentence.
QString osErrorText(int osError)
{
    switch (ioErrorKind(osError)) {
    case IoErrorKind::NotFound: return u"soubor nebyl nalezen"_s;
    case IoErrorKind::InvalidName: return u"neplatný název souboru"_s;
    case IoErrorKind::TooManyOpen: return u"příliš mnoho otevřených souborů"_s;
    case IoErrorKind::AccessDenied: return u"přístup byl odepřen"_s;
    case IoErrorKind::Other: break;
    }
#ifdef Q_OS_WIN
    if (const QString words = windowsErrorWords(osError); !words.isEmpty())
        return u"%1 (chyba %2)"_s.arg(words).arg(osError);
#endif
    return u"chyba vstupu/výstupu %1"_s.arg(osError);
}

// Why a folder could not be read, as the end of a Czech sentence: the
// run-time texts speak of files, a folder is no file to the user.
QString folderErrorText(int osError)
{
    switch (ioErrorKind(osError)) {
    case IoErrorKind::NotFound: return u"složka nebyla nalezena"_s;
    case IoErrorKind::InvalidName: return u"neplatný název nebo příliš dlouhá cesta"_s;
    case IoErrorKind::TooManyOpen:
    case IoErrorKind::AccessDenied:
    case IoErrorKind::Other:
        break;
    }
    return osErrorText(osError);
}

// Czech counts take one of three forms: 1; 2, 3 and 4; 0 and 5 on.
QString czechPlural(qsizetype count, const QString &one, const QString &twoToFour, const QString &many)
{
    if (count == 1)
        return one;
    return count >= 2 && count <= 4 ? twoToFour : many;
}

// What the count line calls each kind.
QString kindCaption(Problem problem)
{
    switch (problem) {
    case Problem::NotInScript: return u"Nelze zapsat do skriptu"_s;
    case Problem::PathTooLong: return u"Příliš dlouhá cesta"_s;
    case Problem::Missing: return u"Chybí"_s;
    case Problem::NotAFile: return u"Není soubor"_s;
    case Problem::Unreadable: return u"Nelze číst"_s;
    case Problem::Damaged: return u"Poškozený"_s;
    case Problem::NotADrawing: return u"Není výkres"_s;
    case Problem::NewerThanCad: return u"Novější než CAD"_s;
    case Problem::InUse: return u"Otevřen jinde"_s;
    case Problem::ReadOnly: return u"Jen pro čtení"_s;
    case Problem::FolderReadOnly: return u"Složka jen pro čtení"_s;
    case Problem::ListedTwice: return u"Uveden vícekrát"_s;
    }
    return QString();
}

// A script's line as the box shows it: enough of it to recognise, control
// characters escaped.
QString foundLine(const QString &text)
{
    if (text.isEmpty())
        return u"řádek je prázdný"_s;
    constexpr qsizetype Longest = 60;
    const QString shown = visibleText(text.left(Longest)) + (text.size() > Longest ? u"…"_s : QString());
    return u"je tam „%1“"_s.arg(shown);
}

// What belongs at a line of the block after the path, and after what.
QString blockLineExpected(qsizetype at)
{
    const auto &tail = ScriptReader::BlockTail;
    const QString after = at == 0 ? u"za cestou výkresu"_s
        : tail[size_t(at - 1)].isEmpty() ? u"za prázdným řádkem"_s
                                         : u"za „%1“"_s.arg(QString::fromLatin1(tail[size_t(at - 1)]));
    if (tail[size_t(at)].isEmpty())
        return u"prázdný řádek (%1, výchozí odpověď příkazu _PURGE)"_s.arg(after);
    return u"„%1“ (%2)"_s.arg(QString::fromLatin1(tail[size_t(at)]), after);
}

// How a hand-edited script breaks the shape this program saves it in,
// naming the line.
QString scriptFault(const ScriptFault &fault)
{
    using Kind = ScriptFault::Kind;
    const auto expected = [&fault](const QString &what) {
        return u"na řádku %1 má být %2, %3"_s.arg(QString::number(fault.line), what, foundLine(fault.found));
    };
    switch (fault.kind) {
    case Kind::LoneLineFeed: return u"řádek %1 končí jen znakem LF, řádky skriptu končí znaky CR LF"_s.arg(fault.line);
    case Kind::CarriageReturnInLine: return u"řádek %1 obsahuje uprostřed znak CR"_s.arg(fault.line);
    case Kind::FirstLineNotFiledia: return expected(u"„filedia“, jímž skript začíná"_s);
    case Kind::SecondLineNotZero: return expected(u"„0“ (vypnutí dialogů pro soubory)"_s);
    case Kind::NeitherBlockNorEnd:
        return expected(u"„_open“, jímž začíná blok výkresu, nebo „filedia“, jímž skript končí"_s);
    case Kind::PathNotQuoted: return expected(u"cesta výkresu v uvozovkách (za „_open“)"_s);
    case Kind::QuoteInPath: return u"cesta výkresu na řádku %1 obsahuje uvozovky"_s.arg(fault.line);
    case Kind::WrongBlockLine: return expected(blockLineExpected(fault.blockLine));
    case Kind::LastLineNotOne: return expected(u"„1“ (zapnutí dialogů pro soubory za závěrečným „filedia“)"_s);
    case Kind::LineEndAfterLastLine:
        return u"na řádku %1 je poslední řádek skriptu „1“, za ním však nesmí být konec řádku"_s.arg(fault.line);
    case Kind::GoesOnAfterLastLine:
        return u"skript pokračuje i za posledním řádkem „1“, na řádku %1"_s.arg(fault.line);
    case Kind::Empty: return u"skript je prázdný"_s;
    case Kind::EndsInBlock: return u"skript končí po řádku %1 uprostřed bloku výkresu"_s.arg(fault.lastLine);
    case Kind::EndsWithoutLastLine:
        return u"skript končí po řádku %1 bez posledního řádku „1“"_s.arg(fault.lastLine);
    case Kind::EndsWithoutEpilogue:
        return u"skript končí po řádku %1 bez závěrečných řádků „filedia“ a „1“"_s.arg(fault.lastLine);
    }
    return QString();
}

// What is wrong with the line a list was refused for, naming the line.
// A path the script would refuse is not named: the line finds it in the
// file, and the box stays short.
QString listFault(const ListRefusal &refusal)
{
    using Reason = ListRefusal::Reason;
    const qsizetype line = refusal.line;
    switch (refusal.reason) {
    case Reason::NulByte: return u"řádek %1 obsahuje bajt NUL, jde o binární data"_s.arg(line);
    case Reason::Utf16Text: return u"řádek %1 je text v kódování UTF-16, uložte soubor v UTF-8"_s.arg(line);
    case Reason::CrLineEnds:
        return u"řádek %1: řádky skriptu končí samotným CR, uložte ho s konci řádků CR LF nebo LF"_s.arg(line);
    case Reason::LineTooLong: return u"řádek %1 je delší než %2 bajtů"_s.arg(line).arg(ListReader::MaxLineBytes);
    case Reason::TooManyDrawings:
        return u"na řádku %1 přesahuje seznam %2 výkresů"_s.arg(line).arg(ListReader::MaxDrawings);
    case Reason::ContentTooLarge:
        return u"na řádku %1 přesahuje seznam %2 MiB"_s.arg(line).arg(ListReader::MaxContentBytes / (1024 * 1024));
    case Reason::NotUtf8: return u"řádek %1 není text v kódování UTF-8"_s.arg(line);
    case Reason::MixedEncodings: return u"řádek %1 je v UTF-8, dřívější řádky v jiném kódování"_s.arg(line);
    case Reason::NoCharacterInFallback:
        return u"řádek %1 obsahuje bajt, pro který toto kódování nemá znak"_s.arg(line);
    case Reason::NotAbsolute: return u"řádek %1 není absolutní cesta"_s.arg(line);
    case Reason::NotAbsoluteLeadingBlank: return u"řádek %1 není absolutní cesta (začíná mezerou)"_s.arg(line);
    case Reason::BreaksTheCommand: return u"cesta na řádku %1 obsahuje řídicí znak nebo uvozovky"_s.arg(line);
    case Reason::NotInEncoding:
        return u"cesta na řádku %1 obsahuje znaky, které do skriptu nelze zapsat beze změny"_s.arg(line);
    case Reason::NotInFileNameEncoding: return u"cesta na řádku %1 není v kódování názvů souborů"_s.arg(line);
    case Reason::ScriptOfAnotherShape: return scriptFault(refusal.scriptFault);
    }
    return QString();
}

} // namespace

namespace WindowTexts {

QString windowTitle()
{
    return u"Tarvolin"_s;
}

QString addAllButton()
{
    return u"Vše ->"_s;
}

QString removeButton()
{
    return u"<-"_s;
}

QString addSelectedButton()
{
    return u"->"_s;
}

QString clearButton()
{
    return u"Smaž vše"_s;
}

QString saveButton()
{
    return u"Ulož"_s;
}

QString sortButton(bool sorted)
{
    return sorted ? u"Netřídit"_s : u"Třídit"_s;
}

QString exitButton()
{
    return u"Konec"_s;
}

QString programMenu()
{
    return u"&Program"_s;
}

QString exitAction()
{
    return u"&Konec"_s;
}

QString listMenu()
{
    return u"&Seznam"_s;
}

QString checkAction()
{
    return u"&Zkontrolovat výkresy…"_s;
}

QString subFoldersAction()
{
    return u"&Přidat výkresy z podsložek"_s;
}

QString loadListAction()
{
    return u"&Načíst seznam…"_s;
}

QString saveListAction()
{
    return u"&Uložit seznam…"_s;
}

QString saveSplitAction()
{
    return u"Uložit &rozdělený…"_s;
}

QString runOutcomeAction()
{
    return u"&Výsledek běhu…"_s;
}

QString nightRunAction()
{
    return u"Spustit noční &běh…"_s;
}

QString listFileFilter()
{
    return u"Seznamy a skripty (*.txt *.scr);;Všechny soubory (*)"_s;
}

QString defaultListName()
{
    return u"seznam.txt"_s;
}

QString entryColumn()
{
    return u"Výkres"_s;
}

QString findingColumn()
{
    return u"Zjištění"_s;
}

QString versionColumn()
{
    return u"Verze"_s;
}

// Its kind first, so sorting the table by this column groups the kinds.
QString version(const DwgVersion &version)
{
    return (version.isNewest() ? u"%1 a novější (%2)"_s : u"%1 (%2)"_s).arg(version.release(), version.tag());
}

QString finding(const DrawingCheck &check, const DrawingCheck::Finding &finding, const QString &entry)
{
    return WindowTexts::finding(finding, entry, check.cadRelease());
}

QString finding(const DrawingCheck::Finding &finding, const QString &entry,
                const std::optional<DwgVersion> &cadRelease)
{
    switch (finding.problem) {
    case Problem::NotInScript:
        return u"název nelze zapsat do skriptu (uvozovky, řídicí znak nebo znak mimo kódovou stránku)"_s;
    case Problem::PathTooLong:
        return u"příliš dlouhá cesta (%1 znaků, CAD otevře jen kratší než %2)"_s.arg(entry.size()).arg(
            DrawingCheck::MaxCadPath);
    case Problem::Missing: return u"chybí"_s;
    case Problem::NotAFile: return u"není soubor (složka nebo zařízení)"_s;
    case Problem::Unreadable: return u"nelze číst: "_s + withFullStop(osErrorText(finding.read.error()));
    case Problem::Damaged: return u"poškozený (prázdný nebo bez hlavičky DWG)"_s;
    case Problem::NotADrawing: return u"není výkres DWG"_s;
    case Problem::NewerThanCad: return u"novější než CAD %1"_s.arg(cadRelease ? cadRelease->release() : QString());
    case Problem::InUse:
        return u"otevřen jinde (zámek %1)"_s.arg(QDir::toNativeSeparators(finding.lock.path))
            + lockDetails(finding.lock);
    case Problem::ReadOnly: return u"jen pro čtení"_s;
    case Problem::FolderReadOnly: return u"do složky nelze zapisovat (CAD ukládá vedle výkresu)"_s;
    case Problem::ListedTwice: return u"uveden vícekrát (poprvé na řádku %1)"_s.arg(finding.firstRow + 1);
    }
    return QString();
}

QString checkSummary(qsizetype checked, const QList<std::pair<DrawingCheck::Problem, qsizetype>> &kinds,
                     const QList<std::pair<DwgVersion, qsizetype>> &versions)
{
    QStringList counts;
    for (const auto &[problem, count] : kinds)
        counts.append(u"%1: %2"_s.arg(kindCaption(problem)).arg(count));
    QString text = u"Zkontrolováno výkresů: %1. "_s.arg(checked)
        + (counts.isEmpty() ? u"Nic nenalezeno."_s : counts.join(u" · "_s));
    QStringList found;
    for (const auto &[found_version, count] : versions)
        found.append(u"%1: %2"_s.arg(version(found_version)).arg(count));
    if (!found.isEmpty())
        text += u"\nVerze: "_s + found.join(u" · "_s);
    return text;
}

QString checkDialogTitle()
{
    return u"Kontrola výkresů"_s;
}

QString cadReleaseLabel()
{
    return u"Verze &CAD:"_s;
}

QString cadReleaseNotKept(SettingFault fault, const QString &place)
{
    const QString why = fault == SettingFault::NotAFile
        ? u"na jeho místě je odkaz, složka nebo jiný než obyčejný soubor"_s
        : u"nastavení nelze zapsat"_s;
    return u"Vydání CAD nelze uložit do nastavení „%1“: %2. Platí jen do konce tohoto běhu."_s.arg(
        visibleText(QDir::toNativeSeparators(place)), why);
}

QString cadReleaseNotGiven()
{
    return u"neuvedena"_s;
}

QString removeFoundButton()
{
    return u"&Odebrat nalezené ze seznamu"_s;
}

QString closeButton()
{
    return u"&Zavřít"_s;
}

QString runOutcomeTitle()
{
    return u"Výsledek běhu"_s;
}

QString scriptField()
{
    return u"Skript:"_s;
}

QString runStartField()
{
    return u"Začátek &běhu:"_s;
}

QString remainderButton()
{
    return u"Zbylé do &seznamu"_s;
}

QString stateColumn()
{
    return u"Stav"_s;
}

QString modifiedColumn()
{
    return u"Změněn"_s;
}

QString lockDetails(const DrawingLock &lock)
{
    const LockHolder &holder = lock.holder;
    QStringList held;
    if (!holder.user.isEmpty())
        held.append(holder.user);
    if (!holder.machine.isEmpty())
        held.append(u"na "_s + holder.machine);
    if (holder.since.isValid())
        held.append(u"od "_s + holder.since.toString(u"d. M. H:mm"_s));
    QString text = held.isEmpty() ? QString() : u": "_s + held.join(u' ');
    if (lock.probablyStale)
        text += u", pravděpodobně zbylý zámek"_s;
    return text;
}

QString outcomeState(RunOutcome::State state, const DrawingLock &lock)
{
    using State = RunOutcome::State;
    // A lock file beside a saved drawing would stop the next run all the same.
    const QString locked = lock.exists() ? u"; otevřen"_s + lockDetails(lock) : QString();
    switch (state) {
    case State::Saved: return u"uložen"_s + locked;
    case State::SavedOutOfOrder: return u"uložen mimo pořadí"_s + locked;
    case State::NotSaved: return u"neuložen"_s;
    case State::InUse: return u"otevřen"_s + lockDetails(lock);
    case State::Missing: return u"chybí"_s;
    case State::InTheFuture: return u"změněn v budoucnosti (špatně nastavené hodiny?)"_s;
    }
    return QString();
}

QString momentFormat()
{
    return u"d. M. yyyy H:mm:ss"_s;
}

QString moment(const QDateTime &moment)
{
    const QDateTime local = moment.toLocalTime();
    const QString text = local.toString(momentFormat());
    // In the hour the clock shows twice, the offset tells which one it was.
    return shownTwiceOnTheClock(local) ? text + u' ' + offsetText(local) : text;
}

QString duration(qint64 milliseconds)
{
    using Units = DurationParts::Units;
    const DurationParts parts = DurationParts::of(milliseconds);
    switch (parts.units) {
    case Units::Tenths: return QLocale(QLocale::Czech).toString(double(parts.first) / 1000, 'f', 1) + u" s"_s;
    case Units::Seconds: return u"%1 s"_s.arg(parts.first);
    case Units::MinutesSeconds: return u"%1 min %2 s"_s.arg(parts.first).arg(parts.second);
    case Units::HoursMinutes: return u"%1 h %2 min"_s.arg(parts.first).arg(parts.second);
    }
    return QString();
}

QString outcomeSummary(const RunOutcome &outcome)
{
    using State = RunOutcome::State;
    const qsizetype total = outcome.entries().size();
    QStringList lines;
    QString saved = u"Uloženo výkresů: %1 z %2."_s.arg(outcome.savedCount()).arg(total);
    QStringList kinds;
    if (outcome.count(State::SavedOutOfOrder) > 0)
        kinds.append(u"Mimo pořadí: %1"_s.arg(outcome.count(State::SavedOutOfOrder)));
    if (outcome.count(State::NotSaved) > 0)
        kinds.append(u"Neuloženo: %1"_s.arg(outcome.count(State::NotSaved)));
    if (outcome.count(State::InUse) > 0)
        kinds.append(u"Otevřeno: %1"_s.arg(outcome.count(State::InUse)));
    if (outcome.count(State::Missing) > 0)
        kinds.append(u"Chybí: %1"_s.arg(outcome.count(State::Missing)));
    if (outcome.count(State::InTheFuture) > 0)
        kinds.append(u"Změněno v budoucnosti: %1"_s.arg(outcome.count(State::InTheFuture)));
    if (!kinds.isEmpty())
        saved += u' ' + kinds.join(u" · "_s);
    lines.append(saved);
    if (const std::optional<qsizetype> stop = outcome.stopRow()) {
        lines.append(u"Běh se zastavil u výkresu %1 z %2 (%3); od něj dál nebylo nic uloženo."_s
                         .arg(*stop + 1)
                         .arg(total)
                         .arg(QDir::toNativeSeparators(outcome.entries().at(*stop))));
    }
    if (const std::optional<qint64> each = outcome.millisecondsPerDrawing()) {
        lines.append(u"Ukládal od %1 do %2 (%3), %4 na výkres."_s.arg(
            moment(outcome.firstSave()), moment(outcome.lastSave()),
            duration(outcome.firstSave().msecsTo(outcome.lastSave())), duration(*each)));
    } else if (outcome.savedCount() == 1) {
        lines.append(u"Uložil jediný výkres, %1."_s.arg(moment(outcome.firstSave())));
    }
    return lines.join(u'\n');
}

QString listEncodingNotice(const QString &fileName, const QString &encoding)
{
    return u"Seznam „%1“ není v UTF-8, načten jako %2."_s.arg(visibleText(fileName), encoding);
}

QString fileDetail(const QString &path)
{
    return u"Soubor: %1"_s.arg(visibleText(path));
}

QString refusedDrawingMessage(const ScriptRefusal &refusal)
{
    switch (refusal.reason) {
    case ScriptRefusal::Reason::BreaksTheCommand:
        return u"Cesta výkresu „%1“ obsahuje řídicí znak nebo uvozovky a do skriptu ji nelze zapsat"_s.arg(
            visibleText(refusal.path));
    case ScriptRefusal::Reason::NotInEncoding:
        return u"Cesta výkresu „%1“ obsahuje znaky, které do skriptu nelze zapsat beze změny"_s.arg(
            visibleText(refusal.path));
    }
    return QString();
}

QString listUnreadable(int osError)
{
    return u"Seznam nelze načíst: %1"_s.arg(osErrorText(osError));
}

QString listRefusal(const QString &fileName, const ListRefusal &refusal)
{
    // Refused for the list's first line that is not UTF-8, where the
    // fallback began; the line it failed at comes with the reason.
    const QString reason = refusal.fallback
        ? u"řádek %1 není text v kódování UTF-8 (při čtení jako %2: %3)"_s.arg(
              QString::number(refusal.fallback->firstLine), refusal.fallback->encoding, listFault(refusal))
        : listFault(refusal);
    return u"Soubor „%1“ není seznam výkresů ani čisticí skript: %2"_s.arg(visibleText(fileName), reason);
}

QString folderGone(const QString &folder)
{
    return u"Složka „%1“ už neexistuje"_s.arg(visibleText(folder));
}

QString folderUnreadable(const QString &folder, const QString &reason)
{
    return u"Složku „%1“ nelze přečíst: %2"_s.arg(visibleText(folder), reason);
}

QString readingFolder()
{
    return u"Načítám…"_s;
}

QString volumeGone(const QString &root)
{
    return u"Svazek %1 už není připojen"_s.arg(visibleText(root));
}

QString volumeNotAnswering(const QString &root)
{
    return u"%1 (neodpovídá)"_s.arg(visibleText(root));
}

QString foldersSkipped(int count)
{
    return u"Některé složky nebylo možné přečíst (%1). Výkresy v nich do seznamu přidány nebyly."_s.arg(count);
}

QString skippedFolderList(const QList<OsResult<>> &folders)
{
    QStringList lines;
    for (const OsResult<> &folder : folders.mid(0, MaxNamedUnreadableFolders))
        lines.append(u"%1: %2"_s.arg(visibleText(folder.path()), folderErrorText(folder.error())));
    const qsizetype more = folders.size() - MaxNamedUnreadableFolders;
    if (more > 0)
        lines.append(u"a %1 %2"_s.arg(more).arg(czechPlural(more, u"další"_s, u"další"_s, u"dalších"_s)));
    return lines.join(u'\n');
}

QString subFolderWalkTitle()
{
    return u"Hledání výkresů v podsložkách"_s;
}

QString subFolderWalkProgress(const QString &folder, qsizetype found)
{
    return u"Prohledávám složku:\n%1\n\nNalezeno výkresů: %2"_s.arg(visibleText(folder)).arg(found);
}

QString cancelButton()
{
    return u"Zrušit"_s;
}

QString checkProgressTitle()
{
    return u"Kontrola výkresů"_s;
}

QString checkProgress(qsizetype count)
{
    return u"Kontroluji výkresy v seznamu: %1"_s.arg(count);
}

QString readProgressTitle()
{
    return u"Čtení souboru"_s;
}

QString readProgress(const QString &fileName)
{
    return u"Čtu soubor:\n%1"_s.arg(visibleText(fileName));
}

QString traceProgressTitle()
{
    return u"Výsledek běhu"_s;
}

QString traceProgress(qsizetype count)
{
    return u"Zjišťuji, co se stalo s výkresy skriptu: %1"_s.arg(count);
}

QString saveProgressTitle()
{
    return u"Ukládání"_s;
}

QString saveProgress(const QString &fileName)
{
    return u"Ukládám soubor:\n%1"_s.arg(visibleText(fileName));
}

QString partCountTitle()
{
    return u"Uložit rozdělený"_s;
}

QString partCountLabel()
{
    return u"Počet skriptů (po jednom pro každé pracoviště s CAD aplikací):"_s;
}

QString emptyListToSplit()
{
    return u"Seznam je prázdný, není co rozdělit"_s;
}

QString partsAftermath(qsizetype written, qsizetype parts)
{
    if (written == 0)
        return u"Žádná část uložena nebyla."_s;
    const QString kept = written == 1 ? u"Část 1 zůstává uložena"_s
                                      : u"Části 1 až %1 zůstávají uloženy"_s.arg(written);
    const QString lost = written + 1 == parts ? u"část %1 uložena nebyla"_s.arg(parts)
                                              : u"části %1 až %2 uloženy nebyly"_s.arg(written + 1).arg(parts);
    return u"%1, %2."_s.arg(kept, lost);
}

QString stalePartRemoved(const QString &fileName)
{
    return u"Odstraněn soubor %1, zbylý z dřívějšího uložení s více částmi."_s.arg(shownPart(fileName));
}

QString stalePartForeign(const QString &fileName)
{
    return u"Soubor %1 se jmenuje jako část, ale není to skript uložený tímto programem; zůstal "
           "beze změny."_s.arg(shownPart(fileName));
}

QString stalePartNotRemoved(const QString &fileName, int osError)
{
    return u"Soubor %1, zbylý z dřívějšího uložení s více částmi, nelze odstranit: %2"_s.arg(
        shownPart(fileName), withFullStop(ioErrorText(osError)));
}

QString stalePartOtherUsers(const QString &fileName)
{
    return u"Soubor %1 se jmenuje jako část, ale patří jinému uživateli; zůstal beze změny."_s.arg(
        shownPart(fileName));
}

QString earlierPartLeft(const QString &fileName)
{
    return u"Soubor %1 stále obsahuje skript z dřívějšího uložení; nespouštějte ho spolu s novými částmi."_s.arg(
        shownPart(fileName));
}

QString partSetBusy()
{
    return u"Části tohoto souboru právě ukládá jiný běh programu."_s;
}

QString nightDialogTitle()
{
    return u"Noční běh"_s;
}

QString cadProgramLabel()
{
    return u"&Program CAD:"_s;
}

QString browseButton()
{
    return u"Pr&ocházet…"_s;
}

QString programChooserTitle()
{
    return u"Program CAD"_s;
}

QString programFileFilter()
{
    return u"Programy (*.exe *.com *.bat);;Všechny soubory (*)"_s;
}

QString runModeLabel()
{
    return u"Způsob běhu:"_s;
}

QString perDrawingMode()
{
    return u"&výkres po výkresu (konzole CAD)"_s;
}

QString perShareMode()
{
    return u"celý s&kript (plná aplikace CAD)"_s;
}

QString argumentsLabel()
{
    return u"&Argumenty:"_s;
}

QString workersLabel()
{
    return u"Souběžných p&rocesů:"_s;
}

QString stallLabel()
{
    return u"&Bez výstupu nejdéle:"_s;
}

QString secondsSuffix()
{
    return u" s"_s;
}

QString startButton()
{
    return u"Spus&tit"_s;
}

QString stopButton()
{
    return u"Zastav&it"_s;
}

QString outputButton()
{
    return u"Výstup výkr&esu…"_s;
}

QString failedOnlyFilter()
{
    return u"&jen nepovedené"_s;
}

QString rerunFailedButton()
{
    return u"Spustit znovu &nepovedené"_s;
}

QString saveReportButton()
{
    return u"&Uložit zprávu…"_s;
}

QString defaultReportName()
{
    return u"zprava.csv"_s;
}

QString workerColumn()
{
    return u"Proces"_s;
}

QString timeColumn()
{
    return u"Čas"_s;
}

QString reasonColumn()
{
    return u"Důvod"_s;
}

QString preparingNightTitle()
{
    return u"Příprava nočního běhu"_s;
}

QString preparingNight(qsizetype count)
{
    return u"Kontroluji výkresy: %1"_s.arg(count);
}

QString nightProgress(qsizetype done, qsizetype total, qsizetype failed, std::optional<qint64> left)
{
    QString text = u"Hotovo %1 z %2 · nepovedené: %3"_s.arg(done).arg(total).arg(failed);
    if (left && done < total)
        text += u" · zbývá asi %1"_s.arg(duration(*left));
    return text;
}

QString nightState(NightRecord::State state)
{
    using State = NightRecord::State;
    switch (state) {
    case State::Waiting: return u"čeká"_s;
    case State::Running: return u"běží"_s;
    case State::Saved: return u"uložen"_s;
    case State::NotSaved: return u"NEULOŽEN"_s;
    case State::Crashed: return u"SPADL"_s;
    case State::TimedOut: return u"PŘERUŠEN ČASEM"_s;
    case State::Damaged: return u"POŠKOZEN"_s;
    case State::Skipped: return u"VYNECHÁN"_s;
    case State::Duplicate: return u"uveden vícekrát"_s;
    case State::NotRun: return u"NESPUŠTĚN"_s;
    }
    return QString();
}

QString nightReason(const NightRecord &drawing, const NightSettings &settings)
{
    using State = NightRecord::State;
    // A clock set in whole seconds is told in them.
    const auto clock = [](int seconds) {
        return seconds < 60 ? u"%1 s"_s.arg(seconds) : duration(qint64(seconds) * 1000);
    };
    switch (drawing.state) {
    case State::NotSaved:
        if (drawing.startError != 0)
            return u"program nelze spustit: "_s + withFullStop(osErrorText(drawing.startError));
        return u"výkres se nezměnil, návratový kód %1"_s.arg(drawing.exitCode);
    case State::Crashed:
#ifdef Q_OS_WIN
        return u"proces skončil výjimkou 0x%1"_s.arg(quint32(drawing.exitCode), 8, 16, u'0');
#else
        return u"proces ukončen signálem %1"_s.arg(drawing.exitCode);
#endif
    case State::TimedOut:
        return drawing.clock == NightRecord::Clock::Stall
            ? u"bez výstupu a beze změny výkresu %1"_s.arg(clock(settings.stallSeconds))
            : u"překročen časový limit %1"_s.arg(clock(settings.timeLimitSeconds));
    case State::Damaged:
        return drawing.backup.isEmpty()
            ? u"přepsán, ale prázdný nebo bez hlavičky DWG; záloha vedle něj není"_s
            : u"přepsán, ale prázdný nebo bez hlavičky DWG; záloha %1"_s.arg(
                  visibleText(QDir::toNativeSeparators(drawing.backup)));
    case State::Skipped: return finding(drawing.finding, drawing.path, settings.cadRelease);
    case State::Duplicate: return u"jako výkres %1, proběhne jednou"_s.arg(drawing.finding.firstRow + 1);
    case State::NotRun: return u"noční běh byl zastaven"_s;
    case State::Waiting:
    case State::Running:
    case State::Saved:
        break;
    }
    return QString();
}

QString nightRefusal(const NightRefusal &refusal)
{
    using Reason = NightRefusal::Reason;
    const QString path = visibleText(QDir::toNativeSeparators(refusal.error.path()));
    switch (refusal.reason) {
    case Reason::ProgramMissing: return u"Program CAD „%1“ neexistuje."_s.arg(path);
    case Reason::ProgramNotExecutable: return u"Program CAD „%1“ nelze spustit: není to spustitelný soubor."_s.arg(path);
    case Reason::RunFolderNotWritable:
        return u"Do složky běhu „%1“ nelze zapisovat: %2"_s.arg(path, withFullStop(osErrorText(refusal.error.error())));
    case Reason::BadTemplate:
        switch (refusal.templateFault.fault) {
        case CommandTemplate::Fault::UnclosedQuote: return u"V argumentech chybí zavírací uvozovky."_s;
        case CommandTemplate::Fault::PlaceholderInArgument:
            return u"Zástupný text musí být celý argument: „%1“."_s.arg(visibleText(refusal.templateFault.argument));
        case CommandTemplate::Fault::NoPlaceholder:
            return u"Argumenty musí obsahovat {drawing} nebo {script}."_s;
        }
        break;
    case Reason::JobScriptUnreadable:
        return u"Skript výkresu „%1“ nelze číst: %2"_s.arg(path, withFullStop(osErrorText(refusal.error.error())));
    case Reason::JobScriptOpens:
        return u"Skript výkresu „%1“ sám otevírá výkres (řádek %2)."_s.arg(path).arg(refusal.line);
    case Reason::JobScriptPerShare:
        return u"Skript výkresu „%1“ nelze použít při běhu celého skriptu: každý proces dostane celý čisticí skript."_s.arg(path);
    case Reason::JournalNotWritable:
        return u"Deník běhu „%1“ nelze založit: %2"_s.arg(path, withFullStop(osErrorText(refusal.error.error())));
    case Reason::JournalUnreadable:
        return u"Deník běhu „%1“ nelze číst: %2"_s.arg(path, withFullStop(osErrorText(refusal.error.error())));
    case Reason::NotAJournal: return u"Soubor „%1“ není deník nočního běhu (řádek %2)."_s.arg(path).arg(refusal.line);
    }
    return QString();
}

QString nightInterrupted()
{
    return u"Noční běh byl zastaven; výkresy, které nedoběhly, jsou vedeny jako nespuštěné."_s;
}

QString nightJournalFailed(const OsResult<> &error)
{
    return u"Do deníku běhu „%1“ se nepodařilo zapsat: %2"_s.arg(
        visibleText(QDir::toNativeSeparators(error.path())), withFullStop(osErrorText(error.error())));
}

QString nightFolder(const QString &folder)
{
    return u"Zpráva, deník a výstupy jsou ve složce %1"_s.arg(visibleText(QDir::toNativeSeparators(folder)));
}

QString nightScriptNotWritten(const QString &fileName, int osError)
{
    return u"Seznam běhu „%1“ nelze uložit: %2"_s.arg(visibleText(QDir::toNativeSeparators(fileName)),
                                                     withFullStop(osErrorText(osError)));
}

QString reportNotSaved(const QString &fileName, int osError)
{
    return u"Zprávu „%1“ nelze uložit: %2"_s.arg(visibleText(QDir::toNativeSeparators(fileName)),
                                               withFullStop(osErrorText(osError)));
}

QString outputTitle(const QString &drawing)
{
    return u"Výstup výkresu %1"_s.arg(visibleText(QDir::toNativeSeparators(drawing)));
}

QString noOutput()
{
    return u"Program k tomuto výkresu nic nevypsal."_s;
}

QString stillRunningTitle()
{
    return u"Noční běh"_s;
}

QString stillRunning(qsizetype running, qsizetype waiting)
{
    return u"Noční běh ještě běží: zpracovává se výkresů: %1, čeká: %2. Zastavit ho? Procesy CAD budou ukončeny a zbylé výkresy vedeny jako nespuštěné."_s
        .arg(running)
        .arg(waiting);
}

QString stopNightButton()
{
    return u"&Zastavit běh"_s;
}

QString keepRunningButton()
{
    return u"&Nechat běžet"_s;
}

QString unfinishedNightTitle()
{
    return u"Nedokončený noční běh"_s;
}

QString unfinishedNight(const QDateTime &started, qsizetype left, qsizetype total, const QString &program)
{
    return u"Noční běh zahájený %1 nedoběhl: zbývá výkresů %2 z %3. Pokračovat v něm?\nProgram CAD: %4"_s
        .arg(moment(started))
        .arg(left)
        .arg(total)
        .arg(visibleText(QDir::toNativeSeparators(program)));
}

QString resumeNightButton()
{
    return u"&Pokračovat"_s;
}

QString dropNightButton()
{
    return u"&Nepokračovat"_s;
}

} // namespace WindowTexts
