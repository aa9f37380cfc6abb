#pragma once

#include "CatalogBuilder.h"
#include "users/dbUser.h"

#include <QString>

class dbColumn;
class dbDesObject;
class dbMenu;
class dbTable;

// A new database of either engine holding the catalog of a record form with two tabs, loaded
// into the model:
//   KT_Projects ("Project" / "Projects"), on tab "General": Name (small text, the primary field),
//     Start (date), Status (option list Planned, Running, Done), Budget (integer, default 100),
//     Client (many to one -> KT_Clients, shown by Name), Photo (file shown as a picture, default
//     "42"), and the drawings: a line, a rectangle, a rounded rectangle, an oval and a label; on
//     tab "Details": Notes (long text, expanding down and right), Tasks (one to many ->
//     KT_Tasks) and Members (many to many -> KT_Clients). Data menus "Open tasks" (KT_Tasks
//     through Tasks) and "Team" (KT_Clients through Members).
//   KT_Clients: Name, Projects (one to many, partner Client), Member Of (many to many, partner
//     Members); records 1 "Acme", 2 "Globex".
//   KT_Tasks: Title, Project (many to one, partner Tasks); tasks 1-3 belong to project 1.
//   Projects: 1 "Apollo" (client Acme, started 1 March 2024, Running, budget 250, members Acme
//     and Globex), 2 "Borealis" (no client).
// With highIdentifiers every field, placement and drawing identifier lies above 40000 and the
// data menu "Open tasks" has the identifier of the Tasks field less 20000. Ann (7, current,
// with the database configuration right) holds every right.
class DataWindowFixture
{
public:
    DataWindowFixture();
    ~DataWindowFixture();
    DataWindowFixture(const DataWindowFixture &) = delete;
    DataWindowFixture &operator=(const DataWindowFixture &) = delete;

    bool build(const QString &engine, const QString &dataRoot, bool highIdentifiers = false);
    // Loads the model again from the database (the caches get new objects) and grants again.
    bool reload();
    void grantAll();

    dbTable *catalog(const QString &tableDBName) const;
    dbColumn *field(const QString &qualifiedName) const;
    int fieldID(const QString &qualifiedName) const { return m_builder.fieldID(qualifiedName); }
    int catalogID(const QString &tableDBName) const { return m_builder.catalogID(tableDBName); }
    dbMenu *tasksMenu() const;
    dbMenu *teamMenu() const;
    int tasksMenuID() const { return m_tasksMenuID; }
    int teamMenuID() const { return m_teamMenuID; }
    QList<int> drawingIDs() const { return m_drawingIDs; }

    dbUser ann;

private:
    bool fail(const QString &what);
    bool place(const QString &field, int tab, double x, double y, double w, double h, double control,
               bool expandDown = false, bool expandRight = false, int navOrder = 0);
    bool addDrawing(int type, double x, double y, double w, double h, int border, int fore, int back,
                    const QString &text = QString(), int rotation = 0, int alignment = 0);
    bool raiseIdentifiers(const QString &table, int last);

    CatalogBuilder m_builder;
    QString m_error;
    int m_tasksMenuID = 0;
    int m_teamMenuID = 0;
    QList<int> m_drawingIDs;
};
