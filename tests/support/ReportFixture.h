#pragma once

#include "ProjectsFixture.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

// The projects database (ProjectsFixture) with what report templates use: the data menu "Tasks"
// of KT_Projects listing KT_Tasks with its view "Open Tasks", the data menu "Projects" of KT_Tags
// with its view "All Projects", both loaded with the views, and every record right (export
// included) and field level on the three catalogs for the current user.
class ReportFixture : public ProjectsFixture
{
public:
    bool build(const QString &engine, const QString &dataRoot);

    int projectsID = 0;     // catalog KT_Projects
    int tasksMenuID = 0;    // "Tasks" of KT_Projects
    int tasksViewID = 0;    // its view
    int tagsMenuID = 0;     // "Projects" of KT_Tags (not a menu of KT_Projects)
    int tagsViewID = 0;     // its view

    // Gives the current user every right on the catalogs and their fields (after a reload).
    void grantRights() const;

    // Inserts a row of a system table (table code, columns); its identifier, 0 on failure.
    static int insert(int tableCode, const QList<std::pair<QString, QVariant>> &values);
};

// In a test function: builds the fixture on the engine; a PostgreSQL row needs the test server.
#define QV_BUILD_REPORTS(fixture, engine, dataRoot)                                                \
    do {                                                                                           \
        if ((engine) == QLatin1String("postgres"))                                                 \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY((fixture).build((engine), (dataRoot)));                                            \
    } while (false)
