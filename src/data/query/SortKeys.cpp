/*
 * Keeps a binary sort key beside the text of indexed columns in a SQLite file and decides when a
 * sort may read it. prepare() brings the schema and the state table into line and returns the
 * fields still to be filled; the statement builders then supply the steps and the end of that
 * filling. A sort asks servingKeyColumn() first and, where the file's version alone vouched for
 * the keys, confirmServed() after its read. Both draw on a per-connection cache of the state
 * table, so a change to that table must be followed by forget().
 */
#include "data/query/SortKeys.h"

#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/connection/BoundStatement.h"
#include "data/connection/SqliteEngine.h"
#include "data/connection/TextCollation.h"
#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "data/query/IndexFillState.h"
#include "data/query/SqlDialect.h"

#include <QHash>
#include <QPointer>
#include <QSqlDriver>

#include <memory>

namespace {

// The numbers mark this code's trace entries; a failure is traced under the same number negated.
enum ProcNo { procMakeIndex = 5471, procDropKeys, procPrepare, procServingKeyColumn };

// Key columns and triggers in existing files carry this prefix, and textColumnOf() recognises them
// by it: another prefix would leave them unrecognised.
const QLatin1String keyPrefix("sysSort_");

// The key made for a missing text: empty, below the key of every text (that of "" included).
const QString missingKey = QStringLiteral("X''");

// SQLite compares names without regard to case, so the hashes are keyed by the folded name:
// "Item.Name" and "ITEM.NAME" meet in one entry.
QString folded(const QString &name)
{
    return name.toCaseFolded();
}

QString literal(const QString &text)
{
    return SqlDialect::forProvider(1)->textLiteral(text);
}

// The keys of the records a condition admits, made from their texts.
QString keyUpdate(const QString &table, const QString &column, const QString &key, const QString &where)
{
    // qv_sortkey is no function of SQLite itself, so the connection that runs this must have it
    // registered. The coalesce matters: NULL in the key column means "not made yet", and a record
    // without a text would otherwise be found missing again at every look. An empty condition
    // makes the keys of the whole table.
    return QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + key + QStringLiteral(" = coalesce(qv_sortkey(")
           + column + QStringLiteral("), ") + missingKey + QStringLiteral(") ") + where;
}

QString stateRowStatement(const QString &table, const QString &column, const QString &madeThrough)
{
    // madeThrough goes in as bare SQL, not as a quoted text: "NULL" for complete, "0" for nothing
    // made yet.
    return IndexFillState::rowStatement(table, column, TextCollation::rulesStamp(), madeThrough);
}

// The trigger watches the text column only, so neither its own update nor keyUpdate(), which both
// write just the key, sets it off. IS and IS NOT compare NULLs as values, so a text changed from
// or to NULL is caught too. Where an informed write stores a new text whose key equals the old
// one, the key is also cleared, which costs one more making and no wrong order.
QString triggerStatement(const QString &table, const QString &column, const QString &key)
{
    // A write that changes the text and leaves the key as it was comes from a program that does
    // not know the keys: the key is made again before the next sort reads it.
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS ") + SortKeys::triggerName(table, column)
           + QStringLiteral(" AFTER UPDATE OF ") + column + QStringLiteral(" ON ") + table + QStringLiteral(" WHEN new.")
           + key + QStringLiteral(" IS old.") + key + QStringLiteral(" AND new.") + column + QStringLiteral(" IS NOT old.")
           + column + QStringLiteral(" BEGIN UPDATE ") + table + QStringLiteral(" SET ") + key
           + QStringLiteral(" = NULL WHERE ID = new.ID; END");
}

// There is no IF NOT EXISTS here: an index that already has the name makes the statement fail,
// which is why makeIndex() and finishStatements() drop the old one first.
QString indexStatement(const QString &table, const QString &key, const QString &indexName)
{
    return QStringLiteral("CREATE INDEX ") + indexName + QStringLiteral(" ON ") + table + QStringLiteral(" (") + key
           + QLatin1Char(')');
}

// What one connection knows of the keys: by folded "table.column", the field's key column, the
// rules its keys were made under and whether every record's is made. Read once, again after a
// change; a reconnect is another driver.
struct KeyState {
    // Table and column are spelled as the state table has them; the folded form serves only as the
    // hash key.
    QString table, column, key, rules;
    // Says only that the filling was finished. Keys cleared or left out by later outside writes do
    // not show here; missingKeys() looks for those.
    bool complete = false;
};

// What is cached for one connection. forget() lowers only the read flag, so the prepared looks and
// the versions outlast a new reading of the state table.
struct Known {
    // Turns null by itself when the driver is destroyed, which is how knownOf() recognises an
    // entry whose connection is gone.
    QPointer<QSqlDriver> driver;
    bool read = false;
    QHash<QString, KeyState> fields;
    // By the same names, the look for records whose key is missing, prepared once, and the
    // version of the file at which it last found none.
    QHash<QString, std::shared_ptr<BoundStatement>> missingChecks;
    QHash<QString, unsigned> completeAt;
};

QList<Known> &knowns()
{
    static QList<Known> all;
    return all;
}

// The reference leads into a list that a later call may shorten or extend for another connection,
// so it must not be kept beyond such a call.
Known &knownOf(dbConnection &conn)
{
    QList<Known> &all = knowns();
    // Entries of destroyed drivers go first, and their prepared statements with them; a new driver
    // therefore starts with nothing known.
    all.removeIf([](const Known &k) { return k.driver.isNull(); });
    QSqlDriver *driver = conn.database().driver();
    for (Known &k : all) {
        if (k.driver == driver)
            return k;
    }
    Known made;
    made.driver = driver;
    all.append(made);
    return all.last();
}

// Yields an empty hash for another engine or a closed connection, so callers need no test of their
// own: no field is found and sorts go by the text.
const QHash<QString, KeyState> &fieldsOf(dbConnection &conn)
{
    static const QHash<QString, KeyState> none;
    if (conn.dbProvider != 1 || !conn.isAlive())
        return none;
    Known &known = knownOf(conn);
    if (known.read)
        return known.fields;
    // Raised before the reading: a missing state table or a failed query leaves an empty hash that
    // stands until forget(), instead of a new attempt at each sort.
    known.read = true;
    known.fields.clear();
    if (!IndexFillState::exists(conn))
        return known.fields;
    const SqlResult rows = conn.Execute(QStringLiteral("SELECT tableName, columnName, rules, madeThrough IS NULL FROM ")
                                            + IndexFillState::table() + QStringLiteral(" WHERE columnName <> ''"),
                                        false);
    for (int row = 0; rows.ok && row < rows.rowCount(); ++row) {
        KeyState state;
        state.table = rows.value(0, row).toString();
        state.column = rows.value(1, row).toString();
        state.key = SortKeys::keyColumn(state.column);
        state.rules = rows.value(2, row).toString();
        // The query selects "madeThrough IS NULL", which comes back as 1 for a finished field and
        // 0 for one with a position still recorded.
        state.complete = rows.value(3, row).toInt() != 0;
        if (!state.key.isEmpty())
            known.fields.insert(folded(state.table + QLatin1Char('.') + state.column), state);
    }
    return known.fields;
}

// The pointer leads into the cached hash and is good only until that hash is read again; a caller
// that needs the state for longer copies it, as servingKeyColumn() does.
const KeyState *stateOf(dbConnection &conn, const QString &table, const QString &column)
{
    const QHash<QString, KeyState> &fields = fieldsOf(conn);
    const auto found = fields.constFind(folded(table + QLatin1Char('.') + column));
    return found == fields.cend() ? nullptr : &found.value();
}

// The single key column of an index ("" when there is no such index, or it has more keys).
QString indexedColumn(dbConnection &conn, const QString &indexName, bool *exists)
{
    const SqlResult keys =
        conn.Execute(QStringLiteral("SELECT name FROM pragma_index_info(") + literal(indexName) + QLatin1Char(')'), false);
    *exists = keys.ok && keys.rowCount() > 0;
    return keys.ok && keys.rowCount() == 1 ? keys.value(0, 0).toString() : QString();
}

bool hasColumn(dbConnection &conn, const QString &table, const QString &column)
{
    const SqlResult found = conn.Execute(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(") + literal(table)
                                             + QStringLiteral(") WHERE name = ") + literal(column)
                                             + QStringLiteral(" COLLATE NOCASE"),
                                         false);
    return found.ok && found.value(0, 0).toInt() > 0;
}

// Runs the statements in order: 1, or -3 with the failure traced.
int runAll(dbConnection &conn, const QStringList &statements, int procNo)
{
    // Stops at the first failure and leaves what already ran to the caller, who must then not
    // commit.
    for (const QString &statement : statements) {
        const SqlResult done = conn.Execute(statement, false);
        if (!done.ok) {
            TraceProcedure(-procNo, 3, __LINE__, done.errorText, statement);
            return statusDatabaseError;
        }
    }
    return statusDone;
}

} // namespace

// The prefix has 8 characters and a name may have 63, so a column of up to 55 gets a key column
// and one of 56 gets none. The column is checked by itself as well: "1a" is no plain name, though
// "sysSort_1a" would pass.
QString SortKeys::keyColumn(const QString &column)
{
    const QString key = keyPrefix + column;
    return SqlDialect::isPlainName(column) && SqlDialect::isPlainName(key) ? key : QString();
}

// The reverse of keyColumn(), with the prefix matched in any case: "SYSSORT_Name" gives "Name".
// The bare prefix leaves nothing behind it, which is no plain name.
QString SortKeys::textColumnOf(const QString &keyColumn)
{
    if (!keyColumn.startsWith(keyPrefix, Qt::CaseInsensitive))
        return QString();
    const QString column = keyColumn.mid(keyPrefix.size());
    return SqlDialect::isPlainName(column) ? column : QString();
}

// Holds both names in full and can pass 63 characters: a table of 30 and a column of 55 give 94.
// It is therefore not put through isPlainName().
QString SortKeys::triggerName(const QString &table, const QString &column)
{
    return keyPrefix + table + QLatin1Char('_') + column;
}

// The column must have a key column, as an empty name would break the statements. The state row
// starts as complete because a table without records lacks no key; it comes last, after the
// statement that makes its table.
QStringList SortKeys::newTableStatements(const QString &table, const QString &column, const QString &indexName)
{
    const QString key = keyColumn(column);
    return {triggerStatement(table, column, key), indexStatement(table, key, indexName), IndexFillState::createStatement(),
            stateRowStatement(table, column, QStringLiteral("NULL"))};
}

// Reads what exists, gathers only the statements that are needed and runs them in one transaction,
// so that key column, trigger, keys, index and state row are committed together or not at all.
int SortKeys::makeIndex(dbConnection &conn, const QString &table, const QString &column, const QString &indexName,
                        bool ifMissing)
{
    TraceProcedure(procMakeIndex);
    const QString key = keyColumn(column);
    bool indexExists = false;
    const QString indexed = indexedColumn(conn, indexName, &indexExists);
    if (key.isEmpty()) {
        // A name too long for a key column beside it: the index of the text itself, in the
        // order of its bytes (the field sorts the slower way).
        if (indexExists && ifMissing)
            return statusDone;
        return runAll(conn, {indexStatement(table, column, indexName)}, procMakeIndex);
    }
    TransactionScope transaction(conn);
    if (!transaction.isOpen())
        return statusDatabaseError;
    const bool keyed = hasColumn(conn, table, key);
    // A state row is believed only where the key column is really there; without the column, every
    // key has to be made.
    const KeyState *state = keyed ? stateOf(conn, table, column) : nullptr;
    const bool current = state && state->complete && state->rules == TextCollation::rulesStamp();
    QStringList statements{IndexFillState::createStatement()};
    if (!keyed)
        statements << QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN ") + key + QStringLiteral(" BLOB");
    statements << triggerStatement(table, column, key);
    // Keys already current are only completed where other programs left them missing.
    statements << keyUpdate(table, column, key, current ? QStringLiteral("WHERE ") + key + QStringLiteral(" IS NULL") : QString());
    const bool onKeys = indexExists && indexed.compare(key, Qt::CaseInsensitive) == 0;
    if (indexExists && !onKeys)
        statements << QStringLiteral("DROP INDEX ") + indexName;
    // Follows the filling, so a new index is built once from finished keys rather than adjusted
    // record by record.
    if (!onKeys)
        statements << indexStatement(table, key, indexName);
    statements << stateRowStatement(table, column, QStringLiteral("NULL"));
    Q_UNUSED(ifMissing);  // an index on the keys is never made twice
    int result = runAll(conn, statements, procMakeIndex);
    // Dropped after a failure too: what was cached above may no longer match the table.
    forget(conn);
    if (result == statusDone)
        result = transaction.commit();
    return result;
}

// Undoes what makeIndex() and prepare() add, in the order the engine demands: whatever refers to
// the key column goes before the column itself.
int SortKeys::dropKeys(dbConnection &conn, const QString &table, const QString &column)
{
    TraceProcedure(procDropKeys);
    const QString key = keyColumn(column);
    if (conn.dbProvider != 1 || key.isEmpty() || !hasColumn(conn, table, key))
        return statusDone;
    // SQLite refuses to drop a column that a trigger still names, so the trigger leads.
    QStringList statements{QStringLiteral("DROP TRIGGER IF EXISTS ") + triggerName(table, column)};
    // Every other index on the keys goes first: the engine drops no column an index names.
    const SqlResult indexes = conn.Execute(
        QStringLiteral("SELECT m.name FROM sqlite_master AS m JOIN pragma_index_info(m.name) AS k "
                       "WHERE m.type='index' AND m.tbl_name = ")
            + literal(table) + QStringLiteral(" COLLATE NOCASE AND k.name = ") + literal(key) + QStringLiteral(" COLLATE NOCASE"),
        false);
    // The names go into the statements unquoted, hence the check. An index passed over here still
    // holds the column, so the column's drop fails and the call ends with -3.
    for (int row = 0; indexes.ok && row < indexes.rowCount(); ++row) {
        const QString name = indexes.value(0, row).toString();
        if (SqlDialect::isPlainName(name))
            statements << QStringLiteral("DROP INDEX IF EXISTS ") + name;
    }
    statements << QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP COLUMN ") + key;
    // Asked first because a DELETE from a table that does not exist would fail the whole run.
    if (IndexFillState::exists(conn))
        statements << QStringLiteral("DELETE FROM ") + IndexFillState::table() + IndexFillState::rowCondition(table, column);
    TransactionScope transaction(conn);
    if (!transaction.isOpen())
        return statusDatabaseError;
    int result = runAll(conn, statements, procDropKeys);
    forget(conn);
    if (result == statusDone)
        result = transaction.commit();
    return result;
}

// A row left behind would describe a later table of the same name, whose keys it knows nothing
// about.
int SortKeys::forgetTable(dbConnection &conn, const QString &table)
{
    if (conn.dbProvider != 1 || !IndexFillState::exists(conn))
        return statusDone;
    forget(conn);
    return runAll(conn, {QStringLiteral("DELETE FROM ") + IndexFillState::table() + QStringLiteral(" WHERE tableName = ") + literal(table)},
                  procDropKeys);
}

// Answers for unfinished keys and keys of older rules as well: writes made during a filling must
// store their keys, since the steps do not return to records already passed.
QString SortKeys::writtenKeyColumn(dbConnection &conn, const QString &table, const QString &column)
{
    const KeyState *state = stateOf(conn, table, column);
    return state ? state->key : QString();
}

// Must agree with what keyUpdate() stores for the same text, or records written here and records
// filled there would sort apart. The empty array is not a null one, which keeps a missing text
// distinct from a missing key.
QByteArray SortKeys::keyOfValue(const QVariant &value)
{
    if (value.isNull())
        return QByteArray("");
    QString text = value.toString();
    // textLiteral() leaves NUL characters out of a text, so the key is made without them too.
    text.remove(QChar(0));
    return TextCollation::sortKey(text);
}

namespace {

// Must build the name just as fieldsOf() does.
QString fieldName(const QString &table, const QString &column)
{
    return folded(table + QLatin1Char('.') + column);
}

// Whether records of the field lack their keys: 1, 0, or -1 when the look failed.
int missingKeys(dbConnection &conn, const KeyState &state)
{
    // The slot is taken by reference so that the first look fills it. Each statement belongs to
    // its connection and has the field's names in its text. With the index on the keys, the NULLs
    // are found without reading the table.
    std::shared_ptr<BoundStatement> &check = knownOf(conn).missingChecks[fieldName(state.table, state.column)];
    if (!check) {
        check = std::make_shared<BoundStatement>(conn, QStringLiteral("SELECT 1 FROM ") + state.table + QStringLiteral(" WHERE ")
                                                           + state.key + QStringLiteral(" IS NULL LIMIT 1"));
    }
    const SqlResult missing = conn.Execute(*check, {}, false);
    if (!missing.ok)
        return -1;
    return missing.rowCount() > 0 ? 1 : 0;
}

// The field's keys are complete as the connection read the file last.
void markComplete(dbConnection &conn, const KeyState &state)
{
    // Where the version cannot be read, the older mark is removed, so the next sort looks for
    // itself instead of relying on it.
    unsigned version = 0;
    Known &known = knownOf(conn);
    if (SqliteEngine::dataVersion(conn.database(), &version))
        known.completeAt.insert(fieldName(state.table, state.column), version);
    else
        known.completeAt.remove(fieldName(state.table, state.column));
}

// The field's keys were found complete at the file's version the connection read last.
bool completeAtThisVersion(dbConnection &conn, const QString &name)
{
    // The version is asked for only when a mark exists to compare it with; a field never found
    // complete costs no query here.
    unsigned version = 0;
    const QHash<QString, unsigned> completeAt = knownOf(conn).completeAt;
    const auto known = completeAt.constFind(name);
    return known != completeAt.cend() && SqliteEngine::dataVersion(conn.database(), &version) && version == known.value();
}

// Makes the keys that other programs left missing; false when they could not be made.
bool makeMissing(dbConnection &conn, const KeyState &state)
{
    // One pass is enough, because keyUpdate() never stores NULL. The field is marked complete only
    // after the update succeeded; where it fails, as on a file that cannot be written, the sort
    // falls back to the text.
    TraceProcedure(procServingKeyColumn);
    const SqlResult made = conn.Execute(
        keyUpdate(state.table, state.column, state.key, QStringLiteral("WHERE ") + state.key + QStringLiteral(" IS NULL")), false);
    if (!made.ok) {
        TraceProcedure(-procServingKeyColumn, 3, __LINE__, made.errorText);
        return false;
    }
    markComplete(conn, state);
    return true;
}

} // namespace

// The tests run from cheap to costly: the cached state, the file's version, a look for one missing
// key, and last the making of keys. An empty answer is no error; it sends the sort to the text.
QString SortKeys::servingKeyColumn(dbConnection &conn, const QString &table, const QString &column, QStringList *toConfirm)
{
    const KeyState *state = stateOf(conn, table, column);
    if (!state || !state->complete || state->rules != TextCollation::rulesStamp())
        return QString();
    // A copy, since the pointer leads into the cache and statements are still to run on the
    // connection.
    const KeyState field = *state;
    const bool inTransaction = conn.lTransactionDepth() > 0;
    // Found complete at the file's version of now: the read that follows tells whether it still is.
    if (toConfirm && !inTransaction && completeAtThisVersion(conn, fieldName(table, column))) {
        // The caller owes confirmServed() a call with this list after its read; without it, a
        // record written in between would go unnoticed.
        toConfirm->append(fieldName(table, column));
        return field.key;
    }
    // Records another program wrote since the keys were last complete.
    const int missing = missingKeys(conn, field);
    if (missing < 0)
        return QString();
    if (missing == 0) {
        markComplete(conn, field);
        return field.key;
    }
    // Inside a transaction a sort writes nothing: one missing key is enough to send it to the
    // text.
    if (inTransaction)
        return QString();
    return makeMissing(conn, field) ? field.key : QString();
}

// Goes on through the other fields after one has failed: if two of them gained records without
// keys, both are completed in this pass and a single repeated read can do.
bool SortKeys::confirmServed(dbConnection &conn, const QStringList &fields)
{
    bool confirmed = true;
    const QHash<QString, KeyState> states = fieldsOf(conn);
    for (const KeyState &state : states) {
        const QString name = fieldName(state.table, state.column);
        if (!fields.contains(name) || completeAtThisVersion(conn, name))
            continue;  // nothing was written since the keys were found complete
        const int missing = missingKeys(conn, state);
        if (missing == 0) {
            markComplete(conn, state);
            continue;
        }
        confirmed = false;
        // Removed before makeMissing(), which sets a new mark when it succeeds; the other way
        // round, the new mark would be lost.
        knownOf(conn).completeAt.remove(name);
        if (missing > 0 && conn.lTransactionDepth() == 0)
            makeMissing(conn, state);
    }
    return confirmed;
}

// Two passes only gather statements, the first over the indexes found in the file and the second
// over the rows of the state table; they then run in one transaction. No key is made here: a field
// to be filled is left with a position in the state table, which pending() reads.
QList<SortKeys::Pending> SortKeys::prepare(dbConnection &conn)
{
    TraceProcedure(procPrepare);
    if (conn.dbProvider != 1 || !conn.isAlive())
        return {};
    // The single-key indexes IX_<table>_<column> of text columns, as any version made them.
    const SqlResult indexes = conn.Execute(
        QStringLiteral("SELECT m.name, m.tbl_name, x.name, x.coll FROM sqlite_master AS m "
                       "JOIN pragma_index_xinfo(m.name) AS x ON x.key=1 "
                       "JOIN pragma_table_info(m.tbl_name) AS t ON t.name=x.name "
                       "WHERE m.type='index' AND upper(t.type)='TEXT' AND ltrim(m.sql) LIKE 'CREATE INDEX %' "
                       "AND (SELECT COUNT(*) FROM pragma_index_xinfo(m.name) AS k WHERE k.key=1) = 1"),
        false);
    if (!indexes.ok) {
        TraceProcedure(-procPrepare, 3, __LINE__, indexes.errorText);
        return {};
    }
    forget(conn);
    const bool stateKept = IndexFillState::exists(conn);
    QStringList statements;
    for (int row = 0; row < indexes.rowCount(); ++row) {
        const QString name = indexes.value(0, row).toString();
        const QString table = indexes.value(1, row).toString();
        const QString column = indexes.value(2, row).toString();
        const QString collation = indexes.value(3, row).toString();
        const QString key = keyColumn(column);
        // Only an index with the name indexName() gives is taken over; one that somebody made
        // under another name stays as it is.
        if (!SqlDialect::isPlainName(name) || !SqlDialect::isPlainName(table) || key.isEmpty()
            || name.compare(SqlDialect::indexName(table, column), Qt::CaseInsensitive) != 0)
            continue;
        // The index of the old kind sorts until the keys take its place, where this program's
        // rules keep its order; otherwise it goes now, and the field sorts the slower way.
        if (!TextCollation::keepsOrderOf(collation))
            statements << QStringLiteral("DROP INDEX ") + name;
        if (stateKept && stateOf(conn, table, column))
            continue;  // a making of the keys under way keeps its progress
        if (!hasColumn(conn, table, key))
            statements << QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN ") + key
                              + QStringLiteral(" BLOB");
        statements << triggerStatement(table, column, key) << IndexFillState::createStatement()
                   << stateRowStatement(table, column, QStringLiteral("0"));
    }
    // Keys of other rules, and key columns another program took away.
    const QString stamp = TextCollation::rulesStamp();
    // Nothing gathered above has run yet, so this pass sees just the rows that stood there at the
    // start.
    if (stateKept) {
        for (const KeyState &state : fieldsOf(conn)) {
            if (!SqlDialect::isPlainName(state.table) || !hasColumn(conn, state.table, state.column)) {
                // The field went by another program's hand.
                statements << QStringLiteral("DELETE FROM ") + IndexFillState::table() + IndexFillState::rowCondition(state.table, state.column);
                continue;
            }
            // The column is gone but its row remained: whatever position the row recorded, the
            // filling starts over from 0.
            if (!hasColumn(conn, state.table, state.key)) {
                statements << QStringLiteral("ALTER TABLE ") + state.table + QStringLiteral(" ADD COLUMN ") + state.key
                                  + QStringLiteral(" BLOB")
                           << stateRowStatement(state.table, state.column, QStringLiteral("0"));
            } else if (state.rules != stamp) {
                // Position 0 makes the field unfinished, which keeps the old keys from being read.
                // A field at 12000 under the present rules is not touched and goes on from there.
                statements << QStringLiteral("UPDATE ") + IndexFillState::table() + QStringLiteral(" SET rules = ") + literal(stamp)
                                  + QStringLiteral(", madeThrough = 0") + IndexFillState::rowCondition(state.table, state.column);
            }
            // Asked for on every field that remains; it does nothing where the trigger stands and
            // puts back one that was lost.
            statements << triggerStatement(state.table, state.column, state.key);
        }
    }
    if (!statements.isEmpty()) {
        TransactionScope transaction(conn);
        int result = transaction.isOpen() ? runAll(conn, statements, procPrepare) : statusDatabaseError;
        if (result == statusDone)
            result = transaction.commit();
        forget(conn);
        // With the preparation undone there is nothing to fill, so no work is handed out on a file
        // that refused the changes.
        if (result != statusDone)
            return {};
    }
    return pending(conn);
}

QList<SortKeys::Pending> SortKeys::pending(dbConnection &conn)
{
    if (conn.dbProvider != 1 || !conn.isAlive() || !IndexFillState::exists(conn))
        return {};
    // Reads the table itself and not the cache, so positions recorded through another connection
    // are seen.
    const SqlResult rows = conn.Execute(QStringLiteral("SELECT tableName, columnName, madeThrough FROM ") + IndexFillState::table()
                                            + QStringLiteral(" WHERE columnName <> '' AND madeThrough IS NOT NULL"),
                                        false);
    QList<Pending> fields;
    for (int row = 0; rows.ok && row < rows.rowCount(); ++row) {
        Pending field;
        field.table = rows.value(0, row).toString();
        field.column = rows.value(1, row).toString();
        field.keyColumn = keyColumn(field.column);
        field.indexName = SqlDialect::indexName(field.table, field.column);
        field.madeThrough = rows.value(2, row).toLongLong();
        if (SqlDialect::isPlainName(field.table) && !field.keyColumn.isEmpty())
            fields << field;
    }
    return fields;
}

void SortKeys::forget(dbConnection &conn)
{
    // The hash stays until the next use reads the table anew, so a state pointer still in a
    // caller's hand is not cut off here.
    knownOf(conn).read = false;
}

// The range leaves out its start and includes its end, so steps join without gap or overlap: 0 to
// 5000, then 5000 to 9800. Both statements belong in one transaction, or the position could run
// ahead of the keys. If the row has meanwhile come under other rules, the position is not moved.
QStringList SortKeys::fillStepStatements(const Pending &field, qint64 from, qint64 through)
{
    return {keyUpdate(field.table, field.column, field.keyColumn,
                      QStringLiteral("WHERE ID > %1 AND ID <= %2").arg(from).arg(through)),
            QStringLiteral("UPDATE ") + IndexFillState::table() + QStringLiteral(" SET madeThrough = ") + QString::number(through)
                + IndexFillState::rowCondition(field.table, field.column) + QStringLiteral(" AND rules = ")
                + literal(TextCollation::rulesStamp())};
}

// The offset counts from 0: with 5000 rows it is 4999, which picks the 5000th record after the
// start, whatever gaps the identifiers have. A count of 0 or less still steps by one record.
QString SortKeys::stepEndStatement(const Pending &field, qint64 from, int rows)
{
    return QStringLiteral("SELECT ID FROM ") + field.table + QStringLiteral(" WHERE ID > ") + QString::number(from)
           + QStringLiteral(" ORDER BY ID LIMIT 1 OFFSET ") + QString::number(std::max(0, rows - 1));
}

// The order counts: remaining keys, then the old index away to free its name, then the new index,
// and the completion last. With madeThrough at 12000, only records above it are filled. If the
// rules in the row have changed, it keeps its position and the field stays pending.
QStringList SortKeys::finishStatements(const Pending &field)
{
    return {keyUpdate(field.table, field.column, field.keyColumn, QStringLiteral("WHERE ID > %1").arg(field.madeThrough)),
            QStringLiteral("DROP INDEX IF EXISTS ") + field.indexName,
            indexStatement(field.table, field.keyColumn, field.indexName),
            QStringLiteral("UPDATE ") + IndexFillState::table() + QStringLiteral(" SET madeThrough = NULL")
                + IndexFillState::rowCondition(field.table, field.column) + QStringLiteral(" AND rules = ")
                + literal(TextCollation::rulesStamp())};
}
