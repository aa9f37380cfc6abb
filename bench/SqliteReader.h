/*
 * Declares a reader that owns one SQLite connection and the statements prepared on it. Its inline
 * methods give the sort and filter fragments for a query whose items table has the alias T, and
 * the rest run the finished SQL.
 */
#pragma once

#include "DirectReader.h"

#include <QString>

#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The hand-written statements through SQLite's own interface, on a connection of their own to
// the database file.
class SqliteReader : public DirectReader
{
public:
    explicit SqliteReader(const QString &path);
    ~SqliteReader() override;
    // The destructor closes the connection, so a copy would close it twice.
    SqliteReader(const SqliteReader &) = delete;
    SqliteReader &operator=(const SqliteReader &) = delete;

    // The name sorts by the collation of the language, which its index declares.
    QByteArray nameKey() const override;
    QByteArray nameKeyValue() const override { return "CAST($1 AS BLOB)"; }
    // The ID settles equal names, and both parts turn round together, so the reversed order is the
    // exact mirror of the forward one.
    QByteArray order(bool reversed) const override { return nameKey() + (reversed ? " DESC, T.ID DESC" : " ASC, T.ID ASC"); }
    QByteArray quantityOrder(bool descending) const override
    {
        // Only the quantity changes direction; equal quantities still run by ascending name, then
        // ID.
        return (descending ? "T.KC_Qty DESC, " : "T.KC_Qty ASC, ") + nameKey() + " ASC, T.ID ASC";
    }
    QByteArray searchWhere(const std::string &word) const override;
    QByteArray nameContains(const std::string &text) const override
    {
        return "T.KC_Name LIKE '%" + QByteArray::fromStdString(text) + "%'";
    }
    Rows run(int key, const QByteArray &sql, const std::vector<std::string> &values) override;
    qint64 count(int key, const QByteArray &sql, const std::vector<std::string> &values) override;
    bool change(int key, const QByteArray &sql, const std::vector<std::string> &values) override;

private:
    sqlite3_stmt *statement(int key, const QByteArray &sql, const std::vector<std::string> &values);
    sqlite3 *m_db = nullptr;
    std::vector<std::pair<int, sqlite3_stmt *>> m_statements;
};
