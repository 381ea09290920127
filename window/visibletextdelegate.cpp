#include "window/visibletextdelegate.h"

#include "script/visibletext.h"

QString VisibleTextDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    // Before the base class, which would make a line break a line separator.
    if (value.typeId() == QMetaType::QString)
        return visibleText(value.toString());
    return QStyledItemDelegate::displayText(value, locale);
}
