#pragma once

#include "DirectReader.h"

#include <QList>

struct pg_conn;
struct pg_result;

// The hand-written statements through libpq, on a connection of their own to the server
// database.
class PostgresReader : public DirectReader
{
public:
    PostgresReader(const ItemsCatalog::ServerParams &p, const QString &database);
    ~PostgresReader() override;
    PostgresReader(const PostgresReader &) = delete;
    PostgresReader &operator=(const PostgresReader &) = delete;

    // The lower-cased name under the server's collation of the language, as its index has it.
    QByteArray nameKey() const override;
    QByteArray order(bool reversed) const override
    {
        return nameKey() + (reversed ? " DESC NULLS LAST, T.ID DESC NULLS LAST" : " ASC NULLS FIRST, T.ID ASC NULLS FIRST");
    }
    QByteArray quantityOrder(bool descending) const override
    {
        return (descending ? "T.KC_Qty DESC NULLS LAST, " : "T.KC_Qty ASC NULLS FIRST, ") + nameKey()
               + " ASC NULLS FIRST, T.ID ASC NULLS FIRST";
    }
    QByteArray searchWhere(const std::string &word) const override
    {
        return "T.KC_Name ILIKE '%" + QByteArray::fromStdString(word) + "%'";
    }
    // Two letters are found through the index of the name's letter pairs, more through its
    // trigram index.
    QByteArray nameContains(const std::string &text) const override;
    Rows run(int key, const QByteArray &sql, const std::vector<std::string> &values) override;
    qint64 count(int key, const QByteArray &sql, const std::vector<std::string> &values) override;
    bool change(int key, const QByteArray &sql, const std::vector<std::string> &values) override;

private:
    pg_result *execute(int key, const QByteArray &sql, const std::vector<std::string> &values);
    pg_conn *m_pg = nullptr;
    QList<int> m_prepared;
};
