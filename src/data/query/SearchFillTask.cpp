/*
 * Carries one catalog's records into its search index in slices of rising ID. Each step finds the
 * slice's last ID, then fills the slice and stores that ID in one transaction, so a later run
 * resumes exactly there. It returns 0 to be called again, 1 when done, -1 on failure.
 */
#include "data/query/SearchFillTask.h"

#include "data/query/IndexFillSession.h"
#include "data/query/IndexFillState.h"
#include "data/query/SqliteDialect.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

constexpr qint64 stepMs = 100;

} // namespace

QString SearchFillTask::what() const
{
    return QStringLiteral("The search index of ") + m_table;
}

int SearchFillTask::step(IndexFillSession &session)
{
    QElapsedTimer clock;
    clock.start();
    QVariant through;
    const QString from = QString::number(m_madeThrough);
    // Counts records, not ID values, so gaps do not shrink a slice: with m_rows 2000, OFFSET 1999
    // gives the 2000th remaining ID. Fewer remaining records give no row, which marks the last
    // slice.
    if (!session.run(QStringLiteral("SELECT ID FROM ") + m_table + QStringLiteral(" WHERE ID > ") + from
                         + QStringLiteral(" ORDER BY ID LIMIT 1 OFFSET ") + QString::number(m_rows - 1),
                     &through))
        return -1;
    const QString state = IndexFillState::rowCondition(m_table, QString());
    if (!through.isValid()) {
        // The last records; the index is complete with them.
        return session.runInTransaction(
                   {SqliteDialect::searchFillStatement(m_table, m_columns, QStringLiteral("WHERE ID > ") + from),
                    QStringLiteral("DELETE FROM ") + IndexFillState::table() + state})
                   ? 1
                   : -1;
    }
    const QString last = QString::number(through.toLongLong());
    QList<int> changed;
    if (!session.runInTransaction(
            {SqliteDialect::searchFillStatement(m_table, m_columns,
                                                QStringLiteral("WHERE ID > ") + from + QStringLiteral(" AND ID <= ") + last),
             QStringLiteral("UPDATE ") + IndexFillState::table() + QStringLiteral(" SET madeThrough = ") + last + state},
            &changed))
        return -1;
    // The index was made again meanwhile (its catalog's text fields changed): nothing left here.
    if (changed.size() < 2 || changed.at(1) != 1)
        return 1;
    m_madeThrough = through.toLongLong();
    const qint64 took = std::max<qint64>(1, clock.elapsed());
    // Scales the slice towards stepMs: 2000 records in 50 ms make the next 4000; in 4000 ms, 50,
    // raised to 200.
    m_rows = int(std::clamp<qint64>(m_rows * stepMs / took, 200, 100000));
    return 0;
}
