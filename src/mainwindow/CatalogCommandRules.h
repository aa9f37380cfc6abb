#pragma once

#include <QString>

// The rules of the catalog-tree, view and database commands of the command bar that need no
// window: which view-editor task a command asks for, which catalog the form designer opens on
// after a new field, whether a view command is allowed, and the questions and messages the
// commands show, word for word. The command bar applies them; nothing here touches a widget or
// the database.
class CatalogCommandRules
{
public:
    // ---- views -------------------------------------------------------------------------------
    enum class ViewEditorCommand {
        NewView,            // "Create New View..."
        NewViewPrivate,     // "Create New" > "Private View..."
        NewViewPublic,      // "Create New" > "Public View..."
        Modify,             // "Modify..."
        CopyNew,            // "Copy As New View..." / "Customize as New View..."
        CopyNewPrivate,     // "Copy As New" > "Private View..."
        CopyNewPublic       // "Copy As New" > "Public View..."
    };
    // The view editor's task (8 create shared, 9 modify shared, 10 customise a built-in view, 11
    // create personal, 12 modify personal) for the command on a view of that kind (vwType 0
    // shared, 2 personal; ignored by the create commands); 0 when the user lacks the right or
    // the view's kind has no task: the editor does not open.
    static int viewEditorTask(ViewEditorCommand command, int vwType, bool isProtected, bool allowPrivateViews,
                              bool allowPublicViews);

    enum class ViewCommand { SetAsDefault, FilterSettings, Delete };
    // True when the user may run the command on the view, exactly as the catalog tree's menu
    // offers it: personal views (vwType 2) need the personal-view right; shared views (vwType 0)
    // also the shared-view right, and for filter settings and delete a view that is not built
    // in. Views of any other kind: false.
    static bool viewCommandAllowed(ViewCommand command, int vwType, bool isProtected, bool allowPrivateViews,
                                   bool allowPublicViews);

    // The scope-change question for a view of that name becoming personal (toPrivate) or shared.
    static QString scopeChangeQuestion(const QString &viewName, bool toPrivate);
    // The delete question and its title for a shared (vwType 0) or any other view.
    static QString deleteViewQuestion(const QString &viewName, bool sharedView);
    static QString deleteViewTitle(bool sharedView);

    // ---- catalogs ----------------------------------------------------------------------------
    // The catalog the form designer opens on after the field list made a new field, so that
    // the field can be placed: a relationship field (dataType 40) of kind 3 on its related
    // catalog, of kinds 1, 2 and 4 on its own; any other field on the field list's catalog.
    // 0 for a many-to-many relationship (kind 5): no designer opens.
    static int formDesignerCatalogForNewField(int dataType, int xRefType, int xRefTableID, int parentTableID,
                                              int fieldListTableID);

    // The questions before deleting every record and erasing a catalog. upperTitle is the
    // catalog's title upper-cased; recordCount the number of its records.
    static QString deleteRecordsQuestion(const QString &upperTitle, int recordCount);
    static QString eraseCatalogQuestion(const QString &upperTitle, int recordCount);
    // What follows deleting every record; title is the catalog's plain title.
    static QString deleteRecordsDone(const QString &title);
    static QString deleteRecordsFailed(const QString &title);

    // The message after recalculating computed fields for the last result of the run (0 when
    // no computed field was met): empty when the run finished (1); otherwise the text, with
    // msgType 1 (warning) for a cancel and 0 (information) for no computed field.
    struct Message {
        QString text;
        int msgType = 0;
    };
    static Message recalculationMessage(int lastResult, bool allCatalogs);

    // ---- the database connection -------------------------------------------------------------
    // The question after the connection settings were saved in the maintenance dialog.
    static QString refreshConnectionQuestion();
};
