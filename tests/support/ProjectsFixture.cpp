/*
 * Builds a small database of projects, tasks and tags, with relations, computed fields, options
 * and records, on SQLite or PostgreSQL. build() opens an empty database, has the CatalogBuilder
 * describe and create the tables, inserts the records and links in the same transaction, commits,
 * and then reloads the model and grants the rights. The order matters: the inserts need option and
 * field identifiers that the builder hands out, and catalog() and field() search the reloaded
 * model. Two users are in the global user list for as long as the fixture lives.
 */
#include "ProjectsFixture.h"

#include "EmptyDatabase.h"

#include <QCoreApplication>
#include <QTest>

#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/UserLookup.h"

// The list receives the addresses of the fixture's own members, keyed by ID as text, so the
// destructor has to take them out before they go.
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
    // A reload of the users may have put another object under the same key. Only an entry that
    // still points to this fixture's user is removed.
    if (allUsersByID().value(QStringLiteral("7")) == &ann)
        allUsersByID().RemoveByKey(QStringLiteral("7"));
    if (allUsersByID().value(QStringLiteral("8")) == &bob)
        allUsersByID().RemoveByKey(QStringLiteral("8"));
}

// Returns false so that a caller can report and leave in one statement. A null error pointer is
// allowed and simply drops the text.
bool ProjectsFixture::fail(const QString &what)
{
    if (m_error)
        *m_error = what;
    return false;
}

bool ProjectsFixture::run(const QStringList &statements, QString *error)
{
    return CatalogBuilder::run(statements, error);
}

QString ProjectsFixture::value(const QString &sql)
{
    return CatalogBuilder::value(sql);
}

// Goes from the database name to the builder's identifier and from there to the model's object, so
// it is of use only after build().
dbTable *ProjectsFixture::catalog(const QString &tableDBName) const
{
    return allTablesByID().value(QString::number(m_builder.catalogID(tableDBName)));
}

dbColumn *ProjectsFixture::field(const QString &tableDBName, const QString &colDBName) const
{
    return allColumnsByID().value(QString::number(m_builder.fieldID(tableDBName + QLatin1Char('.') + colDBName)));
}

// Meant to be called from a test's data function: it adds one row per engine, and the value in the
// "engine" column is what build() expects.
void ProjectsFixture::engineRows()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgres") << QStringLiteral("postgres");
}

// For tests that only need to know whether it worked; the reason for a failure goes to the log as
// a warning.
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
    // Kept for fail(). The builder is replaced as well, so a second build does not start with the
    // identifiers of the first.
    m_error = error;
    m_builder = CatalogBuilder(error);
    CatalogBuilder &b = m_builder;
    // One server database per test program, made anew for each build from a template made once;
    // a new file each time.
    const QString name = engine == QLatin1String("postgres")
                             ? QStringLiteral("qv_projects_") + QCoreApplication::applicationName().toLower()
                             : QStringLiteral("projects");
    if (!EmptyDatabase::open(engine, dataRoot, name, QStringLiteral("fixture-secret")))
        return fail(QStringLiteral("cannot open a new ") + engine + QStringLiteral(" database"));

    // One transaction: a file database then writes to disk once.
    TransactionScope transaction;
    const QString P = QStringLiteral("KT_Projects"), T = QStringLiteral("KT_Tasks"), G = QStringLiteral("KT_Tags");
    // Joins table and column into the key the builder uses for a field, such as
    // "KT_Tasks.KC_Hours".
    const auto f = [](const QString &table, const char *column) { return table + QLatin1Char('.') + QLatin1String(column); };
    // The chain stops at the first step that fails. Catalogs come before their fields, and fields
    // before the relations, computed fields and options that name them by key. A relation is
    // declared from both of its ends, each naming the other's field. The physical tables are
    // created last, when the whole description is known, so a new field belongs before that call.
    bool ok = b.addCatalog(QStringLiteral("Project"), QStringLiteral("Projects"), P)
              && b.addCatalog(QStringLiteral("Task"), QStringLiteral("Tasks"), T)
              && b.addCatalog(QStringLiteral("Tag"), QStringLiteral("Tags"), G)
              && b.addField(P, QStringLiteral("Name"), QStringLiteral("KC_Name"), 1)
              && b.addField(P, QStringLiteral("Budget"), QStringLiteral("KC_Budget"), 11)
              && b.addField(P, QStringLiteral("Phase"), QStringLiteral("KC_Phase"), 30)
              && b.addField(P, QStringLiteral("Lead"), QStringLiteral("KC_Lead"), 35)
              && b.addField(P, QStringLiteral("Tasks"), QStringLiteral("KC_Tasks"), 40)
              && b.addField(P, QStringLiteral("Tags"), QStringLiteral("KC_Tags"), 40)
              && b.addField(T, QStringLiteral("Title"), QStringLiteral("KC_Title"), 1)
              && b.addField(T, QStringLiteral("Hours"), QStringLiteral("KC_Hours"), 11)
              && b.addField(T, QStringLiteral("Qty"), QStringLiteral("KC_Qty"), 10)
              && b.addField(T, QStringLiteral("Due"), QStringLiteral("KC_Due"), 20)
              && b.addField(T, QStringLiteral("State"), QStringLiteral("KC_State"), 30)
              && b.addField(T, QStringLiteral("Agent"), QStringLiteral("KC_Agent"), 35)
              && b.addField(T, QStringLiteral("Project"), QStringLiteral("KC_Project"), 40)
              && b.addField(G, QStringLiteral("Label"), QStringLiteral("KC_Label"), 1)
              && b.addField(G, QStringLiteral("Projects"), QStringLiteral("KC_Projects"), 40)
              && b.relate(f(P, "KC_Tasks"), 3, T, f(T, "KC_Project"), f(T, "KC_Title"))
              && b.relate(f(T, "KC_Project"), 4, P, f(P, "KC_Tasks"), f(P, "KC_Name"))
              && b.relate(f(P, "KC_Tags"), 5, G, f(G, "KC_Projects"), f(G, "KC_Label"))
              && b.relate(f(G, "KC_Projects"), 5, P, f(P, "KC_Tags"), f(P, "KC_Name"))
              && b.computed(P, QStringLiteral("Task Count"), QStringLiteral("KC_TaskCount"), 4, 11, {f(P, "KC_Tasks")})
              && b.computed(P, QStringLiteral("Hours Sum"), QStringLiteral("KC_HoursSum"), 5, 11,
                          {f(P, "KC_Tasks"), f(T, "KC_Hours")})
              && b.computed(P, QStringLiteral("Hours Avg"), QStringLiteral("KC_HoursAvg"), 6, 11,
                          {f(P, "KC_Tasks"), f(T, "KC_Hours")})
              && b.computed(P, QStringLiteral("First Task"), QStringLiteral("KC_FirstTask"), 7, 1,
                          {f(P, "KC_Tasks"), f(T, "KC_Title"), f(T, "KC_Due")})
              && b.computed(P, QStringLiteral("Last Task"), QStringLiteral("KC_LastTask"), 8, 1,
                          {f(P, "KC_Tasks"), f(T, "KC_Title"), f(T, "KC_Due")})
              && b.computed(P, QStringLiteral("Last State"), QStringLiteral("KC_LastState"), 8, 30,
                          {f(P, "KC_Tasks"), f(T, "KC_State"), f(T, "KC_Due")})
              && b.computed(P, QStringLiteral("Last Agent"), QStringLiteral("KC_LastAgent"), 8, 35,
                          {f(P, "KC_Tasks"), f(T, "KC_Agent"), f(T, "KC_Due")})
              && b.computed(P, QStringLiteral("Double Budget"), QStringLiteral("KC_DoubleBudget"), 0, 11,
                          {QStringLiteral("nField(\"Budget\") * 2")})
              && b.computed(T, QStringLiteral("Project Name"), QStringLiteral("KC_ProjectName"), 3, 1,
                          {f(T, "KC_Project"), f(P, "KC_Name")})
              && b.computed(T, QStringLiteral("Project Phase"), QStringLiteral("KC_ProjectPhase"), 3, 30,
                          {f(T, "KC_Project"), f(P, "KC_Phase")})
              && b.computed(T, QStringLiteral("Project Lead"), QStringLiteral("KC_ProjectLead"), 3, 35,
                          {f(T, "KC_Project"), f(P, "KC_Lead")})
              && b.option(f(P, "KC_Phase"), 1, QStringLiteral("Design"), 1)
              && b.option(f(P, "KC_Phase"), 2, QStringLiteral("Build"), 2)
              && b.option(f(T, "KC_State"), 1, QStringLiteral("Open"), 0)
              && b.option(f(T, "KC_State"), 2, QStringLiteral("Done"), 1)
              && b.createPhysicalTables();
    // No text is set here, because the builder was given the error pointer itself.
    if (!ok)
        return false;

    // The builder assigns the option identifiers, so they are looked up by a key of field and
    // option name, such as "KT_Projects.KC_Phase/Design", and not written as fixed numbers.
    const auto opt = [&b](const QString &key) { return QString::number(b.optionID(key)); };
    const QString design = opt(f(P, "KC_Phase") + QStringLiteral("/Design"));
    const QString build = opt(f(P, "KC_Phase") + QStringLiteral("/Build"));
    const QString open = opt(f(T, "KC_State") + QStringLiteral("/Open"));
    const QString done = opt(f(T, "KC_State") + QStringLiteral("/Done"));
    const QString tagsID = QString::number(b.fieldID(f(P, "KC_Tags")));
    // Projects, tasks and tags are inserted without an ID. In the new tables they count from 1 in
    // the order written: Apollo 1, Borealis 2, Cosmos 3. The tasks' KC_Project values and the
    // links below rely on this, so a new record belongs after the others of its table. Apollo's
    // tasks have 10, 20 and 0 hours: the sum is 30, and the average is 10 over all three but 15
    // without the zero. Its highest KC_Due is on 'test', not on 'ship', which is inserted later.
    // Cosmos has no tasks.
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
    const bool projectsFirst = b.fieldID(f(P, "KC_Tags")) < b.fieldID(f(G, "KC_Projects"));
    // The lower of the two field identifiers names the link. If Tags were 12 and Projects 15, the
    // rows would carry 12 with the project's ID first; the other way round they would carry the
    // Projects field with the tag's ID first.
    const QString linkColumn = projectsFirst ? tagsID : QString::number(b.fieldID(f(G, "KC_Projects")));
    QStringList links;
    // Pairs of project and tag: Apollo has red and blue, Borealis has red, Cosmos has none. This
    // gives one project with two tags and one tag with two projects.
    for (const auto &link : QList<std::pair<int, int>>{{1, 1}, {2, 1}, {1, 2}}) {
        // Swaps the pair when the tag's side comes first, to agree with the column chosen above.
        const int first = projectsFirst ? link.first : link.second;
        const int second = projectsFirst ? link.second : link.first;
        links << QStringLiteral("INSERT INTO KS_sysNtoN (xNtoNColumnID, primaryTableRowID, secondaryTableRowID) "
                                "VALUES (%1, %2, %3)").arg(linkColumn).arg(first).arg(second);
    }
    // The links follow the records in one list, so the rows they point to exist by then. A failure
    // leaves its text in error through run().
    if (!run(records + links, error))
        return false;
    // Only a result of 1 counts as committed; with any other the model is not reloaded.
    if (transaction.commit() != 1)
        return fail(QStringLiteral("the fixture could not be committed"));

    dbDatabase &db = currentDatabase();
    // The builder described the catalogs in the database; this reload brings them into the model,
    // where catalog() and field() find them. It must therefore come after the commit.
    if (db.ReloadTableStructures() != 1)
        return fail(QStringLiteral("the structure load failed"));
    db.ReloadOptionLists();
    db.ReloadDesignObjects();
    // A user who may read and change every record and field, as the aggregates and lists ask.
    m_builder.grantAll({QStringLiteral("KT_Projects"), QStringLiteral("KT_Tasks"), QStringLiteral("KT_Tags")});
    return true;
}
