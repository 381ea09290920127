#include "cli/splitwriting.h"

#include "cli/clitexts.h"
#include "drawings/drawingsizes.h"
#include "script/ioerror.h"
#include "script/scriptparts.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace {

// ---- The texts of writing in parts (English, as the whole command line) ----

QString splitHelp()
{
    return QStringLiteral("Write N scripts instead of one, for N CAD seats or instances sharing the "
                          "night: -o FILE's name with -1 to -N before its extension "
                          "(CISTI-1.scr ...). Each drawing goes into one of them, each keeps the "
                          "list's order, and the sizes of their drawings (missing ones count 0) "
                          "add up as evenly as possible. Scripts this program wrote that are "
                          "numbered above N, left from an earlier run, are removed and named.");
}

QString perScriptHelp()
{
    return QStringLiteral("Write scripts of at most K drawings each, the list cut in its order, "
                          "named as for --split: for a CAD application restarted every K "
                          "drawings.");
}

QString notANumberText(const QString &option, const QString &counted, const QString &value)
{
    return QStringLiteral("Option '%1' needs a whole number of %2 from 1 up, not '%3'")
        .arg(option, counted, value);
}

QString givenTwiceText(const QString &option)
{
    return QStringLiteral("Option '%1' given more than once").arg(option);
}

QString bothGivenText()
{
    return QStringLiteral("Options 'split' and 'per-script' cannot be used together");
}

QString noFileText(const QString &option)
{
    return QStringLiteral("Option '%1' writes files named after -o FILE; give one (not '-')").arg(option);
}

QString noScriptText(const QString &option)
{
    return QStringLiteral("Option 'check-only' writes no script, so '%1' has nothing to write").arg(option);
}

QString noDrawingText()
{
    return QStringLiteral("there is no drawing to write in parts; each part needs at least one.");
}

QString tooFewDrawingsText(qsizetype drawings, qsizetype parts)
{
    return QStringLiteral("cannot split %1 drawing%2 into %3 parts; each part needs at least one "
                          "drawing.")
        .arg(drawings)
        .arg(drawings == 1 ? QString() : QStringLiteral("s"))
        .arg(parts);
}

// How far the writing got when a part failed, said after the failure.
QString aftermathText(qsizetype written, qsizetype parts)
{
    if (written == 0)
        return QStringLiteral("no part was written.");
    const QString kept = written == 1 ? QStringLiteral("part 1 was written and stays")
                                      : QStringLiteral("parts 1 to %1 were written and stay").arg(written);
    const QString lost = written + 1 == parts
        ? QStringLiteral("part %1 was not written").arg(parts)
        : QStringLiteral("parts %1 to %2 were not written").arg(written + 1).arg(parts);
    return QStringLiteral("%1, %2.").arg(kept, lost);
}

QString removedText(const QString &fileName)
{
    return QStringLiteral("removed %1 left from an earlier run with more parts").arg(CliTexts::quoted(fileName));
}

QString foreignText(const QString &fileName)
{
    return QStringLiteral("warning: %1 is named like a part but is no script this program wrote; "
                          "it is left as it is")
        .arg(CliTexts::quoted(fileName));
}

QString notRemovedText(const QString &fileName, int osError)
{
    return CliTexts::failure(QStringLiteral("cannot remove %1 left from an earlier run with more parts")
                       .arg(CliTexts::quoted(fileName)),
                   qt_error_string(osError), ioErrorText(osError));
}

// ---- End of the texts ----

// The option's number, or 0 when its value is no whole number from 1 up.
// Digits only: "+3", " 3" or "3.0" are no number of parts a user means.
qsizetype wholeNumber(const QString &value)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    bool ok = false;
    const qsizetype number = digits.match(value).hasMatch() ? value.toLongLong(&ok) : 0;
    return ok ? number : 0;
}

} // namespace

SplitWriting::SplitWriting()
    : m_splitOption(QStringLiteral("split"), splitHelp(), QStringLiteral("N"))
    , m_perScriptOption(QStringLiteral("per-script"), perScriptHelp(), QStringLiteral("K"))
{
}

void SplitWriting::addOptions(QCommandLineParser &parser) const
{
    parser.addOption(m_splitOption);
    parser.addOption(m_perScriptOption);
}

QString SplitWriting::optionName() const
{
    return (m_balanced ? m_splitOption : m_perScriptOption).names().constFirst();
}

std::optional<QString> SplitWriting::take(const QCommandLineParser &parser, const QString &output,
                                          bool writesScript)
{
    const bool split = parser.isSet(m_splitOption);
    const bool perScript = parser.isSet(m_perScriptOption);
    if (split && perScript)
        return bothGivenText();
    if (!split && !perScript)
        return std::nullopt;
    const QCommandLineOption &option = split ? m_splitOption : m_perScriptOption;
    const QString name = option.names().constFirst();
    const QStringList values = parser.values(option);
    if (values.size() > 1)
        return givenTwiceText(name);
    const qsizetype number = wholeNumber(values.constFirst());
    if (number == 0)
        return notANumberText(name, split ? QStringLiteral("scripts") : QStringLiteral("drawings"),
                              values.constFirst());
    if (!writesScript)
        return noScriptText(name);
    if (output.isEmpty() || output == u"-")
        return noFileText(name);
    m_balanced = split;
    m_number = number;
    return std::nullopt;
}

SplitWriting::Outcome SplitWriting::write(const QString &target, const QStringList &entries) const
{
    Outcome outcome;
    // Every part holds a drawing: an empty script would keep a seat busy
    // with nothing, and a missing part would be taken for a lost one.
    if (entries.isEmpty() || (m_balanced && m_number > entries.size())) {
        outcome.messages.append(entries.isEmpty() ? noDrawingText()
                                                  : tooFewDrawingsText(entries.size(), m_number));
        outcome.failed = true;
        return outcome;
    }
    const PartRows parts = m_balanced ? balancedParts(drawingSizes(entries), m_number)
                                      : consecutiveParts(entries.size(), m_number);
    const WrittenParts written = writeParts(target, entries, parts);
    const SavedParts &saved = written.saved;
    if (saved.error) {
        outcome.messages.append(QStringLiteral("%1; %2").arg(
            CliTexts::saveFailure(saved.failedFile, saved.osError, *saved.error),
            aftermathText(saved.written.size(), parts.size())));
        outcome.failed = true;
        return outcome;
    }
    for (const StalePart &part : written.stale) {
        switch (part.fate) {
        case StalePart::Fate::Removed:
            outcome.messages.append(removedText(part.fileName));
            break;
        case StalePart::Fate::Foreign:
            outcome.messages.append(foreignText(part.fileName));
            break;
        case StalePart::Fate::NotRemoved:
            outcome.messages.append(notRemovedText(part.fileName, part.osError));
            outcome.failed = true;
            break;
        }
    }
    return outcome;
}
