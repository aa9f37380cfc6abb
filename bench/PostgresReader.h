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

    QByteArray nameKey() const override { return "lower(T.KC_Name)"; }
    QByteArray order(bool reversed) const override
    {
        return reversed ? "lower(T.KC_Name) DESC NULLS LAST, T.ID DESC NULLS LAST"
                        : "lower(T.KC_Name) ASC NULLS FIRST, T.ID ASC NULLS FIRST";
    }
    QByteArray quantityOrder(bool descending) const override
    {
        return descending ? "T.KC_Qty DESC NULLS LAST, lower(T.KC_Name) ASC NULLS FIRST, T.ID ASC NULLS FIRST"
                          : "T.KC_Qty ASC NULLS FIRST, lower(T.KC_Name) ASC NULLS FIRST, T.ID ASC NULLS FIRST";
    }
    QByteArray nameContains() const override { return "KC_Name ILIKE $1"; }
    Rows run(int key, const QByteArray &sql, const std::vector<std::string> &values) override;
    qint64 count(int key, const QByteArray &sql, const std::vector<std::string> &values) override;
    bool change(int key, const QByteArray &sql, const std::vector<std::string> &values) override;

private:
    pg_result *execute(int key, const QByteArray &sql, const std::vector<std::string> &values);
    pg_conn *m_pg = nullptr;
    QList<int> m_prepared;
};
