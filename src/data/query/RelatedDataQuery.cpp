/*
 * Builds the SELECT that computes one field from related records, with one marker for the record's
 * identifier. statementText() checks the task, the path and the fields, then joins three parts: a
 * head that reads or aggregates, a FROM that grows by one join for each path step, and a tail that
 * orders the rows for tasks 7 and 8. The path is walked from its last step to its first, so the
 * alias left at the end is the one the WHERE tests.
 */
#include "data/query/RelatedDataQuery.h"

#include "data/query/SqlDialect.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

namespace {

QString failed(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return QString();
}

} // namespace

QString RelatedDataQuery::statementText(const SqlDialect &d, const dbColumn *computed,
                                        const std::function<QString()> &newAlias, QString *error)
{
    if (!computed)
        return failed(error, QStringLiteral("No computed field"));
    const int task = computed->optMathTask;
    if (task < 3 || task > 8)
        return failed(error, QStringLiteral("Not a related-data task: ") + QString::number(task));
    const QList<dbColumn *> path = computed->GetMathXrefDataPathCols();
    if (path.isEmpty() || path.contains(nullptr))
        return failed(error, QStringLiteral("Incomplete relationship path of ") + computed->colDBname);
    for (const dbColumn *p : path) {
        // Type 3 is joined through the counterpart column and type 4 through the step's own
        // column, so only type 3 needs a counterpart.
        if (!p->parentTable || (p->xRefType != 3 && p->xRefType != 4) || (p->xRefType == 3 && !p->xRefCounterColumn))
            return failed(error, QStringLiteral("A relationship path step that cannot be walked: ") + p->colDBname);
    }
    const dbColumn *data = task == 4 ? nullptr : computed->GetMathXrefDataColumn();
    const dbColumn *reference = (task == 7 || task == 8) ? computed->GetMathXrefReferenceColumn() : nullptr;
    if (task != 4 && (!data || !data->parentTable))
        return failed(error, QStringLiteral("No data field for ") + computed->colDBname);
    if ((task == 7 || task == 8) && !reference)
        return failed(error, QStringLiteral("No comparison field for ") + computed->colDBname);
    // Counting reads no data field, so its starting catalog comes from the last path step.
    const dbTable *T = task == 4 ? path.constLast()->xRefTable : data->parentTable;
    if (!T)
        return failed(error, QStringLiteral("No source catalog for ") + computed->colDBname);

    // Aliases are taken only after the checks, so a refused field uses up none of the caller's.
    const QString a = newAlias();
    QString head, tail;
    switch (task) {
    case 3:
    case 7:
    case 8:
        head = QStringLiteral("SELECT ") + a + QLatin1Char('.') + data->colDBname + QStringLiteral(" FROM ");
        break;
    case 4:
        head = QStringLiteral("SELECT COUNT(*) FROM ");
        break;
    case 5:
        head = QStringLiteral("SELECT SUM(") + a + QLatin1Char('.') + data->colDBname + QStringLiteral(") FROM ");
        break;
    case 6:
        head = QStringLiteral("SELECT AVG(") + a + QLatin1Char('.') + data->colDBname + QStringLiteral(") FROM ");
        break;
    }
    if (task == 7 || task == 8) {
        const int storage = reference->dbDataType();
        const QString R = a + QLatin1Char('.') + reference->colDBname;
        // Equal comparison values fall back to the order of the records.
        tail = QStringLiteral(" ORDER BY ") + d.orderKey(R, storage == 1 || storage == 2, task == 7 ? 1 : -1)
               + QStringLiteral(", ") + a + QStringLiteral(".ID ASC") + d.pageClause(0, 1);
    }

    QString from = T->dbName + QStringLiteral(" AS ") + a;
    QString prev = a;
    // Two steps with aliases a, b, c give (T AS a INNER JOIN C1 AS b ON ...) INNER JOIN C0 AS c ON
    // ..., closed by WHERE c.ID=?.
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const dbColumn *p = path.at(i);
        const QString b = newAlias();
        const QString C = p->parentTable->dbName;
        // For type 3 the record reached so far holds the identifier of the step's record; for type
        // 4 the step's record holds the identifier of the one reached so far.
        if (p->xRefType == 3)
            from = encloseJoinedFrom(from) + QStringLiteral(" INNER JOIN ") + C + QStringLiteral(" AS ") + b + QStringLiteral(" ON ")
                   + b + QStringLiteral(".ID=") + prev + QLatin1Char('.') + p->xRefCounterColumn->colDBname;
        else
            from = encloseJoinedFrom(from) + QStringLiteral(" INNER JOIN ") + C + QStringLiteral(" AS ") + b + QStringLiteral(" ON ")
                   + prev + QStringLiteral(".ID=") + b + QLatin1Char('.') + p->colDBname;
        prev = b;
    }
    return head + from + QStringLiteral(" WHERE ") + prev + QStringLiteral(".ID=?") + tail;
}

QString RelatedDataQuery::encloseJoinedFrom(const QString &from)
{
    // The join words are looked for in upper case, as statementText() writes them.
    if (from.contains(QLatin1String("OUTER JOIN")) || from.contains(QLatin1String("INNER JOIN")))
        return QLatin1Char('(') + from + QLatin1Char(')');
    return from;
}
