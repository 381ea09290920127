#include "window/splitsaving.h"

#include "drawings/drawingsizes.h"
#include "script/ioerror.h"
#include "window/applicationtitle.h"

#include <QCoreApplication>
#include <QDir>
#include <QInputDialog>
#include <QMessageBox>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// ---- The texts of "Uložit rozdělený…" ----

const QString PartCountTitle = u"Uložit rozdělený"_s;
const QString PartCountLabel = u"Počet skriptů (po jednom pro každé pracoviště s CAD aplikací):"_s;

QString removedText(const QString &fileName)
{
    return u"Odstraněn soubor %1, zbylý z dřívějšího uložení s více částmi."_s.arg(
        QDir::toNativeSeparators(fileName));
}

QString foreignText(const QString &fileName)
{
    return u"Soubor %1 se jmenuje jako část, ale není to skript uložený tímto programem; zůstal "
           "beze změny."_s.arg(QDir::toNativeSeparators(fileName));
}

QString notRemovedText(const QString &fileName, int osError)
{
    return u"Soubor %1, zbylý z dřívějšího uložení s více částmi, nelze odstranit: %2"_s.arg(
        QDir::toNativeSeparators(fileName), withFullStop(ioErrorText(osError)));
}

} // namespace

QString emptyListText()
{
    return u"Seznam je prázdný, není co rozdělit"_s;
}

QString partsAftermathText(qsizetype written, qsizetype parts)
{
    if (written == 0)
        return u"Žádná část uložena nebyla."_s;
    const QString kept = written == 1 ? u"Část 1 zůstává uložena"_s
                                      : u"Části 1 až %1 zůstávají uloženy"_s.arg(written);
    const QString lost = written + 1 == parts ? u"část %1 uložena nebyla"_s.arg(parts)
                                              : u"části %1 až %2 uloženy nebyly"_s.arg(written + 1).arg(parts);
    return u"%1, %2."_s.arg(kept, lost);
}

// ---- End of the texts ----

int askPartCount(QWidget *parent, int maximum)
{
    QInputDialog dialog(parent);
    dialog.setObjectName(u"dlgPocetCasti"_s);
    dialog.setWindowTitle(PartCountTitle);
    dialog.setLabelText(PartCountLabel);
    dialog.setInputMode(QInputDialog::IntInput);
    // No more parts than drawings: each part needs one.
    dialog.setIntRange(1, maximum);
    dialog.setIntValue(std::min(2, maximum));
    return dialog.exec() == QDialog::Accepted ? dialog.intValue() : 0;
}

WrittenParts saveSplit(const QStringList &entries, int parts, const QString &fileName)
{
    return writeParts(fileName, entries, balancedParts(drawingSizes(entries), parts));
}

void reportStaleParts(QWidget *parent, const QList<StalePart> &stale)
{
    if (stale.isEmpty())
        return;
    QStringList lines;
    bool left = false;
    for (const StalePart &part : stale) {
        switch (part.fate) {
        case StalePart::Fate::Removed:
            lines.append(removedText(part.fileName));
            break;
        case StalePart::Fate::Foreign:
            lines.append(foreignText(part.fileName));
            left = true;
            break;
        case StalePart::Fate::NotRemoved:
            lines.append(notRemovedText(part.fileName, part.osError));
            left = true;
            break;
        }
    }
    QMessageBox box(left ? QMessageBox::Warning : QMessageBox::Information,
                    applicationTitle(QCoreApplication::applicationFilePath()), lines.join(u'\n'),
                    QMessageBox::Ok, parent);
    box.exec();
}
