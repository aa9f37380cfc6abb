/*
 * Decides what a list of views shows and what the user may do with it. ReadRows queries the view
 * table for the views of one place, while MoveView and AllViewsFiltered take the listed
 * identifiers and get the view objects through GetViewByID. The button and task methods depend
 * only on their arguments, combining the view's type and protection with the user's rights.
 * Throughout, type 0 is a shared view and other types are private.
 */
#include "data/query/ViewListRules.h"

#include "common/Trace.h"
#include "data/model/dbDataSet.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

namespace {

enum : int { procReadRows = 1112, procButtonStates = 1113 };

// Has to equal the code under which the view table is bound, the same number as sysTableViews.
constexpr int codeViews = 7;

} // namespace

// Empties rows first, so they hold nothing after a failure. Returns 0 when the view table is not
// bound, otherwise the status of the select, where 1 means that the rows were read.
int ViewListRules::ReadRows(int ownerLoc, int tableID, int columnID, int menuID, QList<ViewListRow> *rows)
{
    TraceProcedure(procReadRows);
    rows->clear();
    dbTable *table = systemTableByCode(codeViews);
    if (!table) {
        TraceProcedure(-procReadRows, 91, __LINE__, QStringLiteral("The view table is not loaded"));
        return 0;
    }
    sqlQuery q;
    q.AddAllSelectableColumns(table);
    q.setWhereConditionByName(table, QStringLiteral("vwTableID"), 1, tableID, 1);
    // Each place also pins the fields that tell it from the others: a column's list requires menu
    // 0, and the table's own list requires both column and menu 0. A menu's list leaves the column
    // open.
    if (ownerLoc == 1) {
        q.setWhereConditionByName(table, QStringLiteral("vwColumnID"), 1, columnID, 1);
        q.setWhereConditionByName(table, QStringLiteral("vwMenuID"), 1, 0, 1);
    } else if (ownerLoc == 2) {
        q.setWhereConditionByName(table, QStringLiteral("vwMenuID"), 1, menuID, 1);
    } else {
        q.setWhereConditionByName(table, QStringLiteral("vwColumnID"), 1, 0, 1);
        q.setWhereConditionByName(table, QStringLiteral("vwMenuID"), 1, 0, 1);
    }
    // Shared views and the user's own: other users' private views are theirs alone.
    q.setWhereConditionByName(table, QStringLiteral("viewType"), 1, 0, 2);
    q.setWhereConditionByName(table, QStringLiteral("userID"), 1, currentUserID(), 2);
    q.setSortParameterByName(table, QStringLiteral("viewType"), 1);
    q.setSortParameterByName(table, QStringLiteral("viewOrder"), 1);
    q.setSortParameterByName(table, QStringLiteral("viewName"), 1);
    const int status = q.sqlSelect(table, 0, 0);
    if (status != 1)
        return status;
    const std::unique_ptr<dbDataSet> found = q.getFullDataSet(0, -1);
    for (; found && !found->eofStatus; found->moveNext()) {
        ViewListRow row;
        row.viewID = found->currentRowID();
        const int type = found->columnValueByName(QStringLiteral("viewType")).trimmed().toInt();
        // A blank or unreadable creator also converts to 0 and so counts as system; this matters
        // only for shared views, as private ones show "Private" regardless.
        const bool system = found->columnValueByName(QStringLiteral("sysCreatedBy")).trimmed().toLongLong() == 0;
        const int globalViewID = found->columnValueByName(QStringLiteral("globalViewID")).trimmed().toInt();
        row.shownName = found->columnValueByName(QStringLiteral("viewName"));
        // A view "A" linked to global view "B" is shown as "A [B]".
        if (globalViewID > 0)
            row.shownName += QStringLiteral(" [") + GetViewByID(globalViewID, true)->vwName + QLatin1Char(']');
        row.shared = type == 0;
        row.access = type == 0 ? (system ? QStringLiteral("System") : QStringLiteral("Public")) : QStringLiteral("Private");
        if (found->columnValueByName(QStringLiteral("isDefault")).trimmed().toInt() > 0)
            row.status = QStringLiteral("Default");
        rows->append(row);
    }
    return status;
}

// With no view selected, only createNew is decided and the rest keep the defaults of
// ViewListButtons.
ViewListButtons ViewListRules::ButtonStates(int ownerLoc, int rowCount, const dbView *selected, const dbUser &user)
{
    TraceProcedure(procButtonStates);
    ViewListButtons b;
    // A relationship field gets one view from this list.
    b.createNew = rowCount == 0 || ownerLoc != 1;
    if (!selected)
        return b;
    b.modify = true;
    b.toggleCaption = selected->isDefault ? QStringLiteral("Unset Default") : QStringLiteral("Set As Default");
    if (selected->vwType == 0) {
        b.convertCaption = QStringLiteral("Convert to Private");
        // Without full rights over a shared view, the user can only customize it. Its default mark
        // can then be set but not unset, and only with the right to public views, which leaves the
        // protected views.
        if (selected->isProtected || !user.allowPublicViews) {
            b.modifyCaption = QStringLiteral("Customize");
            b.toggleDefault = !selected->isDefault && user.allowPublicViews;
        } else {
            b.filters = true;
            b.toggleDefault = !selected->isDefault;
            b.convert = true;
            b.deleteView = true;
        }
    } else {
        b.filters = true;
        b.toggleDefault = true;
        b.convertCaption = QStringLiteral("Convert to Public");
        b.convert = user.allowPublicViews;
        b.deleteView = true;
    }
    return b;
}

// The right to private views is needed in both cases; a shared view needs the right to public
// views as well. Protection is not considered here.
bool ViewListRules::MayChange(const dbView &view, const dbUser &user)
{
    return user.allowPrivateViews && (view.vwType != 0 || user.allowPublicViews);
}

int ViewListRules::NewViewTask(const dbUser &user)
{
    return user.allowPublicViews ? 8 : 11;
}

// For a shared view, 10 goes with the condition under which ButtonStates offers "Customize", and 9
// with full modification; the two tests must stay alike. Private views give 12 whatever the
// rights.
int ViewListRules::ModifyTask(const dbView &view, const dbUser &user)
{
    if (view.vwType == 0)
        return view.isProtected || !user.allowPublicViews ? 10 : 9;
    return 12;
}

// Only views of the same type take part, so a shared view changes places with shared ones alone,
// even where the list shows both kinds. Identifiers that yield no view with a positive ID are
// skipped.
void ViewListRules::MoveView(const QList<int> &listedViewIDs, dbView &view, bool up)
{
    QList<dbView *> sameType;
    for (int id : listedViewIDs) {
        dbView *listed = GetViewByID(id, true);
        if (listed && listed->ID > 0 && listed->vwType == view.vwType)
            sameType.append(listed);
    }
    // The selected view as the set holds it (the cache's object of its identifier).
    dbView *self = &view;
    for (dbView *listed : std::as_const(sameType)) {
        if (listed->ID == view.ID)
            self = listed;
    }
    self->UpdateDisplayOrder(sameType, up ? 1 : 4);
}

// An empty list gives false rather than counting as all filtered, and a view that cannot be found
// counts as unfiltered.
bool ViewListRules::AllViewsFiltered(const QList<int> &listedViewIDs)
{
    if (listedViewIDs.isEmpty())
        return false;
    for (int id : listedViewIDs) {
        const dbView *view = GetViewByID(id, true);
        if (!view || view->vwFiltersByID.Count() == 0)
            return false;
    }
    return true;
}
