#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class dbConnection;

// The stored sort keys of the local database file's indexed text fields.
//
// On the local file a text field with an index has a column of its own beside it,
// sysSort_<column> (BLOB), that holds each record's sort key (TextCollation::sortKey): bytes
// that compare in the order of the user's language. The field's index IX_<table>_<column> is
// on that column: a plain index of bytes, which every SQLite tool can check, rebuild and
// write, and which serves a page sorted by the text. The program writes a record's key with
// its text. Another program's writes are caught by the file itself: a record inserted without
// a key holds NULL there, and the trigger sysSort_<table>_<column> sets NULL where the text
// changed and the key did not; such keys are made again before the program sorts by them.
//
// The rules the keys were made under (TextCollation::rulesStamp) are recorded in the table
// IndexFillState::table(), one row a field, with how far a making of them has come
// (madeThrough: the keys of the records up to that identifier are made; NULL when every
// record's is). A sort reads the keys
// only where they are current (made under the rules of now, complete, none missing); anywhere
// else it sorts by the text under the program's collation, the slower way with the same order.
// Keys made under other rules (another language, another ICU) are never trusted, and since
// the index only compares bytes, no rules can ever make the file unsound.
//
// The key column is no field: the model does not list it, and it is never exported, copied,
// imported or migrated; dropping the field or its index drops it. The server keeps no keys: its
// indexes carry the language's own collation.
class SortKeys
{
public:
    // The key column of a text column: "sysSort_" and the column; "" where that name would be
    // longer than names may be (such a field is indexed on its text and sorts the slower way).
    static QString keyColumn(const QString &column);
    // The text column a key column serves ("" when the name is no key column's).
    static QString textColumnOf(const QString &keyColumn);
    // The trigger that marks the keys of outside writes: "sysSort_<table>_<column>".
    static QString triggerName(const QString &table, const QString &column);

    // The statements that give a text column of a new, empty table (made in one CREATE TABLE
    // with its key column, as SchemaBatch writes it) its trigger, its index under indexName on
    // the keys and its row in the state table.
    static QStringList newTableStatements(const QString &table, const QString &column, const QString &indexName);
    // Gives a text column of an existing table its keys and its index under indexName on them,
    // on the open transaction of conn: the key column where it is missing, the trigger, the key
    // of every record, the index and the state row. An index of that name that is not on the
    // keys (made before the keys) is made again. With ifMissing an index already on the keys is
    // left as it is. 1, or -3 with the failure traced.
    static int makeIndex(dbConnection &conn, const QString &table, const QString &column, const QString &indexName,
                         bool ifMissing);
    // Takes the keys away from a text column whose index is gone or about to go (the field
    // loses its index, or is dropped): its trigger, its key column and its state row. 1 (also
    // when the column had no keys), or -3.
    static int dropKeys(dbConnection &conn, const QString &table, const QString &column);
    // After a table was dropped: its rows of the state table.
    static int forgetTable(dbConnection &conn, const QString &table);

    // The key column that writes of the column must fill on conn ("" when the column keeps no
    // keys: another engine, no index, a column added by another program).
    static QString writtenKeyColumn(dbConnection &conn, const QString &table, const QString &column);
    // The key of a value as a write stores it (its text; NULL as an empty key).
    static QByteArray keyOfValue(const QVariant &value);
    // The key column a sort of the column may read on conn now, or "": the keys are current.
    // Keys that other programs left missing are made first (outside a transaction; within one
    // they only count), so that no record sorts out of its place.
    // With toConfirm, outside a transaction, a field found complete at the file's present
    // version is served without a look and named in toConfirm: the read that sorts by it is
    // then confirmed (confirmServed).
    static QString servingKeyColumn(dbConnection &conn, const QString &table, const QString &column,
                                    QStringList *toConfirm = nullptr);
    // After a read that sorted by the fields of toConfirm: true when the file is as it was when
    // their keys were last found complete, or they still are; false when records without keys
    // turned up (written by another program meanwhile), whose keys are then made where they
    // can be: the read is to be made again.
    static bool confirmServed(dbConnection &conn, const QStringList &fields);

    // One field whose keys are still to be made: under the rules of now, from the record
    // after madeThrough on; its index is made (again) when they are.
    struct Pending {
        QString table, column, keyColumn, indexName;
        qint64 madeThrough = 0;
    };
    // At the open of a local file: fields whose indexes were made before the keys get their key
    // columns, and fields whose keys were made under other rules are marked to be made again;
    // an index of the old kind whose order this program's rules may not keep is dropped at
    // once (writes through it could be refused or corrupt it). Quick: no record is read. The
    // fields whose keys are to be made, which sort the slower way until they are; nothing where
    // the file cannot be written.
    static QList<Pending> prepare(dbConnection &conn);
    // What prepare() left to do, as the state table says now.
    static QList<Pending> pending(dbConnection &conn);
    // Reads the state table again at the next use on conn (after another connection changed it).
    static void forget(dbConnection &conn);

    // A step of making one field's keys, on a connection of its own (a worker's): the keys of
    // the records after `from` up to `through`, and madeThrough `through` (only while the
    // field's keys are still of the rules of now).
    static QStringList fillStepStatements(const Pending &field, qint64 from, qint64 through);
    // The select of the identifier that closes a step of `rows` records after `from` (no row
    // when fewer are left: the last of them are made by finishStatements).
    static QString stepEndStatement(const Pending &field, qint64 from, int rows);
    // The statements that end the making of a field's keys: the keys of the last records
    // (those after madeThrough), the index on the keys (the old one dropped), madeThrough NULL.
    // Keys that other programs left missing meanwhile are made before the first sort reads
    // them (servingKeyColumn), through the index.
    static QStringList finishStatements(const Pending &field);
};
