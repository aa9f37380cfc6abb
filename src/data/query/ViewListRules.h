#pragma once

#include <QList>
#include <QString>

class dbUser;
class dbView;

// One row of the view list: the view's identifier, the shown name (a customised copy with the
// shared view's name in square brackets), "System", "Public" or "Private", "Default" or "".
struct ViewListRow {
    int viewID = 0;
    QString shownName;
    QString access;
    QString status;
    bool shared = false;   // drawn in red
};

// What the view list's buttons offer for the selected view.
struct ViewListButtons {
    bool createNew = false;
    bool modify = false;
    QString modifyCaption = QStringLiteral("Modify");
    bool filters = false;
    bool toggleDefault = false;
    QString toggleCaption = QStringLiteral("Set As Default");
    bool convert = false;
    QString convertCaption = QStringLiteral("Convert");
    bool deleteView = false;
};

// The rules of the view list of one owner (7 a catalog, 2 a data menu, 1 a relationship field):
// which views it lists, what its buttons offer, the editor task they open and the reordering of
// views. Widget-free: the view list dialog applies them.
class ViewListRules
{
public:
    // Reads the owner's shared views and the current user's own private views from the
    // database, ordered by type, order and name. The select's status (1 done).
    static int ReadRows(int ownerLoc, int tableID, int columnID, int menuID, QList<ViewListRow> *rows);
    // The button states for the selected view (nullptr: none) of a list of rowCount rows.
    static ViewListButtons ButtonStates(int ownerLoc, int rowCount, const dbView *selected, const dbUser &user);
    // True when the user may change the view: the private-view right, and for a shared view
    // also the public-view right.
    static bool MayChange(const dbView &view, const dbUser &user);
    // The view editor task of a new view (8 shared, 11 private) and of the modify button (9
    // change shared, 10 customise, 12 change private).
    static int NewViewTask(const dbUser &user);
    static int ModifyTask(const dbView &view, const dbUser &user);
    // Moves the view one place up or down among the listed views of its type (listed in order)
    // and numbers them all from 1.
    static void MoveView(const QList<int> &listedViewIDs, dbView &view, bool up);
    // True when the list has views and every one of them carries a filter.
    static bool AllViewsFiltered(const QList<int> &listedViewIDs);
};
