#pragma once

#include "data/query/IndexFillTask.h"

#include <QStringList>

// Fills the local file's search index of one catalog from its records, in order of their
// identifiers, a step of some thousand records at a time, each step recording how far it came
// (IndexFillState); the index's triggers keep the records written meanwhile. When the last
// record is in, the catalog's row of the state goes, and its searches read the index.
class SearchFillTask : public IndexFillTask
{
public:
    // The catalog's table, the columns its index covers, the last identifier already in.
    SearchFillTask(const QString &table, const QStringList &columns, qint64 madeThrough)
        : m_table(table), m_columns(columns), m_madeThrough(madeThrough)
    {
    }
    QString what() const override;
    int step(IndexFillSession &session) override;

private:
    QString m_table;
    QStringList m_columns;
    qint64 m_madeThrough = 0;
    int m_rows = 2000;
};
