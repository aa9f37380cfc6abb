/*
 * Decides what the view, catalog and connection commands may do and builds the text of their
 * questions and messages. The functions keep no state and work from their arguments alone. Whether
 * a view command is allowed is read from the tree menu: viewCommandAllowed builds a tree node,
 * asks ContextMenuRules for its menu and looks the item up there, so a change to that menu changes
 * the permission too. The choice of designer catalog is likewise passed on to CatalogListRules.
 */
#include "mainwindow/CatalogCommandRules.h"

#include "designers/catalogs/CatalogListRules.h"

#include "mainwindow/ContextMenuRules.h"

namespace {

// A namespace-scope object that may be initialised at program start, so the texts below should not
// be built from another source file's static initialisers.
const QString crlf = QStringLiteral("\r\n");

constexpr int viewShared = 0;
constexpr int viewPersonal = 2;

} // namespace

// The two rights select the task number, and 0 means no editor. NewView and CopyNew need the
// private right even where they give 8: with only the public right, NewView returns 0 while
// NewViewPublic returns 8.
int CatalogCommandRules::viewEditorTask(ViewEditorCommand command, int vwType, bool isProtected,
                                        bool allowPrivateViews, bool allowPublicViews)
{
    const bool Pr = allowPrivateViews;
    const bool Pu = allowPublicViews;
    switch (command) {
    case ViewEditorCommand::NewView:
        return Pr ? (Pu ? 8 : 11) : 0;
    case ViewEditorCommand::NewViewPrivate:
        return Pr ? 11 : 0;
    case ViewEditorCommand::NewViewPublic:
        return Pu ? 8 : 0;
    case ViewEditorCommand::Modify:
        // A shared view is modified under the public right alone, so a user with only the private
        // right gets 0 here, whereas ContextMenuRules::viewEditorTask answers 10 for the same
        // view.
        if (vwType == viewShared)
            return Pu ? 9 : 0;
        return Pr ? 12 : 0;
    case ViewEditorCommand::CopyNew:
        if (!Pr)
            return 0;
        if (vwType == viewPersonal)
            return Pu ? 8 : 11;
        // The whole test !isProtected && Pu chooses between the two numbers, so a protected view
        // yields 10 even with the public right, and an unprotected one yields 10 without it.
        if (vwType == viewShared)
            return !isProtected && Pu ? 8 : 10;
        return 0;
    case ViewEditorCommand::CopyNewPrivate:
        return Pr ? 11 : 0;
    case ViewEditorCommand::CopyNewPublic:
        return Pu ? 8 : 0;
    }
    return 0;
}

bool CatalogCommandRules::viewCommandAllowed(ViewCommand command, int vwType, bool isProtected,
                                             bool allowPrivateViews, bool allowPublicViews)
{
    // Other kinds must be refused here, because the node type chosen below treats every kind that
    // is not shared as personal.
    if (vwType != viewShared && vwType != viewPersonal)
        return false;
    // objectCached and viewIsDefault keep their defaults. viewIsDefault affects only whether an
    // item is enabled, which is not read here; objectCached matters, since treeMenu gives an empty
    // menu when it is false.
    ContextMenuRules::TreeNode node;
    node.nodeType = vwType == viewShared ? 12 : 10;
    node.allowPrivateViews = allowPrivateViews;
    node.allowPublicViews = allowPublicViews;
    node.viewIsProtected = isProtected;
    QString item;
    switch (command) {
    case ViewCommand::SetAsDefault:
        item = QStringLiteral("mnuTvViewSetAsDefault");
        break;
    case ViewCommand::FilterSettings:
        item = QStringLiteral("mnuTvViewFilterSetting");
        break;
    case ViewCommand::Delete:
        item = QStringLiteral("mnuTvViewDelete");
        break;
    }
    // The item is offered when the tree's menu shows it; the last word on it counts.
    bool shown = false;
    for (const ContextMenuRules::ItemChange &change : ContextMenuRules::treeMenu(node).changes) {
        // Changes that set only a caption leave visible unset and must be skipped before the
        // dereference. A protected shared view with both rights ends true for SetAsDefault but
        // false for Delete.
        if (change.name == item && change.visible)
            shown = *change.visible;
    }
    // Without the private right treeMenu returns no changes, so the result is still false here.
    return shown;
}

QString CatalogCommandRules::scopeChangeQuestion(const QString &viewName, bool toPrivate)
{
    if (toPrivate)
        return QStringLiteral("The selected view \"") + viewName + QStringLiteral("\" will be converted to a private view. ")
               + crlf + QStringLiteral("This view will be no more available to other users in your team, proceed?");
    return QStringLiteral("The selected view \"") + viewName + QStringLiteral("\" will be converted to a public view. ")
           + crlf + QStringLiteral("This will allow other users in your team to access this view, proceed?");
}

QString CatalogCommandRules::deleteViewQuestion(const QString &viewName, bool sharedView)
{
    if (sharedView)
        return QStringLiteral("The public view \"") + viewName + QStringLiteral("\" will be deleted.") + crlf
               + QStringLiteral("This view is a shared view and will become unavailable for all users. ") + crlf
               + QStringLiteral("The associated filter (if any) will also be deleted.") + crlf
               + QStringLiteral("Are you sure?");
    return QStringLiteral("The private view \"") + viewName + QStringLiteral("\" will be deleted. ") + crlf
           + QStringLiteral("The associated filter (if any) will also be deleted.") + crlf + QStringLiteral("Are you sure?");
}

QString CatalogCommandRules::deleteViewTitle(bool sharedView)
{
    return sharedView ? QStringLiteral("Delete Shared View") : QStringLiteral("Delete User View");
}

int CatalogCommandRules::formDesignerCatalogForNewField(int dataType, int xRefType, int xRefTableID,
                                                        int parentTableID, int fieldListTableID)
{
    return CatalogListRules::DesignerCatalogForNewField(dataType, xRefType, xRefTableID, parentTableID,
                                                        fieldListTableID);
}

QString CatalogCommandRules::deleteRecordsQuestion(const QString &upperTitle, int recordCount)
{
    return QStringLiteral("WARNING!") + crlf + crlf + QStringLiteral("All records in the catalog \"") + upperTitle
           + QStringLiteral("\"  will be deleted!") + crlf + QStringLiteral("All data stored on ")
           + QString::number(recordCount) + QStringLiteral(" record(s) in this catalog will permanently be lost.") + crlf
           + QStringLiteral("(The structural data like field definitions, views, filters etc. will NOT be affected)")
           + crlf + crlf + QStringLiteral("This action cannot be undone. Are you sure?");
}

QString CatalogCommandRules::eraseCatalogQuestion(const QString &upperTitle, int recordCount)
{
    return QStringLiteral("WARNING!") + crlf + QStringLiteral("You are about to delete the catalog \"") + upperTitle
           + QStringLiteral("\"") + crlf + QStringLiteral("All existing (") + QString::number(recordCount)
           + QStringLiteral(") records, fields, views, filters and other associated properties of this catalog") + crlf
           + QStringLiteral("will also be lost permanently. This action cannot be undone.") + crlf
           + QStringLiteral("Are you sure?");
}

QString CatalogCommandRules::deleteRecordsDone(const QString &title)
{
    return QStringLiteral("All records of the catalog \"") + title + QStringLiteral("\" has been deleted successfuly");
}

QString CatalogCommandRules::deleteRecordsFailed(const QString &title)
{
    return QStringLiteral("Database error") + crlf + QStringLiteral("Records of the catalog \"") + title
           + QStringLiteral("\" could not be deleted!");
}

CatalogCommandRules::Message CatalogCommandRules::recalculationMessage(int lastResult, bool allCatalogs)
{
    if (lastResult == 1)
        return {};
    // Any result other than 1 and -2 falls through to the text about no computed fields, so a new
    // result code needs its own branch before that return.
    if (lastResult == -2)
        return {QStringLiteral("Recalculation canceled!"), 1};
    return {allCatalogs ? QStringLiteral("No computed fields found!") : QStringLiteral("No computed fields found on this catalog!"),
            0};
}

QString CatalogCommandRules::refreshConnectionQuestion()
{
    return QStringLiteral("You have modified database connection settings. ") + crlf
           + QStringLiteral("Do you wish to drop current connection and reconnect using new settings?") + crlf + crlf
           + QStringLiteral("If you proceed, all open data panels will be closed and you will lose any unsaved information!")
           + crlf
           + QStringLiteral("Click 'NO' to keep current connection and let the new settings take effect after next restart");
}

