#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The rows of the access-right directive list: every directive (narrowed by the filters) in the
// order of precedence, the directive that wins over all others at the top with priority 1.
//
// The directives are read by authority descending, then group, user, catalog, level, field and
// owner flag ascending (the order in which the rights resolution applies them, a later one
// overriding an earlier one), and each row read goes to the top of the list, so the row read
// last stands first. Priority = N - i + 1 for the i-th row read of N counted.
struct DirectiveListRow {
    int ID = 0;
    int priority = 0;
    QString key;            // "ID" and the identifier
    QString tag;            // "7:<user>" or "8:<group>"; empty for another authority
    bool active = true;
    QStringList cells;      // one text per column of DirectiveList::headers()
    QList<qint64> colours;  // the text colour of each cell (BGR colour number), -1 the default
};

class DirectiveList
{
public:
    // Filter values; 0 means "Any". The group and the user filter exclude each other (the
    // window resets one when the other is chosen).
    struct Filter {
        int userGroupID = 0;
        int userID = 0;
        int objectType = 0;
        int tableID = 0;
    };

    static constexpr qint64 grantColour = 32768;     // green
    static constexpr qint64 denyColour = 255;        // red
    static constexpr qint64 greyColour = 13684944;   // light grey: "n/a" and inactive rows

    // "Pr.", "Authority", "Auth.Scope", "Catalog", "Field" and the eight permission columns.
    static const QStringList &headers();
    // The first permission column (the permission columns are centred).
    static constexpr int firstPermissionColumn = 5;

    // The cell of a stored permission value: "0" Deny in red, "1" Grant in green, the marker
    // "n/a" in grey; any other value an empty cell in the default colour.
    static QString PermissionText(const QString &stored, qint64 *colour);

    // Reads the directives under the filter into rows, top to bottom. A directive whose catalog
    // or field is no longer loaded shows "?" in its place; its permissions still show. 1 read,
    // -3 the count or the select failed (rows then empty).
    static int Fill(const Filter &filter, QList<DirectiveListRow> *rows);
    // Deletes the directive after the user's confirmation; a failed delete is reported
    // ("SQL Error"). 1 deleted, -2 not confirmed, -1 refused, else the failing status.
    static int DeleteDirective(int directiveID);
    // The row to select after a fill: the one of the remembered key, else the top row; -1 for
    // an empty list.
    static int RowToSelect(const QList<DirectiveListRow> &rows, const QString &rememberedKey);
};
