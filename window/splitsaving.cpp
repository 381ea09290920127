#include "window/splitsaving.h"

#include "drawings/drawingsizes.h"
#include "window/applicationtitle.h"
#include "window/plaintextbox.h"
#include "window/windowtexts.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QMessageBox>

#include <algorithm>

using namespace Qt::StringLiterals;

int askPartCount(QWidget *parent, int maximum)
{
    QInputDialog dialog(parent);
    dialog.setObjectName(u"dlgPocetCasti"_s);
    dialog.setWindowTitle(WindowTexts::partCountTitle());
    dialog.setLabelText(WindowTexts::partCountLabel());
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
            lines.append(WindowTexts::stalePartRemoved(part.fileName));
            break;
        case StalePart::Fate::Foreign:
            lines.append(WindowTexts::stalePartForeign(part.fileName));
            left = true;
            break;
        case StalePart::Fate::OtherUsers:
            lines.append(WindowTexts::stalePartOtherUsers(part.fileName));
            left = true;
            break;
        case StalePart::Fate::NotRemoved:
            lines.append(WindowTexts::stalePartNotRemoved(part.fileName, part.osError));
            left = true;
            break;
        }
    }
    QMessageBox box(left ? QMessageBox::Warning : QMessageBox::Information,
                    applicationTitle(QCoreApplication::applicationFilePath()), lines.join(u'\n'),
                    QMessageBox::Ok, parent);
    holdToPlainText(box);
    box.exec();
}
