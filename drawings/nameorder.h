#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class LocaleCollation;

// The one ascending order of names and paths the user sees, in the drawing
// list's sorted mode and in the browser: by the user's collation locale (as
// QCollator takes it: "Č" right after "C", in Czech "ch" after "h"), ignoring
// letter case, with names that collate equal kept in one fixed order. The
// locale is the one in force when the order is made. Copies share one
// collation: handing a copy on hands on this order, not a new one.
class NameOrder final
{
public:
    NameOrder();

    // The one comparison: negative, zero or positive as a sorts before, with
    // or after b. Zero only for equal texts: names that collate equal are
    // told apart by their code units, so the order is total and fixed.
    int compare(const QString &a, const QString &b) const;
    bool lessThan(const QString &a, const QString &b) const { return compare(a, b) < 0; }
    // The order of compare(), at far less than a collation per comparison:
    // in the C locale by the first bytes of each name's key, kept beside
    // its position; elsewhere LocaleCollation::order. The fast path of
    // sortPlain, with the same result for every list.
    void sort(QStringList &names) const;
    QStringList sorted(QStringList names) const;
    // The plain path: std::stable_sort with compare(), a whole collation per
    // comparison. What sort() must give.
    void sortPlain(QStringList &names) const;

private:
    // None in the C locale, whose order is that of the code points.
    std::shared_ptr<const LocaleCollation> m_collation;
};
