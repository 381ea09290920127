#include "cli/splitwriting.h"

#include "cli/clitexts.h"
#include "drawings/drawingsizes.h"
#include "script/ioerror.h"
#include "script/scriptparts.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace {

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
    : m_splitOption(QStringLiteral("split"), CliTexts::splitOption(), QStringLiteral("N"))
    , m_perScriptOption(QStringLiteral("per-script"), CliTexts::perScriptOption(), QStringLiteral("K"))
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
        return CliTexts::splitWithPerScript();
    if (!split && !perScript)
        return std::nullopt;
    const QCommandLineOption &option = split ? m_splitOption : m_perScriptOption;
    const QString name = option.names().constFirst();
    const QStringList values = parser.values(option);
    if (values.size() > 1)
        return CliTexts::optionGivenTwice(name);
    const qsizetype number = wholeNumber(values.constFirst());
    if (number == 0)
        return CliTexts::partsNotANumber(name, split, values.constFirst());
    if (!writesScript)
        return CliTexts::checkOnlyWithParts(name);
    if (output.isEmpty() || output == u"-")
        return CliTexts::partsWithoutFile(name);
    // "-o DIR/" would give parts named "-1", "-2" in DIR.
    if (namesAFolder(output))
        return CliTexts::partsIntoFolder(name, output);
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
        outcome.messages.append(entries.isEmpty() ? CliTexts::noDrawingForParts()
                                                  : CliTexts::tooFewDrawingsForParts(entries.size(), m_number));
        outcome.failed = true;
        return outcome;
    }
    const PartRows parts = m_balanced ? balancedParts(drawingSizes(entries), m_number)
                                      : consecutiveParts(entries.size(), m_number);
    const WrittenParts written = writeParts(target, entries, parts);
    const SavedParts &saved = written.saved;
    if (saved.busy) {
        outcome.messages.append(CliTexts::partSetBusy(target));
        outcome.failed = true;
        return outcome;
    }
    if (!saved.ok()) {
        const OsResult<> &failure = saved.failure;
        outcome.messages.append(QStringLiteral("%1; %2").arg(
            saved.refusal ? CliTexts::refusedPathLine(*saved.refusal)
                          : CliTexts::saveFailure(failure.path(), failure.error(), ioErrorText(failure.error())),
            CliTexts::partsAftermath(saved.written.size(), parts.size())));
        for (const QString &left : written.earlierLeft)
            outcome.messages.append(CliTexts::earlierPartLeft(left));
        outcome.failed = true;
        return outcome;
    }
    for (const StalePart &part : written.stale) {
        switch (part.fate) {
        case StalePart::Fate::Removed:
            outcome.messages.append(CliTexts::stalePartRemoved(part.fileName));
            break;
        case StalePart::Fate::Foreign:
            outcome.messages.append(CliTexts::stalePartForeign(part.fileName));
            break;
        case StalePart::Fate::OtherUsers:
            outcome.messages.append(CliTexts::stalePartOtherUsers(part.fileName));
            break;
        case StalePart::Fate::NotRemoved:
            outcome.messages.append(CliTexts::stalePartNotRemoved(part.fileName, part.osError));
            outcome.failed = true;
            break;
        }
    }
    return outcome;
}
