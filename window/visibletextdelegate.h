#pragma once

#include <QStyledItemDelegate>

// Shows a view's texts as visibleText() writes them: a file's name with a
// line break, a control character or a right-to-left override in it can
// neither break its row nor show itself reversed. The models keep the
// names as they are; only what is painted changes.
class VisibleTextDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant &value, const QLocale &locale) const override;
};
