#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Rows of text printed as an aligned plain-text table.
class ResultTable final
{
public:
    explicit ResultTable(QStringList header);

    void addRow(QStringList cells);
    QString text() const;

private:
    QList<QStringList> m_rows;
};
