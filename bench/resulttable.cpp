#include "resulttable.h"

#include <algorithm>

ResultTable::ResultTable(QStringList header)
{
    m_rows.append(std::move(header));
}

void ResultTable::addRow(QStringList cells)
{
    m_rows.append(std::move(cells));
}

QString ResultTable::text() const
{
    QList<qsizetype> widths;
    for (const QStringList &row : m_rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (widths.size() <= i)
                widths.append(0);
            widths[i] = std::max(widths[i], row.at(i).size());
        }
    }
    QString text;
    for (qsizetype r = 0; r < m_rows.size(); ++r) {
        QStringList padded;
        for (qsizetype i = 0; i < m_rows.at(r).size(); ++i)
            padded.append(m_rows.at(r).at(i).leftJustified(widths.at(i)));
        QString line = padded.join(QStringLiteral(" | "));
        while (line.endsWith(u' '))
            line.chop(1);
        text += line + u'\n';
        if (r == 0) {
            QStringList rule;
            for (const qsizetype width : std::as_const(widths))
                rule.append(QString(width, u'-'));
            text += rule.join(QStringLiteral("-+-")) + u'\n';
        }
    }
    return text;
}
