/*
 * Adds two data menus and a view for each to the projects database, as system rows that are then
 * loaded into the model. The order matters: the base build supplies the catalog and field
 * identifiers, a view row needs the identifier of its menu, and the rights are set last, on the
 * loaded objects.
 */
#include "ReportFixture.h"

#include "EmptyDatabase.h"
#include "data/model/dbDatabase.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

namespace {
enum { codeViews = 7, codeDataMenus = 11 };
}

int ReportFixture::insert(int tableCode, const QList<std::pair<QString, QVariant>> &values)
{
    return EmptyDatabase::insertRow(tableCode, values);
}

bool ReportFixture::build(const QString &engine, const QString &dataRoot)
{
    if (!ProjectsFixture::build(engine, dataRoot))
        return false;
    projectsID = catalogID(QStringLiteral("KT_Projects"));
    const int tasksID = catalogID(QStringLiteral("KT_Tasks"));
    const int tagsID = catalogID(QStringLiteral("KT_Tags"));
    // The parent is the catalog that has the menu, the field its link column, and the listed
    // catalog the one whose records appear: for "Tasks" these are KT_Projects, KC_Tasks and
    // KT_Tasks.
    const auto menu = [](const QString &name, int parent, int field, int listed) {
        return insert(codeDataMenus, {{QStringLiteral("menuName"), name},
                                      {QStringLiteral("parentTableID"), parent},
                                      {QStringLiteral("xColumnID"), field},
                                      {QStringLiteral("dataTableID"), listed},
                                      {QStringLiteral("listOrder"), 1},
                                      {QStringLiteral("menuOptionSet"), QStringLiteral("0000000000")}});
    };
    // The catalog here is the one the menu lists, not the menu's parent: "Open Tasks" takes
    // KT_Tasks together with a menu whose parent is KT_Projects.
    const auto view = [](const QString &name, int catalog, int menuID) {
        return insert(codeViews, {{QStringLiteral("viewName"), name},
                                  {QStringLiteral("viewType"), 0},
                                  {QStringLiteral("viewOrder"), 1},
                                  {QStringLiteral("vwTableID"), catalog},
                                  {QStringLiteral("vwColumnID"), 0},
                                  {QStringLiteral("vwMenuID"), menuID},
                                  {QStringLiteral("displayColumnList"), QString()},
                                  {QStringLiteral("sortColumnList"), QString()},
                                  {QStringLiteral("colWidthList"), QString()}});
    };
    tasksMenuID = menu(QStringLiteral("Tasks"), projectsID, fieldID(QStringLiteral("KT_Projects.KC_Tasks")), tasksID);
    tagsMenuID = menu(QStringLiteral("Projects"), tagsID, fieldID(QStringLiteral("KT_Tags.KC_Projects")), projectsID);
    tasksViewID = view(QStringLiteral("Open Tasks"), tasksID, tasksMenuID);
    tagsViewID = view(QStringLiteral("All Projects"), projectsID, tagsMenuID);
    // A failed insert yields 0, so one check after the four inserts is enough; a view inserted
    // with menu 0 still ends in false here.
    if (!tasksMenuID || !tagsMenuID || !tasksViewID || !tagsViewID)
        return false;
    // The base build loaded the model before these rows existed, so the menus and views have to be
    // read again.
    dbDatabase &db = currentDatabase();
    db.ReloadDataMenus();
    db.ReloadTableViews();
    grantRights();
    return true;
}

void ReportFixture::grantRights() const
{
    // Changes the loaded objects only and writes no row, so the rights must be granted again once
    // a reload has replaced them. A catalog that is not loaded is skipped.
    for (const char *name : {"KT_Projects", "KT_Tasks", "KT_Tags"}) {
        dbTable *table = catalog(QString::fromLatin1(name));
        if (!table)
            continue;
        // Owner and any-user flags are set alike, so a test does not depend on who owns a record.
        for (bool *flag : {&table->authSelectAnyUser, &table->authCreateAnyUser, &table->authUpdateAnyUser,
                           &table->authDeleteAnyUser, &table->authExportAnyUser, &table->authSelectOwner,
                           &table->authUpdateOwner, &table->authDeleteOwner, &table->authExportOwner})
            *flag = true;
        for (dbColumn *column : table->dbColsByID) {
            column->authOwner = 2;
            column->authAnyUser = 2;
        }
    }
}
