#pragma once

#include "ProjectsFixture.h"

#include <QList>
#include <QString>

class dbView;

// The projects of ProjectsFixture (KT_Projects, KT_Tasks, KT_Tags) on either engine, with two
// user groups and the data menu "Open work" on a project's form listing its tasks:
//   Ann (7) belongs to "Designers" (every right, public views included), Bob (8) to "Staff"
//   (private views only); both may read every field unless a directive says otherwise.
// Ann is logged on: the groups, the users, their rights, the data menus and the views are
// loaded.
class ViewsFixture
{
public:
    // Builds everything on the engine; false with a warning otherwise.
    bool build(const QString &engine, const QString &dataRoot);
    // Makes the user the logged-on one and resolves the rights again.
    bool logOn(int userID);
    // Forbids a group to read a field (a directive on the field, for every record).
    bool denyRead(int groupID, const QString &qualifiedField);

    // A stored view (the owner as the view editor writes it) with the lists given; a system
    // view has no creator. Its identifier, 0 on failure. The views are not reloaded.
    int addView(const QString &name, int type, int tableID, int columnID, int menuID, const QString &shown = QString(),
                const QString &sorted = QString(), const QString &widths = QString(), bool system = false,
                int userID = 0);
    // The stored text of a column of a view's row.
    static QString viewColumn(int viewID, const char *column);
    // The stored filter items of a view, one "item<parent L|C logic cols compType 'value'" each,
    // ordered by item number.
    static QStringList filterRows(int viewID);
    void reloadViews();

    dbTable *projects() const { return p.catalog(QStringLiteral("KT_Projects")); }
    dbTable *tasks() const { return p.catalog(QStringLiteral("KT_Tasks")); }
    int tasksID() const { return p.catalogID(QStringLiteral("KT_Tasks")); }
    int projectsID() const { return p.catalogID(QStringLiteral("KT_Projects")); }
    int field(const QString &qualifiedName) const { return p.fieldID(qualifiedName); }

    ProjectsFixture p;
    int designers = 0;
    int staff = 0;
    int menuID = 0;
};
