/*
 * Extends the projects database of p with two user groups, their members and a data menu, then
 * logs a user on. build() has to run first, because it fills designers, staff and menuID and ends
 * in logOn(7). Rows go in through SQL or short-lived model objects, so the loaded model learns of
 * them from a reload: logOn() reloads users, rights and views, reloadViews() the views alone.
 * viewColumn() and filterRows() go the other way and read the stored rows by SQL.
 */
#include "ViewsFixture.h"

#include "CatalogBuilder.h"

#include "data/model/dbDatabase.h"
#include "data/query/QueryResultCache.h"
#include "data/query/dbView.h"
#include "schema/ModelCaches.h"
#include "schema/dbMenu.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"

namespace {

// MAX(ID) picks the newest row if the name occurs more than once. Text that is no number ends as 0
// through toInt().
int insertReturningID(const QString &table, const QString &name)
{
    return CatalogBuilder::value(QStringLiteral("SELECT MAX(ID) FROM %1 WHERE groupName = '%2'").arg(table, name)).toInt();
}

} // namespace

bool ViewsFixture::build(const QString &engine, const QString &dataRoot)
{
    // Results cached for a database built earlier in this process must not answer queries on the
    // new one.
    QueryResultCache::clear();
    if (!p.build(engine, dataRoot))
        return false;
    // Counted from 1, the Staff text has 0 at position 4 and 1 at position 5: private views, no
    // public ones. Both texts have 1 from 11 to 18.
    QString error;
    // Rights: position 4 public views, 5 private views; 11 to 18 the record rights.
    if (!CatalogBuilder::run({QStringLiteral("INSERT INTO KS_sysUserGroups (groupName, userGroupIsActive, authSettings) "
                                             "VALUES ('Designers', 1, '211111000011111111000000000000')"),
                              QStringLiteral("INSERT INTO KS_sysUserGroups (groupName, userGroupIsActive, authSettings) "
                                             "VALUES ('Staff', 1, '000010000011111111000000000000')")},
                             &error)) {
        qWarning("Views fixture: %s", qPrintable(error));
        return false;
    }
    designers = insertReturningID(QStringLiteral("KS_sysUserGroups"), QStringLiteral("Designers"));
    staff = insertReturningID(QStringLiteral("KS_sysUserGroups"), QStringLiteral("Staff"));
    if (!CatalogBuilder::run({QStringLiteral("UPDATE KS_sysUsers SET userGroupMemberships = '%1' WHERE ID = 7").arg(designers),
                              QStringLiteral("UPDATE KS_sysUsers SET userGroupMemberships = '%1' WHERE ID = 8").arg(staff)},
                             &error)) {
        qWarning("Views fixture: %s", qPrintable(error));
        return false;
    }
    dbMenu menu;
    menu.menuName = QStringLiteral("Open work");
    menu.parentTableID = projectsID();
    menu.xColumnID = field(QStringLiteral("KT_Projects.KC_Tasks"));
    menu.dataTableID = tasksID();
    if (menu.CreateNewMenu() != 1) {
        qWarning("Views fixture: the data menu could not be made");
        return false;
    }
    // The local menu object ends with this method; the reload makes the loaded model know the
    // stored row.
    menuID = menu.ID;
    currentDatabase().ReloadDataMenus();
    return logOn(7);
}

bool ViewsFixture::logOn(int userID)
{
    QueryResultCache::clear();
    dbDatabase &db = currentDatabase();
    db.ReloadAllUserGroups();
    // The current user is dropped before the users are reloaded and looked up again afterwards, so
    // no pointer from before the reload stays in use.
    setCurrentUser(nullptr);
    setCurrentUserID(userID);
    db.ReloadAllUsers(false);
    setCurrentUser(GetUserByID(userID, false));
    if (currentUser().ID != userID)
        return false;
    db.ReloadAccessRights();
    db.ReloadTableViews();
    return true;
}

// The part before the dot names the catalog, as in "KT_Tasks.KC_Title". Nothing is reloaded here,
// so log on again to apply the directive.
bool ViewsFixture::denyRead(int groupID, const QString &qualifiedField)
{
    const QString table = qualifiedField.section(QLatin1Char('.'), 0, 0);
    QString error;
    const bool ok = CatalogBuilder::run(
        {QStringLiteral("INSERT INTO KS_sysAccessRights (authAuthority, authUserGroupID, authUserID, authApplyToRecOwner, "
                        "authObjectType, authTableID, authColumnID, authIsActive, authPermSelect, authPermCreate, "
                        "authPermUpdate, authPermDelete, authPermActivate, authPermProtect, authPermImport, "
                        "authPermExport) VALUES (8, %1, 0, 0, 2, %2, %3, 1, 0, 0, 0, 0, 0, 0, 0, 0)")
             .arg(groupID)
             .arg(p.catalogID(table))
             .arg(field(qualifiedField))},
        &error);
    if (!ok)
        qWarning("Views fixture: %s", qPrintable(error));
    return ok;
}

int ViewsFixture::addView(const QString &name, int type, int tableID, int columnID, int menuID, const QString &shown,
                          const QString &sorted, const QString &widths, bool system, int userID)
{
    dbView view;
    view.vwName = name;
    view.vwType = type;
    view.hostTableID = tableID;
    view.xColumnID = columnID;
    view.menuID = menuID;
    // An owner is kept for type 2 alone: the one given, or the current user for 0. For other types
    // userID is ignored.
    view.userID = type == 2 ? (userID ? userID : currentUserID()) : 0;
    if (view.CreateNewView() != 1 || view.UpdateViewProperties(shown, sorted, widths, QString()) != 1)
        return 0;
    if (system) {
        QString error;
        if (!CatalogBuilder::run({QStringLiteral("UPDATE KS_sysViews SET sysCreatedBy = 0 WHERE ID = %1").arg(view.ID)},
                                 &error))
            return 0;
    }
    return view.ID;
}

QString ViewsFixture::viewColumn(int viewID, const char *column)
{
    return CatalogBuilder::value(
        QStringLiteral("SELECT %1 FROM KS_sysViews WHERE ID = %2").arg(QLatin1String(column)).arg(viewID));
}

QStringList ViewsFixture::filterRows(int viewID)
{
    QStringList rows;
    const int count = CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysFilterItems WHERE viewID = %1")
                                                .arg(viewID))
                          .toInt();
    for (int i = 0; i < count; ++i) {
        // Every cell is a query of its own; the fixed order by itemID makes the same offset hit
        // the same row.
        const QString where = QStringLiteral(" FROM KS_sysFilterItems WHERE viewID = %1 ORDER BY itemID LIMIT 1 OFFSET %2")
                                  .arg(viewID)
                                  .arg(i);
        const auto cell = [&where](const char *column) {
            return CatalogBuilder::value(QStringLiteral("SELECT %1").arg(QLatin1String(column)) + where);
        };
        // The last two markers are filled in one pass, so a percent sign in the compared value is
        // not taken for a marker.
        rows << QStringLiteral("%1<%2 %3%4 %5,%6,%7,%8 %9 '%10'")
                    .arg(cell("itemID"), cell("parentID"),
                         cell("isLogicOperator").toInt() ? QStringLiteral("C") : QStringLiteral("L"), cell("logicType"),
                         cell("columnID1"), cell("columnID2"), cell("columnID3"), cell("columnID4"))
                    .arg(cell("compType"), cell("compValue"));
    }
    return rows;
}

// The cache is cleared first, or the reload could be answered from before the change. Fetch dbView
// pointers again by ID afterwards.
void ViewsFixture::reloadViews()
{
    QueryResultCache::clear();
    currentDatabase().ReloadTableViews();
}
