/*
 * Runs SQL on one SQLite connection and supplies the SQL fragments particular to this database.
 * run, count and change get their statement from statement(), which prepares it at a key's first
 * use and binds the values; they then step it and reset it, so that the next call can bind again.
 * The prepared statements live as long as the connection.
 */
#include "SqliteReader.h"

#include "data/connection/TextCollation.h"

#include <QFile>

#include <sqlite3.h>

#include <cstdlib>

SqliteReader::SqliteReader(const QString &path)
{
    sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(m_db, 5000);
    TextCollation::install(m_db, nullptr);
}

QByteArray SqliteReader::nameKey() const
{
    // The name's stored sort keys, in the language's order, which its index holds.
    return "T.sysSort_KC_Name";
}

QByteArray SqliteReader::searchWhere(const std::string &word) const
{
    return "T.ID IN (SELECT rowid FROM KT_Items_search WHERE KT_Items_search MATCH '\"" + QByteArray::fromStdString(word)
           + "\"')";
}

SqliteReader::~SqliteReader()
{
    // The statements go first: sqlite3_close refuses with SQLITE_BUSY while one is left.
    for (auto &s : m_statements)
        sqlite3_finalize(s.second);
    sqlite3_close(m_db);
}

Rows SqliteReader::run(int key, const QByteArray &sql, const std::vector<std::string> &values)
{
    Rows r;
    sqlite3_stmt *s = statement(key, sql, values);
    if (!s)
        return r;
    const int columns = sqlite3_column_count(s);
    std::vector<std::string> cells;
    cells.reserve(size_t(ItemsCatalog::pageSize * columns));
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(s, c));
            cells.emplace_back(text ? text : "", size_t(sqlite3_column_bytes(s, c)));
        }
        // The ID is the row's first cell and the two keys its last two. With 5 columns, cells
        // holds 10 texts after the second row: the ID is at 5, the keys at 8 and 9.
        r.ids.push_back(std::atoi(cells.at(cells.size() - size_t(columns)).c_str()));
        r.keys.push_back(cells.back());
        r.beforeKeys.push_back(cells.at(cells.size() - 2));
    }
    sqlite3_reset(s);
    return r;
}

qint64 SqliteReader::count(int key, const QByteArray &sql, const std::vector<std::string> &values)
{
    sqlite3_stmt *s = statement(key, sql, values);
    // Stays -1 when the statement cannot be prepared or gives no row, so 0 is a real count.
    qint64 n = -1;
    if (s && sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int64(s, 0);
    if (s)
        sqlite3_reset(s);
    return n;
}

bool SqliteReader::change(int key, const QByteArray &sql, const std::vector<std::string> &values)
{
    sqlite3_stmt *s = statement(key, sql, values);
    const bool done = s && sqlite3_step(s) == SQLITE_DONE;
    if (s)
        sqlite3_reset(s);
    return done;
}

// Only the key finds a kept statement, so a key must stand for one SQL text. A failed prepare is
// not kept and gives null.
sqlite3_stmt *SqliteReader::statement(int key, const QByteArray &sql, const std::vector<std::string> &values)
{
    sqlite3_stmt *s = nullptr;
    for (auto &known : m_statements) {
        if (known.first == key)
            s = known.second;
    }
    if (!s) {
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &s, nullptr) != SQLITE_OK)
            return nullptr;
        m_statements.push_back({key, s});
    }
    // SQLite counts parameters from 1. A reset keeps old bindings, so each call must pass every
    // value.
    for (size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_text(s, int(i) + 1, values[i].data(), int(values[i].size()), SQLITE_TRANSIENT);
    return s;
}
