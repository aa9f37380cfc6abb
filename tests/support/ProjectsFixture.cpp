#include "ProjectsFixture.h"

#include "TestConnection.h"

#include <QCoreApplication>
#include <QTest>

#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "templates/SchemaCreator.h"
#include "users/UserLookup.h"

namespace {

enum { codeColumns = 2, codeOptionLists = 5, codeDesignObjects = 16 };

struct BuiltIn {
    const char *name;
    const char *local;
    int dataType;
    int kind;
};
constexpr BuiltIn builtIns[] = {
    {"ID", "ID", 10, 3},
    {"sysCreatedBy", "Created By", 35, 3},
    {"sysCreatedOn", "Created On", 22, 3},
    {"sysModifiedBy", "Modified By", 35, 3},
    {"sysModifiedOn", "Modified On", 22, 3},
    {"sysStatus", "Record Status", 50, 1},
    {"sysOwnerID", "Record Owner", 35, 1},
};

} // namespace

ProjectsFixture::ProjectsFixture()
{
    ann.ID = 7;
    ann.realName = QStringLiteral("Ann Archer");
    bob.ID = 8;
    bob.realName = QStringLiteral("Bob Baker");
    allUsersByID().Add(&ann, QStringLiteral("7"));
    allUsersByID().Add(&bob, QStringLiteral("8"));
}

ProjectsFixture::~ProjectsFixture()
{
    if (allUsersByID().value(QStringLiteral("7")) == &ann)
        allUsersByID().RemoveByKey(QStringLiteral("7"));
    if (allUsersByID().value(QStringLiteral("8")) == &bob)
        allUsersByID().RemoveByKey(QStringLiteral("8"));
}

bool ProjectsFixture::fail(const QString &what)
{
    if (m_error)
        *m_error = what;
    return false;
}

bool ProjectsFixture::run(const QStringList &statements, QString *error)
{
    for (const QString &sql : statements) {
        const SqlResult result = currentConnection().Execute(sql);
        if (!result.ok) {
            if (error)
                *error = sql + QStringLiteral(": ") + result.errorText;
            return false;
        }
    }
    return true;
}

QString ProjectsFixture::value(const QString &sql)
{
    const SqlResult result = currentConnection().Execute(sql);
    if (!result.ok || result.rowCount() == 0 || result.columnCount() == 0)
        return QString();
    return result.value(0, 0).toString();
}

dbTable *ProjectsFixture::catalog(const QString &tableDBName) const
{
    return allTablesByID().value(QString::number(m_catalogIDs.value(tableDBName)));
}

dbColumn *ProjectsFixture::field(const QString &tableDBName, const QString &colDBName) const
{
    return allColumnsByID().value(QString::number(m_fieldIDs.value(tableDBName + QLatin1Char('.') + colDBName)));
}

bool ProjectsFixture::updateRow(int tableCode, int id, const QList<std::pair<QString, QVariant>> &values)
{
    dbTable *table = systemTableByCode(tableCode);
    if (!table)
        return fail(QStringLiteral("system table %1 is not bound").arg(tableCode));
    sqlQuery q;
    for (const auto &value : values)
        q.insertUpdateSetColumnValByName(value.first, value.second, table);
    if (q.sqlUpdateSingleRowByID(table, id) != 1)
        return fail(q.lastStatementText());
    return true;
}

bool ProjectsFixture::addCatalog(const QString &local, const QString &plural, const QString &dbName)
{
    sqlQuery q;
    if (q.directInsertIntoSysTables(local, plural, dbName, 1, 0, true) != 1)
        return fail(QStringLiteral("catalog row ") + dbName);
    m_catalogIDs.insert(dbName, q.lastInsertedID());
    for (const BuiltIn &b : builtIns) {
        if (!addField(dbName, QString::fromLatin1(b.local), QString::fromLatin1(b.name), b.dataType, b.kind))
            return false;
    }
    return true;
}

bool ProjectsFixture::addField(const QString &tableName, const QString &local, const QString &colDBName, int dataType,
                              int columnType)
{
    sqlQuery q;
    const QString defaultValue = colDBName == QLatin1String("sysStatus") ? QStringLiteral("1") : QString();
    if (q.directInsertIntoSysColumns(local, colDBName, m_catalogIDs.value(tableName), dataType, columnType, defaultValue) != 1)
        return fail(QStringLiteral("field row ") + colDBName);
    m_fieldIDs.insert(tableName + QLatin1Char('.') + colDBName, q.lastInsertedID());
    if (colDBName != QLatin1String("ID") && dataType != 40)
        m_physical[tableName].append({colDBName, dataType});
    return true;
}

bool ProjectsFixture::relate(const QString &from, int kind, const QString &toTable, const QString &partner,
                            const QString &display)
{
    const int id = m_fieldIDs.value(from);
    QList<std::pair<QString, QVariant>> values = {{QStringLiteral("xRefType"), kind},
                                                  {QStringLiteral("xTableID"), m_catalogIDs.value(toTable)},
                                                  {QStringLiteral("xCounterColumnID"), m_fieldIDs.value(partner)}};
    if (!display.isEmpty())
        values.append({QStringLiteral("xDisplayColumnID"), m_fieldIDs.value(display)});
    if (kind == 4)
        m_physical[from.section(QLatin1Char('.'), 0, 0)].append({from.section(QLatin1Char('.'), 1), 10});
    return updateRow(codeColumns, id, values);
}

bool ProjectsFixture::computed(const QString &tableName, const QString &local, const QString &colDBName, int task,
                              int resultType, const QStringList &path)
{
    if (!addField(tableName, local, colDBName, 16, 2))
        return false;
    const int id = m_fieldIDs.value(tableName + QLatin1Char('.') + colDBName);
    dbColumn options;
    options.dataType = 16;
    options.optMathTask = task;
    options.optMathDataType = resultType;
    m_physical[tableName].last().second = options.dbDataType();
    if (!updateRow(codeColumns, id, {{QStringLiteral("optionSet"), options.BuildOptionSet()}}))
        return false;
    // The formula lives in the field's placement: a data path of field identifiers, or an
    // expression for tasks 0 to 2.
    QString formula;
    if (task <= 2) {
        formula = path.join(QString());
    } else {
        QStringList ids;
        for (const QString &step : path)
            ids << QString::number(m_fieldIDs.value(step));
        formula = ids.join(QLatin1Char('/'));
    }
    dbTable *placements = systemTableByCode(codeDesignObjects);
    sqlQuery q;
    q.insertUpdateSetColumnValByName(QStringLiteral("mathFormula"), formula, placements);
    q.setWhereConditionByName(placements, QStringLiteral("desObjectID"), 1, id, 1);
    q.setWhereConditionByName(placements, QStringLiteral("desObjectType"), 1, 2, 1);
    if (q.sqlUpdate(placements) != 1)
        return fail(q.lastStatementText());
    return true;
}

bool ProjectsFixture::option(const QString &field, int order, const QString &text, double number)
{
    dbTable *lists = systemTableByCode(codeOptionLists);
    const int fieldID = m_fieldIDs.value(field);
    sqlQuery q;
    q.insertUpdateSetColumnValByName(QStringLiteral("parentTableID"), m_catalogIDs.value(field.section(QLatin1Char('.'), 0, 0)), lists);
    q.insertUpdateSetColumnValByName(QStringLiteral("parentColumnID"), fieldID, lists);
    q.insertUpdateSetColumnValByName(QStringLiteral("optionValue"), text, lists);
    q.insertUpdateSetColumnValByName(QStringLiteral("optionNumValue"), number, lists);
    q.insertUpdateSetColumnValByName(QStringLiteral("listOrder"), order, lists);
    if (q.sqlInsert(lists) != 1)
        return fail(q.lastStatementText());
    m_optionIDs.insert(field + QLatin1Char('/') + text, q.lastInsertedID());
    return true;
}

bool ProjectsFixture::createPhysicalTables()
{
    sqlQuery q;
    for (auto it = m_physical.cbegin(); it != m_physical.cend(); ++it) {
        if (q.sqlCreateTable(it.key()) != 1)
            return fail(q.lastStatementText());
        for (const auto &column : it.value()) {
            if (q.sqlCreateColumn(it.key(), column.first, column.second, QString(), false) != 1)
                return fail(q.lastStatementText());
        }
    }
    return true;
}

void ProjectsFixture::engineRows()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgres") << QStringLiteral("postgres");
}

bool ProjectsFixture::build(const QString &engine, const QString &dataRoot)
{
    QString error;
    if (build(engine, dataRoot, &error))
        return true;
    qWarning("%s", qPrintable(error));
    return false;
}

bool ProjectsFixture::build(const QString &engine, const QString &dataRoot, QString *error)
{
    m_error = error;
    // One server database per test program, made anew for each build; a new file each time.
    static int built = 0;
    const QString name = engine == QLatin1String("postgres")
                             ? QStringLiteral("qv_projects_") + QCoreApplication::applicationName().toLower()
                             : QStringLiteral("projects%1").arg(++built);
    if (!TestConnection::openNew(engine, dataRoot, name))
        return fail(QStringLiteral("cannot open a new ") + engine + QStringLiteral(" database"));
    SchemaCreator creator;
    if (creator.CreateEmptyDatabase(QStringLiteral("fixture-secret")) != 1)
        return fail(creator.lastError());

    // One transaction: a file database then writes to disk once.
    TransactionScope transaction;
    const QString P = QStringLiteral("KT_Projects"), T = QStringLiteral("KT_Tasks"), G = QStringLiteral("KT_Tags");
    const auto f = [](const QString &table, const char *column) { return table + QLatin1Char('.') + QLatin1String(column); };
    bool ok = addCatalog(QStringLiteral("Project"), QStringLiteral("Projects"), P)
              && addCatalog(QStringLiteral("Task"), QStringLiteral("Tasks"), T)
              && addCatalog(QStringLiteral("Tag"), QStringLiteral("Tags"), G)
              && addField(P, QStringLiteral("Name"), QStringLiteral("KC_Name"), 1)
              && addField(P, QStringLiteral("Budget"), QStringLiteral("KC_Budget"), 11)
              && addField(P, QStringLiteral("Phase"), QStringLiteral("KC_Phase"), 30)
              && addField(P, QStringLiteral("Lead"), QStringLiteral("KC_Lead"), 35)
              && addField(P, QStringLiteral("Tasks"), QStringLiteral("KC_Tasks"), 40)
              && addField(P, QStringLiteral("Tags"), QStringLiteral("KC_Tags"), 40)
              && addField(T, QStringLiteral("Title"), QStringLiteral("KC_Title"), 1)
              && addField(T, QStringLiteral("Hours"), QStringLiteral("KC_Hours"), 11)
              && addField(T, QStringLiteral("Qty"), QStringLiteral("KC_Qty"), 10)
              && addField(T, QStringLiteral("Due"), QStringLiteral("KC_Due"), 20)
              && addField(T, QStringLiteral("State"), QStringLiteral("KC_State"), 30)
              && addField(T, QStringLiteral("Agent"), QStringLiteral("KC_Agent"), 35)
              && addField(T, QStringLiteral("Project"), QStringLiteral("KC_Project"), 40)
              && addField(G, QStringLiteral("Label"), QStringLiteral("KC_Label"), 1)
              && addField(G, QStringLiteral("Projects"), QStringLiteral("KC_Projects"), 40)
              && relate(f(P, "KC_Tasks"), 3, T, f(T, "KC_Project"), f(T, "KC_Title"))
              && relate(f(T, "KC_Project"), 4, P, f(P, "KC_Tasks"), f(P, "KC_Name"))
              && relate(f(P, "KC_Tags"), 5, G, f(G, "KC_Projects"), f(G, "KC_Label"))
              && relate(f(G, "KC_Projects"), 5, P, f(P, "KC_Tags"), f(P, "KC_Name"))
              && computed(P, QStringLiteral("Task Count"), QStringLiteral("KC_TaskCount"), 4, 11, {f(P, "KC_Tasks")})
              && computed(P, QStringLiteral("Hours Sum"), QStringLiteral("KC_HoursSum"), 5, 11,
                          {f(P, "KC_Tasks"), f(T, "KC_Hours")})
              && computed(P, QStringLiteral("Hours Avg"), QStringLiteral("KC_HoursAvg"), 6, 11,
                          {f(P, "KC_Tasks"), f(T, "KC_Hours")})
              && computed(P, QStringLiteral("First Task"), QStringLiteral("KC_FirstTask"), 7, 1,
                          {f(P, "KC_Tasks"), f(T, "KC_Title"), f(T, "KC_Due")})
              && computed(P, QStringLiteral("Last Task"), QStringLiteral("KC_LastTask"), 8, 1,
                          {f(P, "KC_Tasks"), f(T, "KC_Title"), f(T, "KC_Due")})
              && computed(P, QStringLiteral("Last State"), QStringLiteral("KC_LastState"), 8, 30,
                          {f(P, "KC_Tasks"), f(T, "KC_State"), f(T, "KC_Due")})
              && computed(P, QStringLiteral("Last Agent"), QStringLiteral("KC_LastAgent"), 8, 35,
                          {f(P, "KC_Tasks"), f(T, "KC_Agent"), f(T, "KC_Due")})
              && computed(P, QStringLiteral("Double Budget"), QStringLiteral("KC_DoubleBudget"), 0, 11,
                          {QStringLiteral("nField(\"Budget\") * 2")})
              && computed(T, QStringLiteral("Project Name"), QStringLiteral("KC_ProjectName"), 3, 1,
                          {f(T, "KC_Project"), f(P, "KC_Name")})
              && computed(T, QStringLiteral("Project Phase"), QStringLiteral("KC_ProjectPhase"), 3, 30,
                          {f(T, "KC_Project"), f(P, "KC_Phase")})
              && computed(T, QStringLiteral("Project Lead"), QStringLiteral("KC_ProjectLead"), 3, 35,
                          {f(T, "KC_Project"), f(P, "KC_Lead")})
              && option(f(P, "KC_Phase"), 1, QStringLiteral("Design"), 1)
              && option(f(P, "KC_Phase"), 2, QStringLiteral("Build"), 2)
              && option(f(T, "KC_State"), 1, QStringLiteral("Open"), 0)
              && option(f(T, "KC_State"), 2, QStringLiteral("Done"), 1)
              && createPhysicalTables();
    if (!ok)
        return false;

    const auto opt = [this](const QString &key) { return QString::number(m_optionIDs.value(key)); };
    const QString design = opt(f(P, "KC_Phase") + QStringLiteral("/Design"));
    const QString build = opt(f(P, "KC_Phase") + QStringLiteral("/Build"));
    const QString open = opt(f(T, "KC_State") + QStringLiteral("/Open"));
    const QString done = opt(f(T, "KC_State") + QStringLiteral("/Done"));
    const QString tagsID = QString::number(m_fieldIDs.value(f(P, "KC_Tags")));
    const QStringList records = {
        QStringLiteral("INSERT INTO KT_Projects (KC_Name, KC_Budget, KC_Phase, KC_Lead, sysStatus) VALUES "
                       "('Apollo', 100, %1, 7, 1)").arg(design),
        QStringLiteral("INSERT INTO KT_Projects (KC_Name, KC_Budget, KC_Phase, KC_Lead, sysStatus) VALUES "
                       "('Borealis', 50, %1, 8, 1)").arg(build),
        QStringLiteral("INSERT INTO KT_Projects (KC_Name, KC_Budget, KC_Phase, KC_Lead, sysStatus) VALUES "
                       "('Cosmos', 0, 0, 0, 1)"),
        QStringLiteral("INSERT INTO KT_Tasks (KC_Title, KC_Hours, KC_Qty, KC_Due, KC_State, KC_Agent, KC_Project, "
                       "sysStatus) VALUES ('write', 10, 3, 20240103, %1, 7, 1, 1)").arg(open),
        QStringLiteral("INSERT INTO KT_Tasks (KC_Title, KC_Hours, KC_Qty, KC_Due, KC_State, KC_Agent, KC_Project, "
                       "sysStatus) VALUES ('test', 20, 4, 20240105, %1, 99, 1, 1)").arg(done),
        QStringLiteral("INSERT INTO KT_Tasks (KC_Title, KC_Hours, KC_Qty, KC_Due, KC_State, KC_Agent, KC_Project, "
                       "sysStatus) VALUES ('ship', 0, 0, 20240104, 0, 0, 1, 1)"),
        QStringLiteral("INSERT INTO KT_Tasks (KC_Title, KC_Hours, KC_Qty, KC_Due, KC_State, KC_Agent, KC_Project, "
                       "sysStatus) VALUES ('plan', 5, 1, 20240110, 0, 8, 2, 1)"),
        QStringLiteral("INSERT INTO KT_Tags (KC_Label, sysStatus) VALUES ('red', 1)"),
        QStringLiteral("INSERT INTO KT_Tags (KC_Label, sysStatus) VALUES ('blue', 1)"),
        // The two users are stored too, so that a reload of the users finds them.
        QStringLiteral("INSERT INTO KS_sysUsers (ID, loginName, realName, isActive, userGroupMemberships, "
                       "onlineStatus) VALUES (7, 'ann', 'Ann Archer', 1, '', 0)"),
        QStringLiteral("INSERT INTO KS_sysUsers (ID, loginName, realName, isActive, userGroupMemberships, "
                       "onlineStatus) VALUES (8, 'bob', 'Bob Baker', 1, '', 0)"),
    };
    // Links of the many-to-many pair under the field of the lower identifier, its catalog's
    // record first.
    const bool projectsFirst = m_fieldIDs.value(f(P, "KC_Tags")) < m_fieldIDs.value(f(G, "KC_Projects"));
    const QString linkColumn = projectsFirst ? tagsID : QString::number(m_fieldIDs.value(f(G, "KC_Projects")));
    QStringList links;
    for (const auto &link : QList<std::pair<int, int>>{{1, 1}, {2, 1}, {1, 2}}) {
        const int first = projectsFirst ? link.first : link.second;
        const int second = projectsFirst ? link.second : link.first;
        links << QStringLiteral("INSERT INTO KS_sysNtoN (xNtoNColumnID, primaryTableRowID, secondaryTableRowID) "
                                "VALUES (%1, %2, %3)").arg(linkColumn).arg(first).arg(second);
    }
    if (!run(records + links, error))
        return false;
    if (transaction.commit() != 1)
        return fail(QStringLiteral("the fixture could not be committed"));

    dbDatabase &db = currentDatabase();
    if (db.ReloadTableStructures() != 1)
        return fail(QStringLiteral("the structure load failed"));
    db.ReloadOptionLists();
    db.ReloadDesignObjects();
    return true;
}
