/*
 * Finds what a guide list offers: records of a catalog picked by display text, or distinct items
 * taken from a text field's values. ForRecords counts with firstQuery, falls back to secondQuery
 * when that finds nothing, and reads rows only once the count is known to fit; ListRecords skips
 * the count and reads straight away. ForValues streams the matching rows once and picks, merges
 * and sorts the items in memory. Each of them adds the read restriction before a statement runs
 * and gives up when it refuses. Nothing is kept between calls: every call builds its own query and
 * returns its findings by value.
 */
#include "records/editors/GuideCandidates.h"

#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/FieldReadRule.h"
#include "data/model/dbDataSet.h"
#include "data/query/StreamedRow.h"
#include "data/query/sqlQuery.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

#include <QSet>

#include <algorithm>
#include <memory>

namespace {

// Trace numbers run on from the first, so a new name belongs at the end; put in the middle, it
// would shift the numbers after it.
enum : int { procForRecords = 14601, procForValues, procRestrict, procListRecords };

constexpr int compEqual = 1, compNotEqual = 6, compBeginsWith = 7, compContains = 9;
constexpr int joinAnd = 1, joinOr = 2;
constexpr int stateActive = 1, stateProtected = 2;

// The first query of a relationship picker: begins with the text, or any display text; with
// whole, the display text is the text.
std::unique_ptr<sqlQuery> firstQuery(dbTable *catalog, dbColumn *display, const QString &text, bool *readable,
                                     bool whole = false)
{
    auto q = std::make_unique<sqlQuery>();
    q->selFillColumnList(display);
    *readable = GuideCandidates::RestrictToReadable(*q, catalog, display);
    // A catalog without the option or without a status column gets no state condition, so its
    // records qualify whatever their state.
    if (catalog->optAllowActivity && catalog->recStatusColumn) {
        q->setWhereCondition(catalog->recStatusColumn, compEqual, stateActive, joinOr);
        q->setWhereCondition(catalog->recStatusColumn, compEqual, stateProtected, joinOr);
    }
    // An empty text asks for records whose display text is not empty, and whole plays no part
    // then.
    if (text.isEmpty())
        q->setWhereCondition(display, compNotEqual, QString(), joinAnd);
    else
        q->setWhereCondition(display, whole ? compEqual : compBeginsWith, text, joinAnd);
    return q;
}

// Reads at most maxCount rows of the query (every row with 0) into rows; false when the read
// failed.
bool readCandidates(sqlQuery &query, dbTable *catalog, dbColumn *display, int maxCount,
                    QList<GuideCandidates::Candidate> &rows)
{
    // Only status 1 is a successful read. Rows are appended to what the list holds, so callers
    // pass an empty list and clear it after a failure.
    if (query.sqlSelect(catalog, 0, maxCount) != 1)
        return false;
    std::unique_ptr<dbDataSet> read = query.getFullDataSet(0, -1);
    // A null data set adds no rows but still counts as a successful read.
    while (read && !read->eofStatus) {
        rows << GuideCandidates::Candidate{read->currentRowID(), read->columnValueByID(display->ID)};
        read->moveNext();
    }
    return true;
}

// The second query: contains the text (or, with identifiers listed, the identifier contains it).
std::unique_ptr<sqlQuery> secondQuery(dbTable *catalog, dbColumn *display, const QString &text, bool withID)
{
    auto q = std::make_unique<sqlQuery>();
    q->selFillColumnList(display);
    // The two conditions are alternatives: typing 20 also finds record 1204, whatever its display
    // text. Without withID or an identifier column, only the display text is searched.
    if (withID && catalog->IDColumn) {
        q->setWhereCondition(display, compContains, text, joinOr);
        q->setWhereCondition(catalog->IDColumn, compContains, text, joinOr);
    } else {
        q->setWhereCondition(display, compContains, text, joinAnd);
    }
    // The answer is not needed here, as ForRecords comes this way only after firstQuery found the
    // same field of the same catalog readable.
    GuideCandidates::RestrictToReadable(*q, catalog, display);
    return q;
}

// Orders without regard to case first, so "apple" comes before "Banana". Texts equal but for case
// are then compared exactly, which puts "AB" before "ab" and keeps the order the same from run to
// run.
bool lessAlphabetically(const QString &a, const QString &b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

} // namespace

// Adds its conditions to the caller's query in place. If the catalog's rights refuse, the field is
// not asked; with a null field only the catalog's rights count.
bool GuideCandidates::RestrictToReadable(sqlQuery &query, dbTable *catalog, const dbColumn *field)
{
    TraceProcedure(procRestrict);
    // The catalog's select rights as the record list applies them, then the records in which
    // the field is readable (a computed field through every field its formula reads).
    if (!FieldReadRule::restrictToReadableRecords(query, catalog))
        return false;
    return !field || FieldReadRule::restrictToRowsReading(query, field);
}

GuideCandidates::Result GuideCandidates::ForRecords(dbTable *catalog, dbColumn *displayColumn, const QString &searchText,
                                                    bool withID, int maxCount)
{
    TraceProcedure(procForRecords);
    Result result;
    if (!catalog || !displayColumn) {
        result.failed = true;
        return result;
    }
    bool readable = false;
    std::unique_ptr<sqlQuery> query = firstQuery(catalog, displayColumn, searchText, &readable);
    // A field the user may not read gives an empty result, not a failed one.
    if (!readable)
        return result;
    bool failed = false;
    result.count = query->sqlGetRowCount(catalog, &failed);
    // A failed count must not pass for "no match", so the fallback needs a successful count of
    // zero. From here on contains is true even if the second query finds nothing either.
    if (!searchText.isEmpty() && result.count == 0 && !failed) {
        query = secondQuery(catalog, displayColumn, searchText, withID);
        result.contains = true;
        result.count = query->sqlGetRowCount(catalog, &failed);
    }
    if (failed) {
        result.failed = true;
        result.count = 0;
        return result;
    }
    // With a maxCount of 20, a count of 20 is still listed and 21 is too many.
    if (result.count > maxCount) {
        result.tooMany = true;
        // Too many to list; every record named by the whole text is read, so that the one
        // chosen before is among them. (Found only by containing the text, none is named by it.)
        const QString whole = searchText.trimmed();
        if (!result.contains && !whole.isEmpty()) {
            std::unique_ptr<sqlQuery> named = firstQuery(catalog, displayColumn, whole, &readable, true);
            if (!readCandidates(*named, catalog, displayColumn, 0, result.named)) {
                // A partly read list is dropped, while count and tooMany keep their values beside
                // failed.
                result.named.clear();
                result.failed = true;
            }
        }
        return result;
    }
    if (result.count <= 0)
        return result;
    // The query is the one counted last, so the rows meet the same conditions as the count. The
    // limit still holds the read to maxCount if records were added in between.
    if (!readCandidates(*query, catalog, displayColumn, maxCount, result.rows)) {
        result.rows.clear();
        result.failed = true;
    }
    return result;
}

QList<GuideCandidates::Candidate> GuideCandidates::ListRecords(dbTable *catalog, dbColumn *displayColumn, int maxCount)
{
    TraceProcedure(procListRecords);
    QList<Candidate> rows;
    // A maximum of zero must stop here, because readCandidates takes 0 as "no limit" and would
    // read every record.
    if (!catalog || !displayColumn || maxCount <= 0)
        return rows;
    bool readable = false;
    std::unique_ptr<sqlQuery> query = firstQuery(catalog, displayColumn, QString(), &readable);
    // The caller gets an empty list both when the field is not readable and when the read fails;
    // the two cannot be told apart.
    if (!readable || !readCandidates(*query, catalog, displayColumn, maxCount, rows))
        rows.clear();
    return rows;
}

GuideCandidates::Result GuideCandidates::ForValues(dbColumn *field, const QString &part, const QString &separator,
                                                   int maxCount)
{
    TraceProcedure(procForValues);
    Result result;
    const QString wanted = part.trimmed();
    dbTable *catalog = field ? field->parentTable : nullptr;
    if (!catalog || wanted.isEmpty())
        return result;
    sqlQuery query;
    query.selFillColumnList(field);
    if (!RestrictToReadable(query, catalog, field))
        return result;
    // This only narrows the rows. A value "red;green" is fetched for "gre", but just one of its
    // items matches, and "d;g" matches the row but neither item, so each item is tested again
    // below.
    query.setWhereCondition(field, compContains, wanted, joinAnd);

    // Every matching record is read once, holding only the items found.
    const QString folded = LowerCaseTR(wanted);
    QStringList beginning, containing;
    QSet<QString> seen;
    const int status = query.sqlSelectRows(catalog, [&](const StreamedRow &row) {
        const QString value = row.text(row.position(field->colDBname));
        // Without a separator the whole value is one item; splitting at an empty string would
        // break it into single characters.
        const QStringList items = separator.isEmpty() ? QStringList{value} : value.split(separator);
        for (const QString &raw : items) {
            const QString item = raw.trimmed();
            const QString key = LowerCaseTR(item);
            // The keys in seen are folded, so the first spelling met is kept: after "Oak", a later
            // "OAK" is skipped.
            if (item.isEmpty() || seen.contains(key) || !key.contains(folded))
                continue;
            seen.insert(key);
            (key.startsWith(folded) ? beginning : containing) << item;
        }
    });
    if (status != 1) {
        result.failed = true;
        return result;
    }
    // Items that merely contain the part are offered only when none begins with it. When nothing
    // was found at all, contains is true and the list is empty.
    QStringList &found = beginning.isEmpty() ? containing : beginning;
    result.contains = beginning.isEmpty();
    std::sort(found.begin(), found.end(), lessAlphabetically);
    // The count covers all distinct items and is taken before the cut: 30 items with a maxCount of
    // 20 give count 30 and 20 rows, and tooMany stays false.
    result.count = int(found.size());
    for (const QString &item : std::as_const(found)) {
        if (result.rows.size() >= maxCount)
            break;
        result.rows << Candidate{0, item};
    }
    return result;
}
