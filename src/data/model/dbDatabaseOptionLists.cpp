// dbDatabase: the load of the fields' option lists.

#include "data/model/dbDatabase.h"

#include "common/AppRunning.h"
#include "common/LocaleValues.h"
#include "common/MousePointer.h"
#include "common/NumberHelpers.h"
#include "common/Trace.h"
#include "data/model/LoadReport.h"
#include "data/model/dataStore.h"
#include "data/query/SqlDialect.h"
#include "data/query/StreamedRow.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"

namespace {

// Fills each field's option list again from the option list table. The entries of the earlier load
// are retired and the lists emptied; then each streamed row must name a loaded field, be new to
// that field's list and carry a number before it becomes an entry. The lists hold bare pointers,
// while m_optionEntries owns the entries. The fields must be loaded first, and the rows left out
// are reported together at the end.
constexpr int procReloadOptionLists = 7111;

// True when the text, as the cursor gives a number (the user's decimal symbol, no grouping),
// begins with a number: blanks, an optional sign, then a digit or the decimal symbol and a digit.
bool beginsWithNumber(const QString &text)
{
    // With a decimal comma, "  -,5" passes: the blanks and the sign are stepped over, then the
    // comma is followed by a digit. "12abc" passes too, as just the beginning counts, while "",
    // "-" and "," fail.
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    if (i < text.size() && text.at(i).isDigit())
        return true;
    const QString &decimal = localeValues().localeDecimal;
    // The decimal symbol may be longer than one character, so its full length is compared and
    // skipped; the size test keeps the last access inside the text when nothing follows the
    // symbol.
    return !decimal.isEmpty() && text.mid(i, decimal.size()) == decimal && i + decimal.size() < text.size()
           && text.at(i + decimal.size()).isDigit();
}

} // namespace

void dbDatabase::ReloadOptionLists()
{
    TraceProcedure(procReloadOptionLists);
    if (!bAppRunning())
        return;
    PushPopMousePointer(11);

    // Entries of an earlier load stay alive for whoever still holds them; the lists start empty.
    for (const auto &entry : m_optionEntries)
        m_retired.push_back(entry);
    m_optionEntries.clear();
    // These lists point to entries without owning them. In a full reload the retired fields are no
    // longer in this lookup, so their lists stay filled, and m_retired keeps those entries alive.
    for (dbColumn *field : allColumnsByID())
        field->clOptionList.Clear();

    dbTable *table = systemTableByCode(5);
    if (!table) {
        TraceProcedure(-procReloadOptionLists, 91, __LINE__, QStringLiteral("The option list table is not loaded"));
        PushPopMousePointer(-1);
        return;
    }
    sqlQuery q;
    q.selFillColumnListByName(QStringLiteral("optionValue"), table);
    q.selFillColumnListByName(QStringLiteral("parentColumnID"), table);
    q.selFillColumnListByName(QStringLiteral("optionNumValue"), table);
    q.setSortParameterByName(table, QStringLiteral("parentColumnID"), 1);
    q.setSortParameterByName(table, QStringLiteral("listOrder"), 1);

    LoadReport skipped(QStringLiteral("Option list entries left out:"));
    int idAt = -1, fieldAt = -1, numberAt = -1, valueAt = -1;
    // The positions are looked up on the first row and kept outside the callback, so later rows
    // reuse them.
    bool positionsFound = false;
    // A failed select is reported by the statement builder.
    q.sqlSelectRows(table, [&](const StreamedRow &row) {
        if (!positionsFound) {
            idAt = row.position(QStringLiteral("ID"));
            fieldAt = row.position(QStringLiteral("parentColumnID"));
            numberAt = row.position(QStringLiteral("optionNumValue"));
            valueAt = row.position(QStringLiteral("optionValue"));
            positionsFound = true;
        }
        const int entryID = row.wholeNumber(idAt);
        const int fieldID = row.wholeNumber(fieldAt);
        // Taken as text so that it can be tested before it is converted; a value that is empty or
        // no number drops the row instead of entering the list.
        const QString number = row.text(numberAt);
        const QString key = SqlDialect::wholeNumberText(entryID);
        dbColumn *field = allColumnsByID().value(SqlDialect::wholeNumberText(fieldID));
        if (!field) {
            skipped.add(QStringLiteral("Option entry %1: its field %2 is not loaded.").arg(entryID).arg(fieldID));
            return;
        }
        // Repeats are looked for within one field: entry 4 listed twice under field 9 is left out
        // the second time, but entry 4 under field 10 would be accepted.
        if (field->clOptionList.contains(key)) {
            skipped.add(
                QStringLiteral("Option entry %1 of field %2: the entry is listed twice.").arg(entryID).arg(fieldID));
            return;
        }
        if (!beginsWithNumber(number)) {
            skipped.add(QStringLiteral("Option entry %1 of field %2: its number \"%3\" is not a number.")
                            .arg(entryID)
                            .arg(fieldID)
                            .arg(number));
            return;
        }
        auto entry = std::make_shared<dataStore>();
        entry->dataID = entryID;
        entry->dataValue = row.text(valueAt);
        entry->dataNumValue = ValDot(number);
        field->clOptionList.Add(entry.get(), key);
        // The move empties the local pointer, so the list had to take its bare pointer first; the
        // entry itself stays where it is.
        m_optionEntries.push_back(std::move(entry));
    });

    skipped.report(procReloadOptionLists, __LINE__);
    PushPopMousePointer(-1);
}
