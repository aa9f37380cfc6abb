/*
 * Builds a local database to serve as the source of a copy, and reads databases back in a form
 * that can be compared. Catalogs and fields are first written as rows of the system tables
 * together with their real tables, then linked by their identifiers, and only after a reload of
 * the model are records inserted through it. The identifiers met on the way are kept in maps
 * shared by the helpers, so the catalogs must exist before they are related. The two functions
 * that add faulty data build on the database left open by makeSource.
 */
#include "MigrationFixture.h"

#include "TestConnection.h"

#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "data/model/dbRecord.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "templates/SchemaCreator.h"

#include <QHash>

namespace MigrationFixture {

namespace {

// One field of a fixture catalog: its kind, data type, the storage type of its column (0: no
// column of its own, a list of related records) and its default.
struct FieldDef {
    const char *name;
    int kind;
    int dataType;
    int storage;
    const char *defaultValue = "";
};

// ID has storage 0 like the lists of related records, so addCatalog writes its field row but asks
// for no column. Both user catalogs begin with these fields.
const QList<FieldDef> builtInFields = {{"ID", 3, 10, 0},           {"sysCreatedBy", 3, 35, 35},
                                       {"sysCreatedOn", 3, 22, 22}, {"sysModifiedBy", 3, 35, 35},
                                       {"sysModifiedOn", 3, 22, 22}, {"sysStatus", 1, 50, 50, "1"},
                                       {"sysOwnerID", 1, 35, 35}};

// KC_Label and KC_Total share kind 2 and data type 16 and differ only in storage: 1 as in KC_Name,
// 11 as in KC_Amount.
const QList<FieldDef> projectFields = {
    {"KC_Name", 0, 1, 1},     {"KC_Notes", 0, 2, 2},     {"KC_Count", 0, 10, 10, "5"}, {"KC_Amount", 0, 11, 11},
    {"KC_Due", 0, 20, 20},    {"KC_At", 0, 21, 21},      {"KC_Stamp", 0, 22, 22},      {"KC_Done", 0, 25, 25},
    {"KC_Stage", 0, 30, 30},  {"KC_Lead", 0, 35, 35},    {"KC_File", 0, 60, 60},       {"KC_Blob", 0, 61, 61},
    {"KC_Label", 2, 16, 1},   {"KC_Total", 2, 16, 11},   {"KC_Tasks", 0, 40, 0},       {"KC_Tags", 0, 40, 0}};

const QList<FieldDef> taskFields = {{"KC_Title", 0, 1, 1}, {"KC_Project", 0, 40, 40}, {"KC_Projects", 0, 40, 0}};

// Filled by addCatalog and emptied by makeSource. Keys are case-sensitive, such as
// "KT_Tasks.KC_Title", and a key that is not there reads as 0.
QHash<QString, int> fieldIDs;   // "table.field" -> identifier
QHash<QString, int> tableIDs;
FileRows files;

// Counts only a status of 1 as success; otherwise the warning carries the statement and the last
// error text.
bool run(const QString &statement)
{
    sqlQuery q;
    if (q.directExecute(statement) == 1)
        return true;
    qWarning("%s: %s", qPrintable(statement), qPrintable(lastErrorText()));
    return false;
}

// The catalog row, its field rows and its table with a column for each field that stores one.
bool addCatalog(const QString &name, const QString &dbName, const QList<FieldDef> &fields)
{
    sqlQuery q;
    if (q.directInsertIntoSysTables(name, name + QLatin1Char('s'), dbName, 1, 0, true) != 1)
        return false;
    // Every field row below refers to its catalog by this number, and relate looks it up later
    // through tableIDs.
    const int tableID = q.lastInsertedID();
    tableIDs.insert(dbName, tableID);
    if (q.sqlCreateTable(dbName) != 1)
        return false;
    for (const FieldDef &field : fields) {
        const QString column = QString::fromLatin1(field.name);
        sqlQuery row;
        // The label is the column name without its first three characters: KC_Name gives "Name",
        // sysStatus gives "Status", and ID, being shorter than three, gives an empty label.
        if (row.directInsertIntoSysColumns(column.mid(3), column, tableID, field.dataType, field.kind,
                                           QString::fromLatin1(field.defaultValue))
            != 1)
            return false;
        fieldIDs.insert(dbName + QLatin1Char('.') + column, row.lastInsertedID());
        // The field row exists either way; only a storage type other than 0 also creates a column
        // in the catalog's table.
        if (field.storage != 0
            && row.sqlCreateColumn(dbName, column, field.storage, QString::fromLatin1(field.defaultValue), false) != 1)
            return false;
    }
    return true;
}

int fieldID(const char *qualified)
{
    return fieldIDs.value(QString::fromLatin1(qualified));
}

// Turns an existing field row into a reference by writing four numbers into it. All names are
// resolved through the two maps, so both catalogs must have been added before. A null display name
// is stored as 0.
bool relate(const char *field, int kind, const char *partnerTable, const char *display, const char *counter)
{
    return run(QStringLiteral("UPDATE KS_sysColumns SET xRefType=%1, xTableID=%2, xDisplayColumnID=%3, "
                              "xCounterColumnID=%4 WHERE ID=%5")
                   .arg(kind)
                   .arg(tableIDs.value(QString::fromLatin1(partnerTable)))
                   .arg(display ? fieldID(display) : 0)
                   .arg(fieldID(counter))
                   .arg(fieldID(field)));
}

// Looks in the loaded model, not in the file, so a catalog added by addCatalog is found only after
// ReloadTableStructures.
dbTable *table(const QString &dbName)
{
    return currentDatabase().GetTableObjectFromDBName(dbName, 0);
}

// Returns the new row's identifier, or 0 after a warning, which is why callers test the result
// with "!".
int insertRow(const QString &dbName, const QList<QPair<QString, QVariant>> &values)
{
    dbTable *target = table(dbName);
    sqlQuery q;
    for (const auto &value : values)
        q.insertUpdateSetColumnValByName(value.first, value.second, target);
    if (q.sqlInsert(target) != 1) {
        qWarning("Insert into %s failed: %s", qPrintable(dbName), qPrintable(lastErrorText()));
        return 0;
    }
    return q.lastInsertedID();
}

QString name(const char *text)
{
    return QString::fromLatin1(text);
}

} // namespace

QByteArray originalBytes()
{
    // The length is given because the literal holds a zero byte that would otherwise end it. The
    // 30 bytes are 29 written ones and the literal's closing zero; repeated 40 times they make
    // 1200.
    QByteArray bytes("%PDF-1.4 original\0\x01\xff\xfe content", 30);
    return bytes.repeated(40);
}

QByteArray previewBytes()
{
    // The 16 bytes include the zero in the middle and leave out the literal's closing one.
    return QByteArray("\x89PNG\r\n\x1a\n\0preview", 16);
}

FileRows fileRows()
{
    return files;
}

bool makeSource(const QString &dataRoot, const QString &fileName)
{
    // Identifiers of an earlier source would point at the wrong rows in this new file.
    fieldIDs.clear();
    tableIDs.clear();
    if (!TestConnection::openNewLocal(dataRoot, fileName))
        return false;
    SchemaCreator creator;
    if (creator.CreateEmptyDatabase(QString()) != 1) {
        qWarning("%s", qPrintable(creator.lastError()));
        return false;
    }
    if (!addCatalog(QStringLiteral("Project"), QStringLiteral("KT_Projects"), builtInFields + projectFields)
        || !addCatalog(QStringLiteral("Task"), QStringLiteral("KT_Tasks"), builtInFields + taskFields))
        return false;
    // Tasks of a project: kind 3 on the project, kind 4 on the task; tags: kind 5 on both sides.
    const QString textResult = QString(34, QLatin1Char('0')) + QStringLiteral("01") + QString(4, QLatin1Char('0'));
    // The relations need the identifiers of both catalogs, hence their place after the two
    // addCatalog calls. The last statement gives KC_Label a 40-character option set: 34 zeros,
    // "01" and four zeros.
    if (!relate("KT_Projects.KC_Tasks", 3, "KT_Tasks", "KT_Tasks.KC_Title", "KT_Tasks.KC_Project")
        || !relate("KT_Tasks.KC_Project", 4, "KT_Projects", "KT_Projects.KC_Name", "KT_Projects.KC_Tasks")
        || !relate("KT_Projects.KC_Tags", 5, "KT_Tasks", "KT_Tasks.KC_Title", "KT_Tasks.KC_Projects")
        || !relate("KT_Tasks.KC_Projects", 5, "KT_Projects", "KT_Projects.KC_Name", "KT_Projects.KC_Tags")
        || !run(QStringLiteral("UPDATE KS_sysColumns SET optionSet='%1' WHERE ID=%2")
                    .arg(textResult)
                    .arg(fieldID("KT_Projects.KC_Label"))))
        return false;
    // The relations and the option set were written by plain UPDATE statements, so the model is
    // read again before any record goes through it.
    if (currentDatabase().ReloadTableStructures() != 1)
        return false;

    const QString projects = QStringLiteral("KT_Projects");
    const int first = insertRow(
        projects, {{name("KC_Name"), QStringLiteral("O'Brien's \"plan\"")},
                   {name("KC_Notes"), QStringLiteral("C:\\temp\\new\\ and \\' a backslash before a quote")},
                   {name("KC_Count"), 42},
                   {name("KC_Amount"), QStringLiteral("1234.5")},
                   {name("KC_Due"), QStringLiteral("20240131")},
                   {name("KC_At"), QStringLiteral("930")},
                   {name("KC_Stamp"), QStringLiteral("20240131093015")},
                   {name("KC_Done"), 1},
                   {name("KC_Stage"), 2},
                   {name("KC_Lead"), 1},
                   {name("KC_File"), 7},
                   {name("KC_Blob"), QByteArray("blob\0bytes", 10)},
                   {name("KC_Label"), QStringLiteral("Z\u00fcrich \u2013 \u6771\u4eac 'q'")},
                   {name("KC_Total"), QStringLiteral("3.25")},
                   {name("sysStatus"), 2},
                   {name("sysOwnerID"), 1}});
    const int empty = insertRow(projects, {{name("KC_Name"), QString()}});
    // Inserted between two rows that stay, so that deleting it leaves the gap inside the run of
    // identifiers and not at its end.
    const int gone = insertRow(projects, {{name("KC_Name"), QStringLiteral("deleted")}});
    const int last = insertRow(projects, {{name("KC_Name"), QStringLiteral("\u00c6r\u00f8sk\u00f8bing \u00ff")},
                                          {name("KC_Notes"), QStringLiteral("line one\r\nline two\ttab")},
                                          {name("KC_Count"), -7},
                                          {name("KC_Amount"), QStringLiteral("-0.125")},
                                          {name("KC_Total"), QStringLiteral("-1E-05")}});
    if (!first || !empty || !gone || !last)
        return false;
    sqlQuery remove;
    if (remove.sqlDeleteSingleRowByID(table(projects), gone) != 1)
        return false;

    const QString tasks = QStringLiteral("KT_Tasks");
    // KC_Project holds the identifier of the project row, so the projects have to be inserted
    // first.
    const int task1 = insertRow(tasks, {{name("KC_Title"), QStringLiteral("draft 'one'")}, {name("KC_Project"), first}});
    const int task2 = insertRow(tasks, {{name("KC_Title"), QStringLiteral("review \\ two")}, {name("KC_Project"), last}});
    if (!task1 || !task2)
        return false;
    const QString links = systemTableByCode(9)->dbName;
    // Gives one task two projects and one project two tasks: task1 belongs to first and last,
    // task2 to last only. The link names the column on the task's side, so the task is the primary
    // row and the project the secondary one.
    for (const auto &[project, task] : {std::pair{first, task1}, std::pair{last, task1}, std::pair{last, task2}}) {
        if (!insertRow(links, {{name("xNtoNColumnID"), fieldID("KT_Tasks.KC_Projects")},
                               {name("primaryTableRowID"), task},
                               {name("secondaryTableRowID"), project}}))
            return false;
    }

    const QString stored = systemTableByCode(14)->dbName;
    // The three rows differ in store mode and contents: mode 3 with original and preview, mode 2
    // with the original only, mode 1 with just a path.
    files.withPreview = insertRow(stored, {{name("fOrigFileName"), QStringLiteral("report.pdf")},
                                           {name("fStoreMode"), 3},
                                           {name("fBinOriginal"), originalBytes()},
                                           {name("fBinPreview"), previewBytes()}});
    files.withoutPreview = insertRow(stored, {{name("fOrigFileName"), QStringLiteral("notes.txt")},
                                              {name("fStoreMode"), 2},
                                              {name("fBinOriginal"), QByteArray("plain text\n")}});
    files.link = insertRow(stored, {{name("fOrigFileName"), QStringLiteral("/home/someone/linked.doc")},
                                    {name("fStoreMode"), 1}});
    return files.withPreview && files.withoutPreview && files.link;
}

bool addBrokenCatalog()
{
    // Storage 0 keeps addCatalog from creating columns for a data type that has none; the field
    // rows alone then announce KC_Bad1 and KC_Bad2 to the model.
    const QList<FieldDef> fields = {{"ID", 3, 10, 0}, {"KC_Bad1", 0, 99, 0}, {"KC_Bad2", 0, 99, 0}};
    return addCatalog(QStringLiteral("Broken"), QStringLiteral("KT_Broken"), fields)
           && currentDatabase().ReloadTableStructures() == 1;
}

int addOversizedNumber()
{
    const int id = insertRow(QStringLiteral("KT_Projects"), {{name("KC_Name"), QStringLiteral("too large")}});
    // SQLite keeps integers of up to 64 bits, so a plain UPDATE can store 99999999999, far above
    // the 32-bit limit of 2147483647.
    if (!id || !run(QStringLiteral("UPDATE KT_Projects SET KC_Count=99999999999 WHERE ID=%1").arg(id)))
        return 0;
    return id;
}

TableRows readAllRows()
{
    TableRows rows;
    for (dbTable *t : allTablesByID()) {
        sqlQuery q;
        q.AddAllSelectableColumns(t);
        if (q.sqlSelect(t) != 1) {
            qWarning("Cannot read %s: %s", qPrintable(t->dbName), qPrintable(lastErrorText()));
            // A table that cannot be read gets no entry at all, whereas an empty table gets an
            // entry without rows, because the entry is made only after the select succeeded.
            continue;
        }
        QMap<int, QMap<QString, QString>> &tableRows = rows[t->dbName.toLower()];
        while (std::unique_ptr<dbRecord> record = q.sqlGetNextRow()) {
            QMap<QString, QString> values;
            const KeyedCollection<QVariant> &byName = record->columnValuesByName;
            // Names are put in lower case so that two databases compare equal whatever case they
            // report. A null value turns into an empty text here.
            for (int i = 0; i < byName.Count(); ++i)
                values.insert(byName.keyAt(i).toLower(), byName.at(i).toString());
            tableRows.insert(record->ID, values);
        }
    }
    return rows;
}

QStringList modelOutline()
{
    QStringList lines;
    for (const dbTable *t : allTablesByID())
        lines << QStringLiteral("%1:%2:%3").arg(t->dbName).arg(t->ID).arg(t->tableType);
    // A field without a parent table is listed with an empty table name instead of being left out.
    for (const dbColumn *c : allColumnsByID())
        lines << QStringLiteral("%1.%2:%3:%4:%5:%6")
                     .arg(c->parentTable ? c->parentTable->dbName : QString(), c->colDBname)
                     .arg(c->ID)
                     .arg(c->dataType)
                     .arg(c->columnType)
                     .arg(c->displayType);
    return lines;
}

} // namespace MigrationFixture
