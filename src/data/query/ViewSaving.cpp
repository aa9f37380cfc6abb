/*
 * Stores what the view editor hands over and tells it whether to close. Save refuses a blank or
 * already used name, sends the task to CreateView or UpdateView, and afterwards looks for computed
 * fields worth a hint. Both writers work from the request's lists, write changed widths back to
 * the fields and end by reloading the views, because the name check and the count of shared views
 * read the cache and not the database.
 */
#include "data/query/ViewSaving.h"

#include "common/MessageBox.h"
#include "common/OneTimeTip.h"
#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/model/dbDatabase.h"
#include "data/query/ViewEditorLists.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <cstdlib>
#include <exception>

namespace {

// Numbers given to TraceProcedure: positive on entry, negated when an error is reported.
enum : int {
    procSaveView = 1077,
    procCheckComputedColumns = 1078,
    procCreateView = 1079,
    procUpdateView = 1080,
    procWriteBackDefaultWidths = 1081,
    procIsDuplicateViewName = 1083,
    procCountPublicViewsOfOwner = 1084
};

constexpr int codeViews = 7;
constexpr int codeDesignObjects = 16;

bool createsRow(int task)
{
    return task == 8 || task == 10 || task == 11;
}

} // namespace

ViewSaving::Outcome ViewSaving::Save(const ViewSaveRequest &request)
{
    TraceProcedure(procSaveView);
    try {
        if (request.name.trimmed().isEmpty()) {
            ShowMessageBox(QStringLiteral("View name cannot be left blank"), 2, 0, QStringLiteral("Missing Input"), 2);
            return BlankName;
        }
        // Tasks 9 and 12 skip this check: they keep their row, and the search would find the
        // edited view itself under its unchanged name.
        if (createsRow(request.currentTask) && IsDuplicateViewName(request)) {
            ShowMessageBox(QStringLiteral("The view name \"%1\" already exists.\r\nPlease type a different name!")
                               .arg(request.name.trimmed()),
                           2, 0, QStringLiteral("Duplicate name"), 2);
            return DuplicateName;
        }
        int status = 0;
        switch (request.currentTask) {
        case 8:
            status = CreateView(request, 0, nullptr);
            break;
        case 10:
            // A customised copy becomes a shared view (0) for a user with the public-view right
            // and a private one (2) for others.
            status = CreateView(request, currentUser().allowPublicViews ? 0 : 2,
                                GetViewByID(request.modifyViewID, true));
            break;
        case 11:
            status = CreateView(request, 2, nullptr);
            break;
        case 9:
        case 12:
            status = UpdateView(request);
            break;
        default:
            TraceProcedure(-procSaveView, 5, __LINE__, QStringLiteral("Unknown view editor task %1").arg(request.currentTask));
            return Failed;
        }
        // CreateView and UpdateView show their own box for a database error, so a second one is
        // not shown here.
        if (status != statusDone)
            return Failed;
        // The view is already stored at this point, so the hint has no influence on the stored
        // result.
        if (request.lists)
            CheckComputedColumns(*request.lists);
        return Saved;
    } catch (const std::exception &ex) {
        TraceProcedure(-procSaveView, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        return Failed;
    }
}

// Type and user are not compared: a cached private view blocks the name for a shared view of the
// same owner too.
bool ViewSaving::IsDuplicateViewName(const ViewSaveRequest &request)
{
    TraceProcedure(procIsDuplicateViewName);
    // Two views have the same owner only when table, field and menu identifiers all agree.
    for (const dbView *view : allViewsByID()) {
        if (!view || view->hostTableID != request.parentTableID || view->xColumnID != request.parentColumnID
            || view->menuID != request.parentMenuID)
            continue;
        // A customised copy may keep the name of the shared view it starts from.
        if (request.currentTask == 10 && view->ID == request.modifyViewID)
            continue;
        if (TextEquals(view->vwName, request.name))
            return true;
    }
    return false;
}

int ViewSaving::CountPublicViewsOfOwner(int hostTableID, int xColumnID, int menuID)
{
    TraceProcedure(procCountPublicViewsOfOwner);
    int count = 0;
    for (const dbView *view : allViewsByID()) {
        if (view && view->vwType == 0 && view->hostTableID == hostTableID && view->xColumnID == xColumnID
            && view->menuID == menuID)
            ++count;
    }
    return count;
}

int ViewSaving::CreateView(const ViewSaveRequest &request, int viewType, const dbView *sharedView)
{
    TraceProcedure(procCreateView);
    // Without lists nothing is written and no box appears; Save turns the 0 into Failed.
    if (!request.lists)
        return 0;
    // The rights may have changed since the logon: a view is made with those now in force.
    currentDatabase().ReloadAllUsers(true);
    // Counted before the new view is: the first shared view of an owner becomes its default.
    const bool firstPublic = viewType == 0
                             && CountPublicViewsOfOwner(request.parentTableID, request.parentColumnID,
                                                        request.parentMenuID) == 0;
    // This object only carries the values to the row; the cache receives the new view through the
    // reload at the end.
    dbView view;
    if (request.currentTask == 10 && sharedView)
        view.globalViewID = sharedView->ID;
    // Only private views are tied to a user; a shared one keeps the userID the object starts with.
    if (viewType == 2)
        view.userID = currentUserID();
    view.vwName = request.name.trimmed();
    view.vwType = viewType;
    view.hostTableID = request.parentTableID;
    view.xColumnID = request.parentColumnID;
    view.menuID = request.parentMenuID;

    int status = 0;
    {
        // The inner block ends the transaction's scope before a message box opens or the views are
        // reloaded.
        TransactionScope transaction;
        if (transaction.isOpen()) {
            // Must come first: it fills view.ID, by which the next two updates find the row. The
            // empty name passed to UpdateViewProperties keeps the name just inserted.
            status = view.CreateNewView();
            if (status == statusDone)
                status = view.UpdateViewProperties(request.lists->displayColumnList(), request.lists->sortColumnList(),
                                                   request.lists->colWidthList(), QString());
            if (status == statusDone && firstPublic) {
                // No other shared view of the owner is known, so no other default flag to clear.
                sqlQuery flag;
                flag.insertUpdateSetColumnValByName(QStringLiteral("isDefault"), 1, systemTableByCode(codeViews));
                status = flag.sqlUpdateSingleRowByID(systemTableByCode(codeViews), view.ID);
            }
            // The commit's own result replaces the status, so a failed commit is reported like a
            // failed statement.
            if (status == statusDone)
                status = transaction.commit();
            else
                transaction.rollback();
        } else {
            TraceProcedure(-procCreateView, 3, __LINE__, QStringLiteral("Could not open a transaction"));
        }
    }
    if (status != statusDone) {
        ShowMessageBox(QStringLiteral("Database error, could not create new view"), 2, 0, QStringLiteral("SQL Error"));
        return status == 0 ? statusDatabaseError : status;
    }
    // Runs after the commit, so a width that cannot be stored does not undo the new view.
    WriteBackDefaultWidths(*request.lists);
    currentDatabase().ReloadTableViews();
    return statusDone;
}

int ViewSaving::UpdateView(const ViewSaveRequest &request)
{
    TraceProcedure(procUpdateView);
    if (!request.lists)
        return 0;
    // A view no longer in the cache gives status 0 and ends in the same message as a failed
    // update.
    dbView *view = GetViewByID(request.modifyViewID, false);
    int status = view ? view->UpdateViewProperties(request.lists->displayColumnList(), request.lists->sortColumnList(),
                                                   request.lists->colWidthList(), request.name.trimmed())
                      : 0;
    if (status != statusDone) {
        ShowMessageBox(QStringLiteral("Database error, unable to save changes"), 2, 0, QStringLiteral("SQL Error"));
        return status == 0 ? statusDatabaseError : status;
    }
    WriteBackDefaultWidths(*request.lists);
    currentDatabase().ReloadTableViews();
    return statusDone;
}

void ViewSaving::WriteBackDefaultWidths(const ViewEditorLists &lists)
{
    TraceProcedure(procWriteBackDefaultWidths);
    dbTable *placements = systemTableByCode(codeDesignObjects);
    if (!placements)
        return;
    for (int fieldID : lists.displayedIDs()) {
        const dbColumn *field = GetColumnByID(fieldID, true);
        dbDesObject *placement = field ? field->designObject() : nullptr;
        const int width = lists.width(fieldID);
        // Fields without a stored placement have no row to update, and equal widths need no write.
        if (!placement || placement->ID <= 0 || placement->defaultColWidth == width)
            continue;
        sqlQuery q;
        q.insertUpdateSetColumnValByName(QStringLiteral("defaultColWidth"), width, placements);
        if (q.sqlUpdateSingleRowByID(placements, placement->ID) != statusDone)
            return;  // reported by the statement builder
        // Memory follows only after the row was written, so both hold the same width when a write
        // fails.
        placement->defaultColWidth = width;
    }
}

void ViewSaving::CheckComputedColumns(const ViewEditorLists &lists)
{
    TraceProcedure(procCheckComputedColumns);
    QList<int> fields = lists.displayedIDs();
    // Sort keys carry the direction in their sign: key -42 stands for field 42.
    for (int key : lists.sortKeyIDs())
        fields.append(std::abs(key));
    for (int fieldID : std::as_const(fields)) {
        const dbColumn *field = GetColumnByID(fieldID, true);
        // Both bounds count: tasks 4 and 8 lead to the hint, 3 and 9 do not.
        if (field && field->dataType == 16 && field->optMathTask >= 4 && field->optMathTask <= 8) {
            ShowOneTimeTip(3, true, false);
            // One match is enough, so a save offers the hint at most once.
            return;
        }
    }
}
