#pragma once

#include <QCollator>
#include <QString>
#include <QStringList>

// The one ascending order of names and paths the user sees, in the drawing
// list's sorted mode and in the browser: by the user's locale ("Č" right
// after "C", in Czech "ch" after "h"), ignoring letter case, with names that
// collate equal kept in one fixed order.
class NameOrder final
{
public:
    NameOrder();

    // The one comparison: negative, zero or positive as a sorts before, with
    // or after b. Zero only for equal texts: names that collate equal are
    // told apart by their code units, so the order is total and fixed.
    int compare(const QString &a, const QString &b) const;
    bool lessThan(const QString &a, const QString &b) const { return compare(a, b) < 0; }
    // The order of compare(), with one collation key per name computed once
    // rather than a full collation at each of the n log n comparisons.
    void sort(QStringList &names) const;
    QStringList sorted(QStringList names) const;

private:
    bool isCLocale() const;

    QCollator m_collator;
};
