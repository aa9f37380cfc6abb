/*
 * Finds record identifiers by field value, for one value or for a list of values at once. The two
 * readable lookups share one set of conditions, while the duplicate check compares values alone.
 * The list lookups build a query per value, run them together and route the streamed rows back to
 * their value's position, so that results line up with the input.
 */
#include "exchange/ReadableRecordLookup.h"

#include "data/model/FieldReadRule.h"
#include "data/query/StreamedRow.h"
#include "data/query/sqlQuery.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

enum { opEqual = 1, joinAnd = 1 };

// The statement's conditions: the records the user may read whose field he may read and holds
// the value. False when no record can match.
bool matchReadable(sqlQuery &q, dbTable *table, dbColumn *field, const QVariant &value)
{
    // The identifier column is required because the lookups select it and read it from the rows.
    if (!table || !field || !table->IDColumn || FieldReadRule::readableRows(field) == FieldReadRule::NoRows)
        return false;
    if (!FieldReadRule::restrictToReadableRecords(q, table))
        return false;
    // The restriction above concerns whole records; this condition ties the comparison to the
    // records in which the field itself may be read.
    q.setReadableWhereCondition(field, opEqual, value, joinAnd);
    return true;
}

} // namespace

QList<int> ReadableRecordLookup::FindRecords(dbTable *table, dbColumn *field, const QVariant &value, int limit)
{
    QList<int> ids;
    sqlQuery q;
    q.bShowHourGlassOnQuery = false;
    if (limit <= 0 || !matchReadable(q, table, field, value))
        return ids;
    q.selFillColumnList(table->IDColumn);
    // -2 means not looked up yet, so the position is asked for at the first row and reused for the
    // rest.
    int idPosition = -2;
    q.sqlSelectRows(table, [&](const StreamedRow &row) {
        if (idPosition == -2)
            idPosition = row.position(table->IDColumn->colDBname);
        // The callback cannot stop the stream, so rows beyond the limit are dropped here: five
        // matches with limit 2 give two identifiers.
        if (ids.size() < limit)
            ids.append(row.value(idPosition).toInt());
    });
    return ids;
}

namespace {

// Runs one arm for each value, made by fill, and hands each row with its value's position.
bool selectEach(dbTable *table, int count, const std::function<bool(sqlQuery &q, int i)> &fill,
                const std::function<void(int i, const StreamedRow &row)> &eachRow)
{
    // Owns the queries until sqlSelectEach has returned; running holds only raw pointers to them.
    std::vector<std::unique_ptr<sqlQuery>> arms;
    QList<sqlQuery *> running;
    // The arms of values that can match nothing are left out; their positions are kept.
    QList<int> positions;
    for (int i = 0; i < count; ++i) {
        auto q = std::make_unique<sqlQuery>();
        q->bShowHourGlassOnQuery = false;
        if (!fill(*q, i))
            continue;
        q->selFillColumnList(table->IDColumn);
        // If the second of three values is left out, positions holds 0 and 2, and a row of arm 1
        // is handed on as value 2.
        positions << i;
        running << q.get();
        arms.push_back(std::move(q));
    }
    // That no value can match is a known answer, so it counts as success.
    if (running.isEmpty())
        return true;
    sqlQuery runner;
    runner.bShowHourGlassOnQuery = false;
    return runner.sqlSelectEach(table, running,
                                [&](int arm, const StreamedRow &row) { eachRow(positions.value(arm, -1), row); })
           == 1;
}

} // namespace

bool ReadableRecordLookup::FindRecordsOfEach(dbTable *table, dbColumn *field, const QVariantList &values, int limit,
                                             QList<QList<Found>> *found)
{
    found->clear();
    if (!table || !table->IDColumn)
        return false;
    // Laid out before the query, so that a value without matches keeps its place and the callback
    // can index by position.
    for (qsizetype i = 0; i < values.size(); ++i)
        found->append(QList<Found>());
    int idPosition = -2, ownerPosition = -2;
    // A limit of 0 or less leaves out all arms, which gives true with empty lists.
    return selectEach(
        table, int(values.size()),
        [&](sqlQuery &q, int i) { return limit > 0 && matchReadable(q, table, field, values.at(i)); },
        [&](int i, const StreamedRow &row) {
            if (idPosition == -2) {
                idPosition = row.position(table->IDColumn->colDBname);
                ownerPosition = table->recOwnerColumn ? row.position(table->recOwnerColumn->colDBname) : -1;
            }
            if (i < 0 || (*found)[i].size() >= limit)
                return;
            (*found)[i].append({row.wholeNumber(idPosition), ownerPosition >= 0 ? row.wholeNumber(ownerPosition) : 0});
        });
}

bool ReadableRecordLookup::HoldersOfEach(dbTable *table, dbColumn *field, const QVariantList &values,
                                         QList<QList<int>> *holders)
{
    holders->clear();
    // The field is checked here because this lookup does not pass through matchReadable.
    if (!table || !table->IDColumn || !field)
        return false;
    for (qsizetype i = 0; i < values.size(); ++i)
        holders->append(QList<int>());
    int idPosition = -2;
    return selectEach(
        table, int(values.size()),
        [&](sqlQuery &q, int i) {
            // Neither a read restriction nor a limit applies: a value held by a record the user
            // may not read still counts as taken.
            q.setWhereCondition(field, opEqual, values.at(i), joinAnd);
            return true;
        },
        [&](int i, const StreamedRow &row) {
            if (idPosition == -2)
                idPosition = row.position(table->IDColumn->colDBname);
            if (i >= 0)
                (*holders)[i].append(row.wholeNumber(idPosition));
        });
}
