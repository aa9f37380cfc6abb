#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class dbConnection;
class SqlDialect;

// Tables made while a batch is open are written only when the batch is: each as one CREATE
// TABLE that holds every column added to it meanwhile, followed by its indexes. An engine then
// takes in a schema of many new tables at once instead of once per column (SQLite reads its
// whole schema again after every ALTER TABLE). The statement builder sends what it makes for a
// table of the batch here; columns of tables that existed before go to the database at once,
// as always. A new table holds no rows, so its columns need no filling.
//
// The batch follows the connection's transaction levels: a table or column whose level is
// rolled back before the batch is written leaves the batch with it. One batch is open at a
// time, on the program's connection; it is written by write() or when it ends. Nothing may read
// or write the rows of a table of the batch before it is written.
class SchemaBatch
{
public:
    explicit SchemaBatch(dbConnection &connection);
    // Writes what is still waiting.
    ~SchemaBatch();
    SchemaBatch(const SchemaBatch &) = delete;
    SchemaBatch &operator=(const SchemaBatch &) = delete;

    // Writes the waiting tables, their columns and indexes, in the order they were made, and
    // closes the batch. 1, or -3 when a statement failed (the tables before it were written;
    // the failure is traced and in lastErrorText()).
    int write();

    // The batch open on this connection, or nullptr.
    static SchemaBatch *openOn(const dbConnection *connection);

    // What the statement builder hands over.
    bool holdsTable(const QString &table) const;
    void addTable(const QString &table, const SqlDialect *dialect);
    // definition: "<name> <columnDefinition>".
    void addColumn(const QString &table, const QString &column, const QString &definition);
    void addIndex(const QString &table, const QString &column, const QStringList &statements);

private:
    struct PendingColumn {
        QString name;
        QString definition;
        QStringList indexStatements;
    };
    struct PendingTable {
        QString name;
        const SqlDialect *dialect = nullptr;
        QList<PendingColumn> columns;
    };
    using Tables = QList<PendingTable>;
    static PendingTable *table(Tables &tables, const QString &name);

    dbConnection &m_connection;
    // Shared with the rollback tasks, which outlive the batch when it was written first.
    std::shared_ptr<Tables> m_tables = std::make_shared<Tables>();
    bool m_open = true;
    // The batch that was open when this one opened (none but in tests of nesting).
    SchemaBatch *m_previous = nullptr;
};
