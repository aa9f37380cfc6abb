/*
 * Builds a four-table model in memory, enters its fields and two users in the program-wide caches,
 * and takes them out again on destruction. Each table is named by catalog() before add() gives it
 * fields, because add() copies the table's ID into the field. createTables() walks the same field
 * lists to make the physical tables, so the model and the database agree. The fixture owns fields
 * and options; tables and caches hold plain pointers to them, which end with the fixture.
 */
#include "RowsFixture.h"

#include "data/connection/dbConnection.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "users/UserLookup.h"

namespace {
const QStringList stampNames = {QStringLiteral("sysCreatedBy"), QStringLiteral("sysCreatedOn"),
                                QStringLiteral("sysModifiedBy"), QStringLiteral("sysModifiedOn")};
}

// m_columns keeps the ownership while the two table lists and the global field cache share the raw
// pointer. The pointer stays good as the vector grows, because only the unique_ptr moves, not the
// field.
dbColumn *RowsFixture::add(dbTable &table, int id, const QString &name, int dataType, int kind)
{
    auto column = std::make_unique<dbColumn>();
    column->ID = id;
    column->parentTable = &table;
    column->tableID = table.ID;
    column->colDBname = name;
    column->dataType = dataType;
    column->columnType = kind;
    dbColumn *raw = column.get();
    table.dbColsByID.Add(raw, QString::number(id));
    table.dbColsByName.Add(raw, name);
    allColumnsByID().Add(raw, QString::number(id));
    m_columns.push_back(std::move(column));
    return raw;
}

void RowsFixture::catalog(dbTable &table, int id, const QString &name, int tableType)
{
    table.ID = id;
    table.dbName = name;
    table.tableType = tableType;
}

RowsFixture::RowsFixture()
{
    catalog(projects, 6, QStringLiteral("KT_Projects"), 1);
    pID = add(projects, 60, QStringLiteral("ID"), 10, 3);
    pName = add(projects, 61, QStringLiteral("KC_PName"), 1);
    pPhase = add(projects, 62, QStringLiteral("KC_Phase"), 30);
    pLead = add(projects, 63, QStringLiteral("KC_Lead"), 35);
    projects.IDColumn = pID;

    catalog(tasks, 5, QStringLiteral("KT_Tasks"), 1);
    tID = add(tasks, 12, QStringLiteral("ID"), 10, 3);
    tTitle = add(tasks, 21, QStringLiteral("KC_Title"), 1);
    tStatus = add(tasks, 31, QStringLiteral("sysStatus"), 50, 1);
    tOwner = add(tasks, 32, QStringLiteral("sysOwnerID"), 35, 1);
    // The stamps take IDs 33 to 36 and alternate in type: the names at index 0 and 2 get 35, those
    // at 1 and 3 get 22.
    for (int i = 0; i < stampNames.size(); ++i)
        add(tasks, 33 + i, stampNames.at(i), i % 2 == 0 ? 35 : 22, 3);
    tState = add(tasks, 41, QStringLiteral("KC_State"), 30);
    tAgent = add(tasks, 42, QStringLiteral("KC_Agent"), 35);
    tProject = add(tasks, 43, QStringLiteral("KC_Project"), 40);
    tProjectPhase = add(tasks, 44, QStringLiteral("KC_ProjectPhase"), 16, 2);
    tProjectLead = add(tasks, 45, QStringLiteral("KC_ProjectLead"), 16, 2);
    tasks.IDColumn = tID;
    tasks.recStatusColumn = tStatus;
    tasks.recOwnerColumn = tOwner;
    tasks.optAllowActivity = true;
    tProject->xRefType = 4;
    tProject->xRefTable = &projects;
    tProject->xRefDisplayColumn = pName;
    tProjectPhase->optMathTask = 3;
    tProjectPhase->optMathDataType = 30;
    // The path holds field IDs: 43 is the relationship in tasks, 62 the phase in projects. The
    // result type 30 set above repeats the type of field 62.
    placements.bind(tProjectPhase, QStringLiteral("43/62"));
    tProjectLead->optMathTask = 3;
    tProjectLead->optMathDataType = 35;
    placements.bind(tProjectLead, QStringLiteral("43/63"));

    catalog(config, 3, QStringLiteral("KS_sysConfig"), 3);
    config.IDColumn = add(config, 70, QStringLiteral("ID"), 10, 4);
    for (int i = 0; i < stampNames.size(); ++i)
        add(config, 71 + i, stampNames.at(i), i % 2 == 0 ? 10 : 22, 4);
    add(config, 75, QStringLiteral("configUserID"), 10, 4);
    add(config, 76, QStringLiteral("configName"), 1, 4);
    add(config, 77, QStringLiteral("configValue"), 1, 4);

    catalog(options, 4, QStringLiteral("KS_sysOptionLists"), 3);
    options.IDColumn = add(options, 80, QStringLiteral("ID"), 10, 4);
    add(options, 81, QStringLiteral("parentTableID"), 10, 4);
    add(options, 82, QStringLiteral("parentColumnID"), 10, 4);
    add(options, 83, QStringLiteral("optionValue"), 1, 4);
    add(options, 84, QStringLiteral("optionNumValue"), 11, 4);
    add(options, 85, QStringLiteral("listOrder"), 10, 4);

    // The first argument is the table code, not the table's ID: options has ID 4 but is bound to
    // code 5.
    setSystemTableByCode(3, &config);
    setSystemTableByCode(5, &options);

    ann.ID = 7;
    ann.realName = QStringLiteral("Ann Archer");
    bob.ID = 8;
    bob.realName = QStringLiteral("Bob Baker");
    allUsersByID().Add(&ann, QStringLiteral("7"));
    allUsersByID().Add(&bob, QStringLiteral("8"));
}

RowsFixture::~RowsFixture()
{
    // The destructor body runs before the members are destroyed, so the IDs can still be read
    // here. Without the removal the caches would keep pointers to freed fields.
    for (const auto &column : m_columns)
        allColumnsByID().RemoveByKey(QString::number(column->ID));
    setSystemTableByCode(3, nullptr);
    setSystemTableByCode(5, nullptr);
    allUsersByID().RemoveByKey(QStringLiteral("7"));
    allUsersByID().RemoveByKey(QStringLiteral("8"));
}

dataStore *RowsFixture::addOption(dbColumn *field, int id, const QString &text, double number)
{
    auto option = std::make_unique<dataStore>();
    option->dataID = id;
    option->dataValue = text;
    option->dataNumValue = number;
    field->clOptionList.Add(option.get(), QString::number(id));
    m_options.push_back(std::move(option));
    return m_options.back().get();
}

// Stops at the first failure and leaves the tables made so far. The ID field is passed over in the
// inner loop, so it has to come with the table itself. Computed fields get a physical column too,
// typed by dbDataType().
bool RowsFixture::createTables(QString *error)
{
    sqlQuery q;
    for (dbTable *t : {&projects, &tasks, &config, &options}) {
        if (q.sqlCreateTable(t->dbName) != 1) {
            *error = q.lastStatementText();
            return false;
        }
        for (dbColumn *c : t->dbColsByID) {
            if (c->colDBname != QLatin1String("ID")
                && q.sqlCreateColumn(t->dbName, c->colDBname, c->dbDataType(), QString(), false) != 1) {
                *error = q.lastStatementText();
                return false;
            }
        }
    }
    return true;
}

// No transaction is opened here, so statements before the failing one keep their effect.
bool RowsFixture::run(const QStringList &statements, QString *error)
{
    for (const QString &sql : statements) {
        const SqlResult result = currentConnection().Execute(sql);
        if (!result.ok) {
            *error = sql + QStringLiteral(": ") + result.errorText;
            return false;
        }
    }
    return true;
}
