#include "data/query/SortKeyFillTask.h"

#include "data/query/IndexFillSession.h"

#include <algorithm>

namespace {

// About what a step takes: short enough that the program's writes hardly wait for it.
constexpr qint64 stepMs = 100;

} // namespace

QString SortKeyFillTask::what() const
{
    return QStringLiteral("The sort keys of %1.%2").arg(m_field.table, m_field.column);
}

int SortKeyFillTask::step(IndexFillSession &session)
{
    if (!m_begun) {
        m_begun = true;
        // An index already on the keys holds keys of other rules: it goes until they are made.
        QVariant indexed;
        if (!session.run(QStringLiteral("SELECT name FROM pragma_index_info('") + m_field.indexName + QStringLiteral("')"),
                         &indexed))
            return -1;
        if (indexed.toString().compare(m_field.keyColumn, Qt::CaseInsensitive) == 0
            && !session.runInTransaction({QStringLiteral("DROP INDEX IF EXISTS ") + m_field.indexName}))
            return -1;
        return 0;
    }
    QElapsedTimer clock;
    clock.start();
    QVariant through;
    if (!session.run(SortKeys::stepEndStatement(m_field, m_field.madeThrough, m_rows), &through))
        return -1;
    if (!through.isValid()) {
        QList<int> changed;
        if (!session.runInTransaction(SortKeys::finishStatements(m_field), &changed))
            return -1;
        return 1;
    }
    const qint64 last = through.toLongLong();
    QList<int> changed;
    if (!session.runInTransaction(SortKeys::fillStepStatements(m_field, m_field.madeThrough, last), &changed))
        return -1;
    // Another program took the field over (its keys under other rules, or none any more).
    if (changed.size() < 2 || changed.at(1) != 1)
        return 1;
    m_field.madeThrough = last;
    const qint64 took = std::max<qint64>(1, clock.elapsed());
    m_rows = int(std::clamp<qint64>(m_rows * stepMs / took, 500, 200000));
    return 0;
}
