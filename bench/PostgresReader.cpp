/*
 * Runs the caller's SQL on a libpq connection of its own and turns the results into rows, a count
 * or a success flag. All three go through execute, which prepares a statement once under the
 * caller's key, so a key has to stand for the same SQL throughout. The name expressions are built
 * here as well, in the form the server's indexes have.
 */
#include "PostgresReader.h"

#include "data/connection/PostgresEngine.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

PostgresReader::PostgresReader(const ItemsCatalog::ServerParams &p, const QString &database)
{
    m_pg = PQconnectdb(p.libpqConnection(database).constData());
}

PostgresReader::~PostgresReader()
{
    PQfinish(m_pg);
}

Rows PostgresReader::run(int key, const QByteArray &sql, const std::vector<std::string> &values)
{
    Rows r;
    PGresult *result = execute(key, sql, values);
    if (PQresultStatus(result) == PGRES_TUPLES_OK) {
        const int rows = PQntuples(result), columns = PQnfields(result);
        std::vector<std::string> cells;
        cells.reserve(size_t(rows * columns));
        for (int row = 0; row < rows; ++row) {
            for (int c = 0; c < columns; ++c)
                cells.emplace_back(PQgetvalue(result, row, c), size_t(PQgetlength(result, row, c)));
            // The cells of all rows lie in one list, and this row was just added at its end: with
            // 3 columns the second row ends at size 6 and starts at 6 - 3 = 3. The statement must
            // return the identifier first and the two key columns last.
            r.ids.push_back(std::atoi(cells.at(cells.size() - size_t(columns)).c_str()));
            r.keys.push_back(cells.back());
            r.beforeKeys.push_back(cells.at(cells.size() - 2));
        }
    }
    PQclear(result);
    return r;
}

qint64 PostgresReader::count(int key, const QByteArray &sql, const std::vector<std::string> &values)
{
    PGresult *result = execute(key, sql, values);
    // -1 marks a failure, so that it differs from a true count of 0.
    const qint64 n = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1
                         ? QByteArray(PQgetvalue(result, 0, 0)).toLongLong()
                         : -1;
    PQclear(result);
    return n;
}

bool PostgresReader::change(int key, const QByteArray &sql, const std::vector<std::string> &values)
{
    PGresult *result = execute(key, sql, values);
    // A change that touches no row succeeds too; a statement that returns rows does not count as
    // done.
    const bool done = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    return done;
}

PGresult *PostgresReader::execute(int key, const QByteArray &sql, const std::vector<std::string> &values)
{
    const QByteArray name = "s" + QByteArray::number(key);
    if (!m_prepared.contains(key)) {
        PQclear(PQprepare(m_pg, name.constData(), sql.constData(), 0, nullptr));
        m_prepared << key;
    }
    // The pointers lead into values, which outlives the call. Without lengths or formats they are
    // read as text up to the closing zero.
    std::vector<const char *> params;
    for (const std::string &v : values)
        params.push_back(v.c_str());
    return PQexecPrepared(m_pg, name.constData(), int(params.size()), params.data(), nullptr, nullptr, 0);
}

QByteArray PostgresReader::nameKey() const
{
    const QString collation = PostgresEngine::sortCollation();
    return collation.isEmpty() ? QByteArray("lower(T.KC_Name)") : "lower((T.KC_Name) COLLATE \"" + collation.toLatin1() + "\")";
}

QByteArray PostgresReader::nameContains(const std::string &text) const
{
    const QByteArray word = QByteArray::fromStdString(text);
    const QByteArray contains = "T.KC_Name ILIKE '%" + word + "%'";
    // A pair the index keeps: ASCII letters or digits, whose lower case is the same under every
    // language but for the I.
    const bool pair = word.size() == 2 && std::all_of(word.cbegin(), word.cend(), [](char c) {
        // The size counts bytes, so one accented letter in UTF-8 also has size 2; the test against
        // 0x80 keeps it out.
        return std::isalnum(static_cast<unsigned char>(c)) && c != 'i' && c != 'I' && static_cast<unsigned char>(c) < 0x80;
    });
    // "Ab" looks up the pair ab and then checks ILIKE '%Ab%'; "in" has an i and uses ILIKE alone.
    return pair ? "qv_letter_pairs(lower(T.KC_Name)) @> ARRAY['" + word.toLower() + "']::text[] AND " + contains : contains;
}
