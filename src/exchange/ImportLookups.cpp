/*
 * Answers an import row's record lookups from a page cache, and falls back to a single lookup
 * wherever the cache has no usable answer. The constructor decides for each matched column which
 * lookup it needs and whether it may be batched; prepare loads the page that starts at the row
 * asked for. Key and relationship lookups pass RecordKeyLookup a finder that reads the cache
 * first. Noted writes wait in a per-row list until rowWritten applies them to the cached entries
 * or rowUndone drops them, so one of the two has to close a row before the next begins.
 */
#include "exchange/ImportLookups.h"

#include "data/model/FieldReadRule.h"
#include "data/model/dbDatabase.h"
#include "data/query/sqlQuery.h"
#include "exchange/ImportColumnMatcher.h"
#include "exchange/ImportSource.h"
#include "exchange/RecordKeyLookup.h"
#include "exchange/SourceValueRules.h"
#include "exchange/UnreadableCellPolicy.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr int relationshipType = 40;
constexpr int refusesDuplicates = 2;
constexpr int userCatalog = 1;

QList<int> idsOf(const QList<ReadableRecordLookup::Found> &found)
{
    QList<int> ids;
    for (const ReadableRecordLookup::Found &record : found)
        ids << record.id;
    return ids;
}

// Decides in tellClasses who judges equality: the engine compares fields of storage 1 or 2, the
// others are compared there as numbers.
bool textStored(const dbColumn *field)
{
    const int storage = field->dbDataType();
    return storage == 1 || storage == 2;
}

// The same value as the run converted it (a text, or a number of a number or date field).
bool sameValue(const QVariant &a, const QVariant &b)
{
    // The type check keeps the text "5" apart from the number 5, which have the same string form.
    return a.typeId() == b.typeId() && a.toString() == b.toString();
}

} // namespace

ImportLookups::ImportLookups(dbTable *table, const ImportSource &source, const ImportColumnMatcher &matcher,
                             const Settings &settings)
    : m_table(table), m_source(source), m_matcher(matcher), m_settings(settings)
{
    if (!m_table)
        return;
    // A run that may make records of the imported catalog itself (a relationship to it whose
    // texts may name none) changes what any lookup of the catalog finds at every row.
    bool createsOwnRecords = false;
    bool ownerWritten = false;
    // Both flags need a full pass first, because a later column can rule out batching for an
    // earlier one.
    for (int column = 1; column <= m_matcher.columnCount(); ++column) {
        const dbColumn *field = m_matcher.matchedColumn(column);
        if (!field)
            continue;
        if (field->dataType == relationshipType && field->xRefTable == m_table
            && RecordKeyLookup::MayCreateRelated(field, m_settings.identifiers, m_settings.autoCreate))
            createsOwnRecords = true;
        if (field == m_table->recOwnerColumn)
            ownerWritten = true;
    }
    const bool batching = m_settings.rowsPerStatement > 1;
    for (int column = 1; column <= m_matcher.columnCount(); ++column) {
        dbColumn *field = m_matcher.matchedColumn(column);
        if (!field)
            continue;
        ColumnLookups lookups;
        lookups.column = column;
        lookups.field = field;
        // There is no continue after the push: a key column that is also a relationship or refuses
        // duplicates is added a second time below, with kind and batched overwritten. That is why
        // lookupsOf skips Key entries and recordByKey searches for them itself.
        if (!m_settings.create && column == m_settings.keyColumn) {
            // Whose record a key names follows its owner, which the run then may change.
            lookups.kind = ColumnLookups::Key;
            lookups.batched = batching && !createsOwnRecords && !ownerWritten;
            m_columns.push_back(lookups);
        }
        if (field == m_table->IDColumn)
            continue;
        if (field->dataType == relationshipType && field->xRefTable) {
            lookups.kind = ColumnLookups::Relationship;
            lookups.batched = batching && field->xRefTable != m_table && field->xRefTable->IDColumn
                              && (m_settings.identifiers || field->xRefDisplayColumn);
            m_columns.push_back(lookups);
        } else if (field->dupAction == refusesDuplicates) {
            lookups.kind = ColumnLookups::Unique;
            lookups.batched = batching && !createsOwnRecords;
            m_columns.push_back(lookups);
        }
    }
}

ImportLookups::ColumnLookups *ImportLookups::lookupsOf(int column)
{
    for (ColumnLookups &lookups : m_columns) {
        if (lookups.column == column && lookups.kind != ColumnLookups::Key)
            return &lookups;
    }
    return nullptr;
}

// A null result means the page has no usable answer: the column is not batched, the row lies
// outside the page, its cell gave no value, or the entry is unknown. An entry with an empty found
// list, in contrast, is a real answer: no record.
ImportLookups::Entry *ImportLookups::entryOf(ColumnLookups &lookups, int row)
{
    if (!lookups.batched || row < m_pageStart || row >= m_pageEnd)
        return nullptr;
    const int at = lookups.entryOfRow.value(row - m_pageStart, -1);
    if (at < 0 || !lookups.entries[at].known)
        return nullptr;
    return &lookups.entries[at];
}

QVariant ImportLookups::convertedCell(int row, const ColumnLookups &lookups) const
{
    QVariant value;
    const QString text = m_source.GetSourceCellText(row, lookups.column);
    if (SourceValueRules::ConvertSourceValue(lookups.field, text, m_source.GetSourceCellValue(row, lookups.column), value) != 1)
        return QVariant();
    return value;
}

void ImportLookups::prepare(int row)
{
    if (row >= m_pageStart && row < m_pageEnd)
        return;
    m_pageStart = row;
    // Rows count from 1 and the end is exclusive. With 100 rows per statement and 250 source rows,
    // a request for row 201 gives min(301, 251) = 251, so the page holds rows 201 to 250.
    m_pageEnd = std::min(row + std::max(1, m_settings.rowsPerStatement), m_source.sourceRowCount() + 1);
    for (ColumnLookups &lookups : m_columns) {
        if (lookups.batched)
            lookUpPage(lookups);
    }
}

// Cells with the same text share one entry, so each distinct value is asked for once. The texts A,
// B, A give two entries and entryOfRow 0, 1, 0; a cell with nothing to look up keeps -1. Entries
// and values are appended together, so result i belongs to entry i.
void ImportLookups::lookUpPage(ColumnLookups &lookups)
{
    lookups.entries.clear();
    lookups.entryOfRow = QList<int>(m_pageEnd - m_pageStart, -1);
    lookups.classesTold = false;
    dbColumn *field = lookups.field;
    // The catalog and field each row's value is looked up in, and the value.
    dbTable *catalog = m_table;
    dbColumn *compared = field;
    QHash<QString, int> entryOfText;
    QVariantList values;
    for (int row = m_pageStart; row < m_pageEnd; ++row) {
        QVariant value;
        const QString text = m_source.GetSourceCellText(row, lookups.column);
        if (lookups.kind == ColumnLookups::Unique) {
            value = convertedCell(row, lookups);
            if (!value.isValid() || value.toString().isEmpty())
                continue;
        } else if (lookups.kind == ColumnLookups::Key) {
            if (field == m_table->IDColumn) {
                const int id = IdentifierFromKeyText(text);
                if (id <= 0)
                    continue;
                value = id;
            } else {
                value = text;
            }
        } else {
            if (text.trimmed().isEmpty())
                continue;
            catalog = field->xRefTable;
            if (m_settings.identifiers) {
                const int id = IdentifierFromKeyText(text);
                if (id <= 0)
                    continue;
                compared = catalog->IDColumn;
                value = id;
            } else {
                compared = field->xRefDisplayColumn;
                value = text;
            }
            // A text already answered for the run needs no entry, because relatedRecord and
            // mayCreateRecords ask knownRelated before they look at the page.
            QList<int> known;
            if (knownRelated(compared, value.toString(), &known))
                continue;
        }
        const QString key = value.toString();
        auto at = entryOfText.constFind(key);
        if (at == entryOfText.constEnd()) {
            at = entryOfText.insert(key, int(lookups.entries.size()));
            Entry entry;
            entry.value = value;
            lookups.entries.append(entry);
            values << value;
        }
        lookups.entryOfRow[row - m_pageStart] = at.value();
    }
    if (values.isEmpty())
        return;
    bool looked = false;
    if (lookups.kind == ColumnLookups::Unique) {
        QList<QList<int>> holders;
        looked = ReadableRecordLookup::HoldersOfEach(catalog, compared, values, &holders);
        for (int i = 0; looked && i < holders.size(); ++i)
            lookups.entries[i].holders = holders.at(i);
    } else {
        QList<QList<ReadableRecordLookup::Found>> found;
        // Two records per value are enough to tell none, one and several apart without fetching
        // every duplicate.
        looked = ReadableRecordLookup::FindRecordsOfEach(catalog, compared, values, 2, &found);
        for (int i = 0; looked && i < found.size(); ++i)
            lookups.entries[i].found = found.at(i);
    }
    // After a failed lookup the entries stay unknown, so their empty lists are not mistaken for
    // "no record".
    for (Entry &entry : lookups.entries)
        entry.known = looked;
}

bool ImportLookups::knownRelated(const dbColumn *field, const QString &text, QList<int> *ids)
{
    const auto byField = m_knownRelated.constFind(field);
    if (byField == m_knownRelated.constEnd())
        return false;
    const auto found = byField->constFind(text);
    if (found == byField->constEnd())
        return false;
    *ids = found.value();
    return true;
}

int ImportLookups::recordByKey(int row, int &matches, int &owner)
{
    owner = 0;
    ColumnLookups *lookups = nullptr;
    for (ColumnLookups &candidate : m_columns) {
        if (candidate.kind == ColumnLookups::Key)
            lookups = &candidate;
    }
    dbColumn *keyField = m_matcher.matchedColumn(m_settings.keyColumn);
    // prepare has to come before entryOf: loading a page rebuilds the entries and would leave an
    // earlier pointer dangling.
    if (lookups && lookups->batched)
        prepare(row);
    Entry *entry = lookups ? entryOf(*lookups, row) : nullptr;
    bool answered = false;
    const RecordKeyLookup::RecordFinder find = [&](dbTable *table, dbColumn *field, const QString &text) {
        if (entry && entry->value.toString() == text) {
            answered = true;
            return idsOf(entry->found);
        }
        return RecordKeyLookup::FindRecordsByValue(table, field, text);
    };
    const int id = RecordKeyLookup::FindRecordIDByKey(m_table, keyField, m_source.GetSourceCellText(row, m_settings.keyColumn),
                                                      matches, find);
    // The page's results carry the owner along with the record, which spares a query. When the
    // finder did not use the page, the owner is read separately; without a record it stays 0.
    if (id > 0)
        owner = answered ? entry->found.first().owner : currentDatabase().GetRecordOwnerID(m_table, id);
    return id;
}

int ImportLookups::relatedRecord(int row, int column, const QString &text, int &recordID,
                                 const std::function<void()> &beforeCreating, int *matches)
{
    ColumnLookups *lookups = lookupsOf(column);
    dbColumn *field = m_matcher.matchedColumn(column);
    if (lookups && lookups->batched)
        prepare(row);
    // Asks the run's remembered answers first, then the page's entry, then the database. A column
    // that is not batched goes straight to the database and remembers nothing here.
    const RecordKeyLookup::RecordFinder find = [&](dbTable *table, dbColumn *compared, const QString &value) {
        if (!lookups || !lookups->batched)
            return RecordKeyLookup::FindRecordsByValue(table, compared, value);
        QList<int> ids;
        if (knownRelated(compared, value, &ids))
            return ids;
        const Entry *entry = entryOf(*lookups, row);
        if (entry && entry->value.toString() == value)
            ids = idsOf(entry->found);
        else
            ids = RecordKeyLookup::FindRecordsByValue(table, compared, value);
        // Records found stay found: the run makes related records only for texts that found
        // none, and a text equal to one that found a record finds that record too. Identifiers
        // stay as they are, found or not (no record is made for them).
        if (!ids.isEmpty() || m_settings.identifiers)
            m_knownRelated[compared].insert(value, ids);
        return ids;
    };
    int created = 0;
    const int result = RecordKeyLookup::FindRelatedRecordID(field, text, m_settings.identifiers, m_settings.autoCreate,
                                                            recordID, find, beforeCreating, &created, matches);
    if (created > 0)
        noteCreated(field->xRefDisplayColumn, text, created);
    return result;
}

void ImportLookups::noteCreated(const dbColumn *display, const QString &text, int recordID)
{
    m_rowCreated.append({display, text});
    const dbTable *catalog = display->parentTable;
    // The new record holds the text in its display field and defaults in the others: texts that
    // found none may find it now, and in another display field of the catalog anything may.
    for (ColumnLookups &lookups : m_columns) {
        if (lookups.kind != ColumnLookups::Relationship || lookups.field->xRefTable != catalog)
            continue;
        // Entries that found a record by this display field stay usable, the empty ones do not. If
        // row 3 creates record 50 for "Paris", the page's empty entry for "Paris" turns unknown,
        // while "Rome" with record 7 stays.
        const bool sameDisplay = lookups.field->xRefDisplayColumn == display;
        if (!sameDisplay)
            m_knownRelated.remove(lookups.field->xRefDisplayColumn);
        for (Entry &entry : lookups.entries) {
            if (!sameDisplay || entry.found.isEmpty())
                entry.known = false;
        }
    }
    // The rows after it find it by its text, as the user's own record, where he may read it.
    const bool readable = catalog && catalog->tableType == userCatalog
                          && (FieldReadRule::readableRecords(catalog) & FieldReadRule::OwnRows)
                          && (FieldReadRule::readableRows(display) & FieldReadRule::OwnRows);
    // A later "Paris" then gets record 50 from here. If the record is not readable, nothing is
    // remembered and that row is looked up on its own.
    if (readable)
        m_knownRelated[display].insert(text, {recordID});
}

bool ImportLookups::mayCreateRecords(int row)
{
    if (!m_settings.autoCreate || m_settings.identifiers)
        return false;
    for (ColumnLookups &lookups : m_columns) {
        if (lookups.kind != ColumnLookups::Relationship
            || !RecordKeyLookup::MayCreateRelated(lookups.field, m_settings.identifiers, m_settings.autoCreate))
            continue;
        const QString text = m_source.GetSourceCellText(row, lookups.column);
        if (text.trimmed().isEmpty())
            continue;
        // Without a page no answer is at hand, so the row counts as one that may create. An
        // unknown entry below is treated the same way: true is only a possibility, while false
        // means a record was found for each non-blank cell checked.
        if (!lookups.batched)
            return true;
        prepare(row);
        QList<int> ids;
        if (knownRelated(lookups.field->xRefDisplayColumn, text, &ids) && !ids.isEmpty())
            continue;
        const Entry *entry = entryOf(lookups, row);
        if (!entry || entry->found.isEmpty())
            return true;
    }
    return false;
}

bool ImportLookups::heldByAnother(int row, int column, const QVariant &value, int excludeRecordID)
{
    ColumnLookups *lookups = lookupsOf(column);
    if (lookups && lookups->batched && lookups->kind == ColumnLookups::Unique) {
        prepare(row);
        // The page answers only for the value it looked up for this row; a different one goes to
        // the table. With holders 7 and excludeRecordID 7 the result is false, with holders 7 and
        // 9 it is true.
        if (const Entry *entry = entryOf(*lookups, row); entry && sameValue(entry->value, value)) {
            return std::any_of(entry->holders.cbegin(), entry->holders.cend(),
                               [excludeRecordID](int holder) { return holder != excludeRecordID; });
        }
    }
    return m_table->rowExistsByColumnValue(m_matcher.matchedColumn(column), value, excludeRecordID);
}

// Groups the entries whose values count as equal, by union-find over their indexes. The work is
// put off until a write needs it and then kept for the page; on false no class has been stored and
// rowWritten forgets the column's entries. For "Abc", "x", "ABC" the engine's pair (0, 2) gives
// the classes 0, 1, 0.
bool ImportLookups::tellClasses(ColumnLookups &lookups)
{
    if (lookups.classesTold)
        return true;
    const int n = int(lookups.entries.size());
    std::vector<int> parent(static_cast<size_t>(n));
    std::iota(parent.begin(), parent.end(), 0);
    const auto root = [&parent](int i) {
        while (parent[size_t(i)] != i)
            i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        return i;
    };
    QList<QPair<int, int>> equal;
    if (textStored(lookups.field)) {
        // Texts equal as the engine compares them (without regard to case): the engine tells.
        QStringList texts;
        for (const Entry &entry : std::as_const(lookups.entries))
            texts << entry.value.toString();
        if (sqlQuery().sqlEqualTextPairs(texts, &equal) != 1)
            return false;
    } else {
        // Numbers and dates compare as numbers.
        for (int i = 0; i < n; ++i) {
            bool ok = false;
            const double a = lookups.entries.at(i).value.toDouble(&ok);
            if (!ok)
                return false;
            // The value at j needs no check here: the outer loop reaches it later and fails the
            // whole call if it is no number, before a class is assigned.
            for (int j = i + 1; j < n; ++j) {
                if (lookups.entries.at(j).value.toDouble() == a)
                    equal.append({i, j});
            }
        }
    }
    // Joining the roots rather than the entries keeps chains together: the pairs (0, 1) and (1, 2)
    // put all three in class 0.
    for (const QPair<int, int> &pair : std::as_const(equal))
        parent[size_t(root(pair.second))] = root(pair.first);
    for (int i = 0; i < n; ++i)
        lookups.entries[i].valueClass = root(i);
    lookups.classesTold = true;
    return true;
}

void ImportLookups::noteWrite(const dbColumn *field, const QVariant &value)
{
    // One note per field is enough even when the field has both a Key and a Unique lookup, since
    // rowWritten goes through all columns of that field.
    for (const ColumnLookups &lookups : m_columns) {
        if (lookups.batched && lookups.kind != ColumnLookups::Relationship && lookups.field == field) {
            m_rowWrites.append({field, value});
            return;
        }
    }
}

void ImportLookups::rowWritten(int row, int recordID)
{
    for (const Write &write : std::as_const(m_rowWrites)) {
        for (ColumnLookups &lookups : m_columns) {
            if (!lookups.batched || lookups.field != write.field)
                continue;
            const auto forgetAll = [&lookups] {
                for (Entry &entry : lookups.entries)
                    entry.known = false;
            };
            if (lookups.kind == ColumnLookups::Key) {
                // A key written as the text that found the record stays equal to it; any other
                // change may move the record to other keys.
                if (write.value.toString() != m_source.GetSourceCellText(row, lookups.column))
                    forgetAll();
                continue;
            }
            if (lookups.kind != ColumnLookups::Unique)
                continue;
            if (recordID <= 0) {
                forgetAll();
                continue;
            }
            // The record now holds the written value, and no longer the one it held before.
            int writtenClass = -1;
            // An empty value leaves writtenClass at -1, so the record is taken out of every holder
            // list and added to none.
            const bool empty = write.value.toString().isEmpty();
            if (!empty) {
                if (!tellClasses(lookups)) {
                    forgetAll();
                    continue;
                }
                for (const Entry &entry : std::as_const(lookups.entries)) {
                    if (sameValue(entry.value, write.value))
                        writtenClass = entry.valueClass;
                }
                // A value the page did not look up (a default) may equal any of them.
                if (writtenClass < 0) {
                    forgetAll();
                    continue;
                }
            }
            // Removing first also prevents a double entry when the value is unchanged. If record 7
            // goes from "A" to "B", it leaves the holders of "A" and joins those of "B" and "b",
            // so a later row that stores "b" in another record finds it held.
            for (Entry &entry : lookups.entries) {
                entry.holders.removeAll(recordID);
                if (entry.valueClass == writtenClass && writtenClass >= 0)
                    entry.holders.append(recordID);
            }
        }
    }
    m_rowWrites.clear();
    // The created records now stand, so a later rowUndone must not find them in this list.
    m_rowCreated.clear();
}

// Drops every remembered answer of the display field, not just the created text; the others are
// looked up again when needed. The holder lists need no repair, because only rowWritten changes
// them after the page is loaded.
void ImportLookups::rowUndone()
{
    // The related records the row made are gone with it.
    for (const Created &created : std::as_const(m_rowCreated))
        m_knownRelated.remove(created.display);
    m_rowCreated.clear();
    m_rowWrites.clear();
}
