/*
 * Turns the schema and contents of a database into text lines that tests can compare. The walk of
 * a real database and the lines derived from a description pass through the same three formatting
 * helpers, so equal schemas give equal strings, and both lists are sorted at the end. The walk and
 * the dump of the open database read through currentConnection(), which must be open on the
 * database in question. The dump of a local file opens a read-only connection of its own and drops
 * it again before returning.
 */
#include "SchemaWalk.h"

#include "data/connection/dbConnection.h"
#include "data/query/SqlDialect.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The result comes back even when the statement failed, and the callers loop over its rows without
// testing ok. The warning, with the statement and the engine's message, is what explains lines
// missing from a comparison.
SqlResult run(const QString &sql)
{
    SqlResult r = currentConnection().Execute(sql, false);
    if (!r.ok)
        qWarning("%s: %s", qPrintable(sql), qPrintable(r.errorText));
    return r;
}

// The position of a result column without regard to case (the server folds unquoted names).
int columnAt(const SqlResult &r, const QString &name)
{
    for (int c = 0; c < r.columnCount(); ++c) {
        if (r.columnNames.at(c).compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

// A column the result does not have gives "-" instead of an error, so one walk can read older
// versions too: a catalog table without tableCode prints code=-, which is what described() writes
// for such a database.
QString cell(const SqlResult &r, const QString &column, int row)
{
    const int c = columnAt(r, column);
    return c < 0 ? QStringLiteral("-") : r.value(c, row).toString();
}

// The program's tables of the open database whose names begin with one of the prefixes.
QStringList tableNames(const QStringList &prefixes)
{
    // Provider 2 lists the tables of the current schema only, so other schemas of the same server
    // database stay out.
    const bool server = currentConnection().dbProvider == 2;
    const SqlResult r = run(server ? QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = current_schema()")
                                   : QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"));
    // The search index of a catalog on the local database file (its full-text table and the
    // tables that table keeps) belongs to the records, not to the schema compared here.
    static const QRegularExpression searchIndex(QStringLiteral("_search(_data|_idx|_content|_docsize|_config)?$"));
    QStringList names;
    for (int row = 0; row < r.rowCount(); ++row) {
        const QString name = r.value(0, row).toString();
        // For example KT_Tasks_search and KT_Tasks_search_data are skipped on the local file,
        // while a server table with such an ending is kept.
        if (!server && searchIndex.match(name).hasMatch())
            continue;
        // There is no break after a match, so a name that fits two prefixes would be listed twice;
        // the prefixes passed must not overlap, as KS_sys and KT_ do not.
        for (const QString &prefix : prefixes) {
            if (name.startsWith(prefix, Qt::CaseInsensitive))
                names << name;
        }
    }
    // Sorting without regard to case gives the server's folded names the same order as the
    // mixed-case names of the local file.
    names.sort(Qt::CaseInsensitive);
    return names;
}

// Both engines fill this with text: notNull is "1" or "0", and defaultValue is empty for a column
// without a default.
struct PhysicalColumn {
    QString name, type, notNull, defaultValue;
};

QList<PhysicalColumn> physicalColumns(const QString &table)
{
    QList<PhysicalColumn> columns;
    if (currentConnection().dbProvider == 1) {
        const SqlResult info = run(QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')'));
        for (int c = 0; c < info.rowCount(); ++c)
            columns.append({info.value(1, c).toString(), info.value(2, c).toString().toUpper(), info.value(3, c).toString(),
                            info.value(4, c).toString()});
    } else {
        const SqlResult info = run(QStringLiteral("SELECT column_name, data_type, is_nullable, column_default FROM "
                                                  "information_schema.columns WHERE table_schema = current_schema() AND "
                                                  "table_name = '%1' ORDER BY ordinal_position")
                                       .arg(table.toLower()));
        for (int c = 0; c < info.rowCount(); ++c)
            columns.append({info.value(0, c).toString(), info.value(1, c).toString(),
                            info.value(2, c).toString() == QLatin1String("NO") ? QStringLiteral("1") : QStringLiteral("0"),
                            info.value(3, c).toString()});
    }
    return columns;
}

QString catalogLine(const QString &table, const QString &kind, const QString &code, const QString &name,
                    const QString &namePL)
{
    // Passing the texts in one arg() call replaces the markers in a single pass, so a name that
    // itself contains "%1" is printed as it stands. Chained calls would substitute inside it.
    return QStringLiteral("%1 catalog kind=%2 code=%3 '%4'/'%5'").arg(table, kind, code, name, namePL);
}

QString columnLine(const QString &table, const QString &column, const QString &type, const QString &notNull,
                   const QString &field, const QString &placed)
{
    return QStringLiteral("%1.%2 %3 notnull=%4 field=%5 placed=%6").arg(table, column, type, notNull, field, placed);
}

QString fieldText(const QString &dataType, const QString &kind, const QString &title)
{
    return QStringLiteral("%1/%2 '%3'").arg(dataType, kind, title);
}

// Masks what differs between two creations: times, the salt and digest of a password.
QString masked(const QString &column, const QVariant &value)
{
    const QString v = value.toString();
    // A stamp of "0" stays visible, so a row that never got a time still differs from one that
    // did.
    if ((column.compare(QLatin1String("sysCreatedOn"), Qt::CaseInsensitive) == 0
         || column.compare(QLatin1String("sysModifiedOn"), Qt::CaseInsensitive) == 0)
        && v != QLatin1String("0"))
        return QStringLiteral("<time>");
    if (column.compare(QLatin1String("loginPassword"), Qt::CaseInsensitive) == 0) {
        // The argon2id form, or the older MD5 form a stored fixture still holds (both log on).
        static const QRegularExpression stored(QStringLiteral(
            "^(\\$argon2id\\$v=19\\$m=65536,t=2,p=1\\$[A-Za-z0-9+/]{22}\\$[A-Za-z0-9+/]{43}|[0-9A-F]{32}:[0-9A-F]{16})$"));
        // A value in neither form is printed in full, which makes the comparison fail and shows
        // the offending text.
        return stored.match(v).hasMatch() ? QStringLiteral("<hash>") : QStringLiteral("<bad form: ") + v + QLatin1Char('>');
    }
    return v;
}

} // namespace

namespace SchemaWalk {

// Must agree with what physicalColumns() returns for the same provider. On the server a length is
// lost, as data_type does not report it: varchar(50) and varchar(100) both become "character
// varying". Other types are only lower-cased, so the dialect must already spell them as the server
// does.
QString reportedTypeName(int provider, const QString &dialectType)
{
    if (provider == 1)
        return dialectType.toUpper();
    const QString t = dialectType.toLower();
    if (t.startsWith(QLatin1String("varchar")))
        return QStringLiteral("character varying");
    return t;
}

// Reads the catalog, field and placement rows once, then matches them in memory against the
// physical columns of each table.
QStringList walk()
{
    QStringList lines;
    const QStringList tables = tableNames({QStringLiteral("KS_sys")});
    const bool designObjects = tables.contains(QStringLiteral("KS_sysDesignObjects"), Qt::CaseInsensitive);
    const SqlResult catalogs = run(QStringLiteral("SELECT * FROM KS_sysTables"));
    const SqlResult fields = run(QStringLiteral("SELECT * FROM KS_sysColumns ORDER BY ID"));
    QHash<QString, int> placements;  // field identifier -> field placements
    // Versions without the design object table print "-" for placements, which keeps "not
    // recorded" apart from a count of 0.
    if (designObjects) {
        const SqlResult placed = run(QStringLiteral("SELECT desObjectID, COUNT(*) FROM KS_sysDesignObjects "
                                                    "WHERE desObjectType=2 GROUP BY desObjectID"));
        for (int row = 0; row < placed.rowCount(); ++row)
            placements.insert(placed.value(0, row).toString(), placed.value(1, row).toInt());
    }
    for (const QString &physical : tables) {
        // A table without a catalog row keeps its physical name and gets no catalog line.
        // Otherwise the catalog's spelling replaces it, so a folded server name prints like the
        // local one.
        QString table = physical;
        QString catalogID;
        // The loop goes on after a match: two catalog rows for one table give two lines and so
        // show up as a difference, and the last one supplies the identifier for the fields.
        for (int row = 0; row < catalogs.rowCount(); ++row) {
            if (cell(catalogs, QStringLiteral("tableDBName"), row).compare(physical, Qt::CaseInsensitive) != 0)
                continue;
            table = cell(catalogs, QStringLiteral("tableDBName"), row);
            catalogID = cell(catalogs, QStringLiteral("ID"), row);
            lines << catalogLine(table, cell(catalogs, QStringLiteral("tableType"), row),
                                 cell(catalogs, QStringLiteral("tableCode"), row),
                                 cell(catalogs, QStringLiteral("tableLocalName"), row),
                                 cell(catalogs, QStringLiteral("tableLocalNamePL"), row));
        }
        // Field rows by column name (lower case), in identifier order.
        QHash<QString, int> fieldRows;
        for (int row = 0; !catalogID.isEmpty() && row < fields.rowCount(); ++row) {
            // The rows arrive by ID and insert() replaces, so of two field rows with the same
            // column name the later one is kept.
            if (cell(fields, QStringLiteral("parentTableID"), row) == catalogID)
                fieldRows.insert(cell(fields, QStringLiteral("colDBname"), row).toLower(), row);
        }
        for (const PhysicalColumn &c : physicalColumns(physical)) {
            const int row = fieldRows.value(c.name.toLower(), -1);
            // Taking out each matched row leaves in fieldRows just those without a physical
            // column, which the loop further down prints.
            fieldRows.remove(c.name.toLower());
            const QString column = row < 0 ? c.name : cell(fields, QStringLiteral("colDBname"), row);
            const QString id = row < 0 ? QString() : cell(fields, QStringLiteral("ID"), row);
            lines << columnLine(table, column, c.type, c.notNull,
                                row < 0 ? QStringLiteral("-")
                                        : fieldText(cell(fields, QStringLiteral("dataType"), row),
                                                    cell(fields, QStringLiteral("columnType"), row),
                                                    cell(fields, QStringLiteral("colLocalName"), row)),
                                designObjects && row >= 0 ? QString::number(placements.value(id)) : QStringLiteral("-"));
        }
        // The hash has no stable order; the sort at the end makes these lines comparable.
        for (auto it = fieldRows.cbegin(); it != fieldRows.cend(); ++it) {
            const int row = it.value();
            lines << columnLine(table, cell(fields, QStringLiteral("colDBname"), row), QStringLiteral("-"),
                                QStringLiteral("-"),
                                fieldText(cell(fields, QStringLiteral("dataType"), row),
                                          cell(fields, QStringLiteral("columnType"), row),
                                          cell(fields, QStringLiteral("colLocalName"), row)),
                                designObjects ? QString::number(placements.value(cell(fields, QStringLiteral("ID"), row)))
                                              : QStringLiteral("-"));
        }
    }
    lines.sort();
    return lines;
}

QStringList described(const QList<SystemTableDef> &tables, int provider, bool kindIsCode, bool placements)
{
    const SqlDialect *dialect = SqlDialect::forProvider(provider);
    QStringList lines;
    for (const SystemTableDef &t : tables) {
        // With kindIsCode a table of code 2 prints "kind=2 code=-", otherwise its type and
        // "code=2".
        lines << catalogLine(t.dbName, QString::number(kindIsCode ? t.code : t.tableType),
                             kindIsCode ? QStringLiteral("-") : QString::number(t.code), t.localName, t.localNamePL);
        for (const SystemColumnDef &c : t.columns) {
            // Binary data is the only nullable kind of column. The key is NOT NULL by itself; the
            // local file's row identifier key is reported without the constraint.
            const bool notNull = c.name == QLatin1String("ID") ? provider != 1 : c.physicalType() != 61;
            // The type goes from the physical code to the dialect's spelling and then to the
            // engine's report of it, since walk() sees only the last.
            QString type = reportedTypeName(provider, dialect->columnType(c.physicalType()));
            lines << columnLine(t.dbName, c.name, type, notNull ? QStringLiteral("1") : QStringLiteral("0"),
                                fieldText(QString::number(c.dataType), QString::number(c.kind), c.title),
                                placements ? (c.kind <= 3 ? QStringLiteral("1") : QStringLiteral("0")) : QStringLiteral("-"));
        }
    }
    lines.sort();
    return lines;
}

QStringList dumpSqlite(const QString &path, const QStringList &rowTables)
{
    QStringList out;
    const QString name = QStringLiteral("tst-dump");
    {
        // The inner block ends the life of db and its queries before removeDatabase(), which
        // requires that nothing uses the connection any more.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Read-only keeps the dump from changing the file and makes a missing file fail to open
        // instead of being created empty.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            return {QStringLiteral("cannot open ") + path};
        QSqlQuery tables(db);
        // Unlike tableNames(), this does not filter out search index tables, so they appear among
        // the columns.
        tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND (name LIKE 'KS_sys%' "
                                   "OR name LIKE 'KT_%') ORDER BY name"));
        QStringList names;
        while (tables.next())
            names << tables.value(0).toString();
        for (const QString &table : names) {
            QSqlQuery info(db);
            info.exec(QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')'));
            while (info.next()) {
                out << QStringLiteral("%1.%2 %3 notnull=%4 default=%5 pk=%6")
                           .arg(table, info.value(1).toString(), info.value(2).toString(), info.value(3).toString(),
                                info.value(4).toString(), info.value(5).toString());
            }
        }
        for (const QString &table : rowTables) {
            QSqlQuery rows(db);
            // Each table in rowTables needs an ID column; the order by it makes two dumps line up
            // row by row.
            rows.exec(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ID"));
            while (rows.next()) {
                QStringList fields;
                const QSqlRecord record = rows.record();
                for (int i = 0; i < record.count(); ++i)
                    fields << record.fieldName(i) + QLatin1Char('=') + masked(record.fieldName(i), rows.value(i));
                out << table + QStringLiteral(": ") + fields.join(QLatin1Char('|'));
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

// Values are not masked here, so this suits a before and after comparison of one database, not of
// two separate creations.
QStringList dumpOpenDatabase()
{
    QStringList out;
    for (const QString &table : tableNames({QStringLiteral("KS_sys"), QStringLiteral("KT_")})) {
        for (const PhysicalColumn &c : physicalColumns(table))
            out << QStringLiteral("%1.%2 %3 notnull=%4 default=%5").arg(table, c.name, c.type, c.notNull, c.defaultValue);
        const SqlResult rows = run(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ID"));
        for (int row = 0; row < rows.rowCount(); ++row) {
            QStringList fields;
            for (int c = 0; c < rows.columnCount(); ++c)
                fields << rows.columnNames.at(c) + QLatin1Char('=') + rows.value(c, row).toString();
            out << table + QStringLiteral(": ") + fields.join(QLatin1Char('|'));
        }
    }
    return out;
}

} // namespace SchemaWalk
