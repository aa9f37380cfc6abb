// The members of dbConnection that copy the open local database into a server database. They
// read the loaded model (the tables and fields to create, in load order) and the rows through
// the statement builder on currentConnection(), so they live on the model's floor.

#include "data/connection/dbConnection.h"

#include "common/ProgressReporter.h"
#include "common/PromptInterface.h"
#include "common/Trace.h"
#include "data/model/dbRecord.h"
#include "data/query/SearchIndex.h"
#include "data/query/SqlDialect.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

namespace {

enum : int {
    procDropAllTables = 4121,
    procCopyStructure = 4122,
    procCopyRecords = 4123,
    procTransferError = 4124
};

// The code of the stored files' system table.
constexpr int filesTableCode = 14;
constexpr int typeBinary = 61;
// Rows of a table written in one transaction of the target.
constexpr int rowsPerTransaction = 500;
// The table whose presence marks a copy into the database that has not finished. Its name is
// outside the program's own tables, so that dropping those keeps it.
const QString inProgressTable = QStringLiteral("KS_migrationInProgress");

// The built-in columns every catalog has, "ID" first: "ID" comes with the table, the other six
// are created across all tables before any other field.
const QStringList &builtInColumnNames()
{
    static const QStringList names = {QStringLiteral("ID"),           QStringLiteral("sysCreatedBy"),
                                      QStringLiteral("sysCreatedOn"), QStringLiteral("sysModifiedBy"),
                                      QStringLiteral("sysModifiedOn"), QStringLiteral("sysStatus"),
                                      QStringLiteral("sysOwnerID")};
    return names;
}

// Fields of the system and built-in kinds (neither a user field nor a computed field).
bool isSystemKind(const dbColumn *column)
{
    return column->columnType != 0 && column->columnType != 2;
}

// The error rule of one phase: every failure passed over makes the phase's result -3; the user
// is asked to ignore it or stop, unless he ticked "Do not show transfer errors" earlier in the
// same phase.
class TransferErrorRule
{
public:
    int result = 1;

    // False when the user chose to stop (or closed the question).
    bool passOver(const QString &description)
    {
        TraceProcedure(procTransferError);
        result = -3;
        if (m_silenced)
            return true;
        PromptRequest request;
        request.kind = PromptKind::MessageBox;
        request.message = QStringLiteral("Data transfer error!\r\n\r\n") + description;
        request.title = QStringLiteral("Error");
        request.msgType = 1;
        request.buttonSet = 5;
        request.customButtons = {QStringLiteral("Ignore error and continue transfer"), QStringLiteral("Stop transfer")};
        request.defaultButton = ibrCustom1;
        request.checkBoxText = QStringLiteral("Do not show transfer errors");
        const PromptAnswer answer = promptInterface().ask(request);
        if (answer.result != ibrCustom1)
            return false;
        m_silenced = answer.checked;
        return true;
    }

private:
    bool m_silenced = false;
};

// The fields of a table whose values travel with its rows: every field that has a column of its
// own in the table (no relationship shown as a list) and holds no binary data, in field order.
QList<dbColumn *> copiedColumns(const dbTable *table)
{
    QList<dbColumn *> columns;
    for (dbColumn *column : table->dbColsByID) {
        if (column && column->displayType != 3 && column->dataType != 61)
            columns << column;
    }
    return columns;
}

// The Binary Data fields of a table that have a column of their own.
QList<dbColumn *> binaryColumns(const dbTable *table)
{
    QList<dbColumn *> columns;
    for (dbColumn *column : table->dbColsByID) {
        if (column && column->displayType != 3 && column->dataType == typeBinary)
            columns << column;
    }
    return columns;
}

// The first number of a select's result; -1 when it failed.
qint64 countOf(dbConnection &connection, const QString &sql)
{
    const SqlResult result = connection.Execute(sql, false);
    return result.ok && result.rowCount() > 0 ? result.value(0, 0).toLongLong() : -1;
}

} // namespace

int dbConnection::DBMIGRATION_MarkInProgress(bool inProgress)
{
    const SqlDialect *dialect = SqlDialect::forProvider(dbProvider);
    if (!dialect)
        return -3;
    if (inProgress) {
        if (DBMIGRATION_IsMarkedInProgress() == 1)
            return 1;  // left by a copy that did not finish
        return Execute(dialect->createTableStatement(inProgressTable, {}), false).ok ? 1 : -3;
    }
    return Execute(dialect->dropOwnTableStatement(inProgressTable), false).ok && DBMIGRATION_IsMarkedInProgress() == 0 ? 1 : -3;
}

int dbConnection::DBMIGRATION_IsMarkedInProgress()
{
    const SqlDialect *dialect = SqlDialect::forProvider(dbProvider);
    if (!dialect)
        return -3;
    const qint64 tables = countOf(*this, dialect->tableCountStatement(inProgressTable));
    return tables < 0 ? -3 : (tables > 0 ? 1 : 0);
}

QStringList dbConnection::DBMIGRATION_CompareCounts(ProgressReporter &progress)
{
    QStringList missing;
    dbConnection &source = currentConnection();
    const SqlDialect *here = SqlDialect::forProvider(source.dbProvider);
    const SqlDialect *there = SqlDialect::forProvider(dbProvider);
    if (!here || !there)
        return {QStringLiteral("The databases cannot be compared")};
    const KeyedCollection<dbTable *> &tables = allTablesByID();
    progress.curProgressInfo(QStringLiteral("Checking the transferred records..."));
    progress.topProgressValue(tables.Count());
    for (const dbTable *table : tables) {
        progress.IncrementProgressByOne();
        if (!table || !SqlDialect::isPlainName(table->dbName))
            continue;
        const QString rows = QStringLiteral("SELECT COUNT(*) FROM ") + table->dbName;
        const qint64 local = countOf(source, rows);
        const qint64 copied = countOf(*this, rows);
        if (local != copied || local < 0) {
            missing << QStringLiteral("%1: %2 of %3 rows").arg(table->dbName).arg(qMax<qint64>(copied, 0)).arg(local);
            continue;
        }
        for (const dbColumn *column : binaryColumns(table)) {
            if (!SqlDialect::isPlainName(column->colDBname))
                continue;
            const QString filled = rows + QStringLiteral(" WHERE %1 > 0");
            const qint64 localFilled = countOf(source, filled.arg(here->binaryLength(column->colDBname)));
            const qint64 copiedFilled = countOf(*this, filled.arg(there->binaryLength(column->colDBname)));
            if (localFilled != copiedFilled || localFilled < 0)
                missing << QStringLiteral("%1.%2: %3 of %4 contents")
                               .arg(table->dbName, column->colDBname)
                               .arg(qMax<qint64>(copiedFilled, 0))
                               .arg(localFilled);
        }
    }
    return missing;
}

int dbConnection::DBMIGRATION_DropAllTables()
{
    TraceProcedure(procDropAllTables);
    sqlQuery drop;
    drop.ConnectionObject(this);
    return drop.sqlDropAllTables();
}

int dbConnection::DBMIGRATION_CopyStructureToMSSQL(ProgressReporter &progress)
{
    TraceProcedure(procCopyStructure);
    TransferErrorRule errors;
    sqlQuery definition;
    definition.ConnectionObject(this);

    const KeyedCollection<dbTable *> &tables = allTablesByID();
    progress.topProgressValue(tables.Count());
    progress.curProgressInfo(QStringLiteral("Transferring system information..."));
    // The system tables first, then the user catalogs, each in load order.
    for (const bool userCatalogs : {false, true}) {
        for (dbTable *table : tables) {
            if (!table || (table->tableType == 1) != userCatalogs)
                continue;
            if (userCatalogs)
                progress.curProgressInfo(QStringLiteral("Creating user table '") + table->dbName + QLatin1Char('\''));
            if (definition.sqlCreateTable(table->dbName) == 1)
                progress.IncrementProgressByOne();
            else if (!errors.passOver(QString()))
                return -2;
        }
    }
    if (progress.retIsCanceled())
        return -2;

    const KeyedCollection<dbColumn *> &columns = allColumnsByID();
    progress.topProgressValue(columns.Count());
    progress.curProgressInfo(QStringLiteral("Transferring system structure..."));
    auto create = [&](const dbColumn *column, int dataType, bool withIndex = false) {
        const QString table = column->parentTable ? column->parentTable->dbName : QString();
        if (definition.sqlCreateColumn(table, column->colDBname, dataType, column->defaultValue, withIndex) == 1) {
            progress.IncrementProgressByOne();
            return true;
        }
        return errors.passOver(QString());
    };
    // Each built-in column across all tables before the next one.
    const QStringList &builtIn = builtInColumnNames();
    for (int i = 1; i < builtIn.size(); ++i) {
        for (const dbColumn *column : columns) {
            if (column && isSystemKind(column) && column->colDBname == builtIn.at(i) && !create(column, column->dataType))
                return -2;
        }
    }
    if (progress.retIsCanceled())
        return -2;
    for (const dbColumn *column : columns) {
        if (!column || !isSystemKind(column) || builtIn.contains(column->colDBname))
            continue;
        if (!create(column, column->dataType) || progress.retIsCanceled())
            return -2;
    }
    // User and computed fields, a computed field with the column of its storage type, and the
    // index of a field that has one ("Create Index"), as where it was made first.
    for (const dbColumn *column : columns) {
        if (!column || isSystemKind(column))
            continue;
        progress.curProgressInfo(QStringLiteral("Creating user field '") + column->colDBname + QLatin1Char('\''));
        if (!create(column, column->dbDataType(), column->optUseIndex) || progress.retIsCanceled())
            return -2;
        // A relationship column has its index, as where it was made first; without it the
        // field works, only slower.
        if (column->dataType == 40 && column->xRefType == 4 && column->parentTable)
            definition.sqlCreateIndexByName(column->parentTable->dbName, column->colDBname, 40);
    }
    return errors.result;
}

int dbConnection::DBMIGRATION_CopyRecordsToMSSQL(ProgressReporter &progress)
{
    TraceProcedure(procCopyRecords);
    TransferErrorRule errors;
    const SqlDialect *dialect = SqlDialect::forProvider(dbProvider);
    if (!dialect) {
        errors.passOver(QStringLiteral("Not connected to the target database"));
        return -2;
    }

    const KeyedCollection<dbTable *> &tables = allTablesByID();
    const int n = tables.Count();
    int i = 0;
    for (dbTable *table : tables) {
        ++i;
        if (!table)
            continue;
        if (table->tableType == 1)
            progress.curProgressInfo(QStringLiteral("Transfering records for user table '%1' [%2 of %3]")
                                         .arg(table->dbName)
                                         .arg(i)
                                         .arg(n));
        else
            progress.curProgressInfo(QStringLiteral("Transfering system data [%1 of %2]").arg(i).arg(n));

        const QList<dbColumn *> columns = copiedColumns(table);
        QStringList names;
        for (const dbColumn *column : columns)
            names << column->colDBname;
        bool plain = SqlDialect::isPlainName(table->dbName);
        for (const QString &name : std::as_const(names))
            plain = plain && SqlDialect::isPlainName(name);
        if (!plain) {
            if (!errors.passOver(QStringLiteral("Not a valid database name in the table %1").arg(table->dbName)))
                return -2;
            continue;
        }

        // The table is read whole before its rows are written.
        sqlQuery read;
        read.bShowHourGlassOnQuery = false;
        read.AddAllSelectableColumns(table);
        if (read.sqlSelect(table) != 1) {
            if (!errors.passOver(lastErrorText()))
                return -2;
            continue;
        }
        std::vector<std::unique_ptr<dbRecord>> rows;
        while (std::unique_ptr<dbRecord> row = read.sqlGetNextRow())
            rows.push_back(std::move(row));
        progress.topProgressValue(double(rows.size()));

        const QString head = QStringLiteral("INSERT INTO ") + table->dbName + QStringLiteral(" (")
                             + names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (");
        // The rows go in transactions of a bounded size: a copy cut short loses at most the
        // rows of its last one, and the target never holds half a row.
        int inTransaction = 0;
        auto endTransaction = [&]() {
            inTransaction = 0;
            if (lTransactionDepth() == 0 || CommitTrans())
                return true;
            return errors.passOver(lastErrorText());
        };
        int k = 0;
        for (const std::unique_ptr<dbRecord> &row : rows) {
            ++k;
            if (lTransactionDepth() == 0)
                BeginTrans();
            QStringList values;
            QString why;
            for (const dbColumn *column : columns) {
                bool ok = true;
                const QVariant value = row->columnValuesByID.value(QString::number(column->ID));
                values << sqlQuery::writeValueText(*dialect, column, value, &ok, &why);
                if (!ok)
                    break;
            }
            if (why.isEmpty()) {
                const SqlResult written = Execute(head + values.join(QLatin1Char(',')) + QLatin1Char(')'));
                if (!written.ok)
                    why = written.errorText;
            } else {
                why = QStringLiteral("Row %1 of the table %2: %3").arg(row->ID).arg(table->dbName, why);
            }
            if (!why.isEmpty() && !errors.passOver(why)) {
                Rollback();
                return -2;
            }
            if (++inTransaction >= rowsPerTransaction && !endTransaction())
                return -2;
            progress.curProgressValue(k);
        }
        if (!endTransaction())
            return -2;

        // The next ordinary insert follows the highest identifier copied.
        const QString reset = dialect->identityResetStatement(table->dbName);
        if (!reset.isEmpty()) {
            const SqlResult done = Execute(reset);
            if (!done.ok && !errors.passOver(done.errorText))
                return -2;
        }
    }

    // The Binary Data fields, the stored files' contents among them, one row at a time: they
    // are left out of the rows above.
    progress.curProgressInfo(QStringLiteral("Transfering binary data..."));
    const dbTable *files = systemTableByCode(filesTableCode);
    if (!files || !SqlDialect::isPlainName(files->dbName)) {
        if (!errors.passOver(QStringLiteral("The table of the stored files is not loaded")))
            return -2;
    }
    dbConnection &source = currentConnection();
    struct Contents {
        const dbTable *table;
        QList<dbColumn *> columns;
        qint64 id;
    };
    QList<Contents> work;
    for (const dbTable *table : tables) {
        if (!table || !SqlDialect::isPlainName(table->dbName))
            continue;
        QList<dbColumn *> columns;
        QStringList filled;
        for (dbColumn *column : binaryColumns(table)) {
            if (!SqlDialect::isPlainName(column->colDBname))
                continue;
            columns << column;
            filled << column->colDBname + QStringLiteral(" IS NOT NULL");
        }
        if (columns.isEmpty())
            continue;
        const SqlResult stored = source.Execute(QStringLiteral("SELECT ID FROM ") + table->dbName + QStringLiteral(" WHERE ")
                                                + filled.join(QStringLiteral(" OR ")) + QStringLiteral(" ORDER BY ID"));
        if (!stored.ok) {
            if (!errors.passOver(stored.errorText))
                return -2;
            continue;
        }
        for (int row = 0; row < stored.rowCount(); ++row)
            work.append({table, columns, stored.value(0, row).toLongLong()});
    }
    progress.topProgressValue(double(work.size()));
    const QVariant nullBytes{QMetaType::fromType<QByteArray>()};
    int k = 0;
    for (const Contents &item : std::as_const(work)) {
        ++k;
        QStringList names, assignments;
        for (const dbColumn *column : item.columns) {
            names << column->colDBname;
            assignments << column->colDBname + QStringLiteral(" = ?");
        }
        const SqlResult contents = source.Execute(QStringLiteral("SELECT ") + names.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                                                  + item.table->dbName + QStringLiteral(" WHERE ID=") + QString::number(item.id));
        QString why = contents.ok ? QString() : contents.errorText;
        if (contents.ok && contents.rowCount() > 0) {
            // An empty content stays an empty field.
            QVariantList values;
            for (int c = 0; c < item.columns.size(); ++c) {
                const QByteArray bytes = contents.value(c, 0).toByteArray();
                values << (bytes.isEmpty() ? nullBytes : QVariant(bytes));
            }
            values << item.id;
            const SqlResult written = Execute(QStringLiteral("UPDATE ") + item.table->dbName + QStringLiteral(" SET ")
                                                  + assignments.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ID = ?"),
                                              values);
            if (!written.ok)
                why = written.errorText;
        }
        if (!why.isEmpty() && !errors.passOver(why))
            return -2;
        progress.curProgressValue(k);
    }

    // The search index of every catalog, made once the target holds the fields' rows, which
    // tell the computed fields it leaves out. A server that refuses the index leaves searches
    // to read every record, as on a database of an older version.
    QStringList catalogs;
    for (const dbTable *table : tables) {
        if (table && (table->tableType == 1 || table->tableType == 2) && SqlDialect::isPlainName(table->dbName))
            catalogs << table->dbName;
    }
    if (!catalogs.isEmpty() && SearchIndex::reconcile(*this, catalogs) == -3
        && !errors.passOver(QStringLiteral("The search index could not be made: ") + lastErrorText()))
        return -2;
    return errors.result;
}
