#pragma once

#include <QString>

class ViewEditorLists;
class dbView;

// What the view editor saves: its task (8 create public, 9 change public, 10 customise a shared
// view, 11 create private, 12 change private), the view it changes or starts from, the owner
// (catalog, relationship field or data menu), the entered name and its lists.
struct ViewSaveRequest {
    int currentTask = 0;
    int modifyViewID = 0;
    int parentTableID = 0;
    int parentColumnID = 0;
    int parentMenuID = 0;
    QString name;                           // entered, trimmed
    const ViewEditorLists *lists = nullptr;
};

// "Save && Exit" of the view editor: checks the name, creates the view or changes it in place,
// makes the first shared view of an owner its default, writes the chosen widths back as the
// fields' default widths, reloads the views and offers the hint on cached computed fields.
// A creation is one transaction (the row, its lists and the default flag): a failure leaves
// nothing behind, says so once and keeps the editor open. Messages go through ShowMessageBox.
class ViewSaving
{
public:
    enum Outcome {
        Saved = 1,        // the editor closes
        BlankName = -1,   // refused: the name box takes the focus
        DuplicateName = -2,  // refused: the name box takes the focus with its text selected
        Failed = -3       // reported; the editor stays open as it is
    };

    static Outcome Save(const ViewSaveRequest &request);

    // True when another view of the same owner in the view cache has the name (trimmed, without
    // regard to case); in task 10 the shared view being customised does not count.
    static bool IsDuplicateViewName(const ViewSaveRequest &request);
    // The shared views of the owner in the view cache.
    static int CountPublicViewsOfOwner(int hostTableID, int xColumnID, int menuID);
    // Creates the view (type 0 or 2; with the shared view of a customisation). 1 done.
    static int CreateView(const ViewSaveRequest &request, int viewType, const dbView *sharedView);
    // Writes the lists and the name to the view of modifyViewID. 1 done.
    static int UpdateView(const ViewSaveRequest &request);
    // The displayed fields' widths that differ from their default width become their default,
    // stored and in memory; stops silently at the first write that fails.
    static void WriteBackDefaultWidths(const ViewEditorLists &lists);
    // Offers hint 3 when a displayed field or a sort key is a computed field over sub records.
    static void CheckComputedColumns(const ViewEditorLists &lists);
};
