#pragma once

#include "CatalogBuilder.h"
#include "TestPg.h"
#include "users/dbUser.h"

#include <QHash>
#include <QString>
#include <QStringList>

class dbColumn;
class dbTable;

// A new database of either engine with the empty schema and three catalogs made through their
// metadata rows, physical tables and records, loaded into the model (structures, option lists,
// design objects):
//   KT_Projects: Name, Budget (decimal), Phase (option list Design, Build), Lead (user),
//     Tasks (1 to many, partner Project), Tags (many to many, partner Projects), and the
//     computed fields Task Count (4), Hours Sum (5), Hours Avg (6), First Task (7, Title by
//     Due), Last Task (8), Last State (8, option result), Last Agent (8, user result) and
//     Double Budget (0: nField("Budget") * 2).
//   KT_Tasks: Title, Hours (decimal), Qty (integer), Due (date), State (option list Open, Done),
//     Agent (user), Project (many to 1 -> KT_Projects, shown by Name), and the computed copies
//     Project Name (3, text), Project Phase (3, option result), Project Lead (3, user result).
//   KT_Tags: Label, Projects (many to many, partner Tags).
// Every catalog has ID, the audit fields, sysStatus and sysOwnerID. Records: projects 1 Apollo
// (Design, lead 7, budget 100), 2 Borealis (Build, lead 8, budget 50), 3 Cosmos (no tasks);
// tasks 1 write (10 h, due 2024-01-03, Open, agent 7), 2 test (20 h, due 2024-01-05, Done,
// agent 99, a deleted user), 3 ship (0 h, due 2024-01-04) of Apollo, 4 plan (5 h) of Borealis;
// tags 1 red (Apollo, Borealis), 2 blue (Apollo). Users 7 "Ann Archer" (login "ann") and 8 "Bob
// Baker" ("bob") are active rows of KS_sysUsers and, while the fixture lives, in the user cache
// (until a reload of the users replaces them by the loaded accounts).
class ProjectsFixture
{
public:
    ProjectsFixture();
    ~ProjectsFixture();
    ProjectsFixture(const ProjectsFixture &) = delete;
    ProjectsFixture &operator=(const ProjectsFixture &) = delete;

    // Opens a new database ("sqlite" or "postgres", each build its own), builds everything and
    // loads the model; false with the reason in `error`.
    bool build(const QString &engine, const QString &dataRoot, QString *error);
    // The same, warning with the reason on failure.
    bool build(const QString &engine, const QString &dataRoot);
    // The rows "sqlite" and "postgres" of a column "engine", for a test's _data function.
    static void engineRows();

    // The loaded catalog of a table name, and a loaded field by table and column name.
    dbTable *catalog(const QString &tableDBName) const;
    dbColumn *field(const QString &tableDBName, const QString &colDBName) const;
    // The identifier of a field made by the fixture ("KT_Tasks.KC_Hours"), 0 when none.
    int fieldID(const QString &qualifiedName) const { return m_builder.fieldID(qualifiedName); }
    int catalogID(const QString &tableDBName) const { return m_builder.catalogID(tableDBName); }

    // Runs statements on the program's connection; false with the failing one in `error`.
    static bool run(const QStringList &statements, QString *error);
    // The first value of a select on the program's connection, as text ("" when none).
    static QString value(const QString &sql);

    dbUser ann, bob;

private:
    bool fail(const QString &what);

    CatalogBuilder m_builder;
    QString *m_error = nullptr;
};

// In a test function: builds the fixture on the engine; a PostgreSQL row needs the test server.
#define QV_BUILD_PROJECTS(fixture, engine, dataRoot)                                               \
    do {                                                                                           \
        if ((engine) == QLatin1String("postgres"))                                                 \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY((fixture).build((engine), (dataRoot)));                                            \
    } while (false)
