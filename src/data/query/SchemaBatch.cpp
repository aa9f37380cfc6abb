/*
 * Gathers new tables with their columns and index statements, and writes them together, each table
 * in one CREATE TABLE followed by its indexes. A table must be added before its columns, and a
 * column before its indexes; additions that find no place are ignored. A batch is the open one
 * from its construction until write(), which the destructor calls too, and then gives the place
 * back to the batch before it. Each change registers a rollback task on the connection that takes
 * it back while the batch is still unwritten.
 */
#include "data/query/SchemaBatch.h"

#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/query/SearchIndex.h"
#include "data/query/SqlDialect.h"

#include <utility>

namespace {

enum : int { procWriteSchemaBatch = 5440 };

SchemaBatch *&openBatch()
{
    static SchemaBatch *batch = nullptr;
    return batch;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// The batch open until now is remembered before the body puts this one in its place.
SchemaBatch::SchemaBatch(dbConnection &connection) : m_connection(connection), m_previous(openBatch())
{
    openBatch() = this;
}

SchemaBatch::~SchemaBatch()
{
    // Does nothing when write() was called before; a caller that needs the result must call it
    // itself.
    write();
}

SchemaBatch *SchemaBatch::openOn(const dbConnection *connection)
{
    SchemaBatch *batch = openBatch();
    // Only the innermost batch is looked at: while it belongs to another connection, an outer
    // batch on this one is not found.
    return batch && batch->m_open && &batch->m_connection == connection ? batch : nullptr;
}

SchemaBatch::PendingTable *SchemaBatch::table(Tables &tables, const QString &name)
{
    // The pointer returned leads into the list, so it must be used before tables are added or
    // removed.
    for (PendingTable &pending : tables)
        if (sameName(pending.name, name))
            return &pending;
    return nullptr;
}

bool SchemaBatch::holdsTable(const QString &name) const
{
    return m_tables && table(*m_tables, name) != nullptr;
}

void SchemaBatch::addTable(const QString &name, const SqlDialect *dialect)
{
    if (!m_tables)
        return;
    m_tables->append(PendingTable{name, dialect, {}});
    // The task holds the list weakly and the name by copy, so it can run after the batch object is
    // gone.
    m_connection.RunAfterRollback([weak = std::weak_ptr<Tables>(m_tables), name] {
        const std::shared_ptr<Tables> tables = weak.lock();
        if (!tables)
            return;
        // Searched from the end, so that the newest entry of that name is the one undone.
        for (qsizetype i = tables->size() - 1; i >= 0; --i) {
            if (sameName(tables->at(i).name, name)) {
                tables->removeAt(i);
                return;
            }
        }
    });
}

void SchemaBatch::addColumn(const QString &tableName, const QString &column, const QString &definition)
{
    PendingTable *pending = m_tables ? table(*m_tables, tableName) : nullptr;
    if (!pending)
        return;
    pending->columns.append(PendingColumn{column, definition, QStringList()});
    m_connection.RunAfterRollback([weak = std::weak_ptr<Tables>(m_tables), tableName, column] {
        const std::shared_ptr<Tables> tables = weak.lock();
        PendingTable *undone = tables ? table(*tables, tableName) : nullptr;
        if (!undone)
            return;
        for (qsizetype i = undone->columns.size() - 1; i >= 0; --i) {
            if (sameName(undone->columns.at(i).name, column)) {
                undone->columns.removeAt(i);
                return;
            }
        }
    });
}

void SchemaBatch::addIndex(const QString &tableName, const QString &column, const QStringList &statements)
{
    PendingTable *pending = m_tables ? table(*m_tables, tableName) : nullptr;
    if (!pending)
        return;
    for (PendingColumn &pendingColumn : pending->columns) {
        if (sameName(pendingColumn.name, column)) {
            // New statements replace the column's earlier ones, so a rollback puts those back
            // instead of clearing the list.
            const QStringList before = pendingColumn.indexStatements;
            pendingColumn.indexStatements = statements;
            m_connection.RunAfterRollback([weak = std::weak_ptr<Tables>(m_tables), tableName, column, before] {
                const std::shared_ptr<Tables> tables = weak.lock();
                if (PendingTable *undone = tables ? table(*tables, tableName) : nullptr)
                    for (PendingColumn &undoneColumn : undone->columns)
                        if (sameName(undoneColumn.name, column))
                            undoneColumn.indexStatements = before;
            });
            return;
        }
    }
}

int SchemaBatch::write()
{
    if (!m_open)
        return 1;
    // Closed before anything is executed, so that openOn() no longer returns this batch while its
    // own statements run.
    m_open = false;
    if (openBatch() == this)
        openBatch() = m_previous;
    TraceProcedure(procWriteSchemaBatch);
    // The rollback tasks find nothing of the batch once it was written.
    const Tables tables = std::exchange(*m_tables, {});
    // Dropping the list lets the tasks' weak pointers expire and makes later additions to this
    // batch do nothing.
    m_tables.reset();
    for (const PendingTable &pending : tables) {
        QStringList definitions;
        QStringList statements;
        for (const PendingColumn &column : pending.columns) {
            definitions << column.definition;
            statements << column.indexStatements;
        }
        // The table's definition is complete only after the loop over its columns, so its
        // statement is put in front of the index statements gathered there.
        statements.prepend(pending.dialect->createTableStatement(pending.name, definitions));
        for (const QString &statement : std::as_const(statements)) {
            // The first failure ends the writing: the tables after it and the search indexes are
            // not reached, and the batch keeps nothing to try again with.
            if (!m_connection.Execute(statement, false).ok) {
                TraceProcedure(-procWriteSchemaBatch, 3, __LINE__, lastErrorText());
                return -3;
            }
        }
    }
    // The search indexes of the new catalogs, made at once for all of them; one that cannot be
    // made leaves its catalog's search reading the records.
    QStringList catalogs;
    for (const PendingTable &pending : tables) {
        if (SearchIndex::keepsIndex(m_connection, pending.name))
            catalogs << pending.name;
    }
    if (!catalogs.isEmpty())
        SearchIndex::reconcile(m_connection, catalogs, QString(), true);
    return 1;
}
