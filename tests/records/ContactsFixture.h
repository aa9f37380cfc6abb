#pragma once

#include "CatalogBuilder.h"
#include "users/dbUser.h"

#include <QString>

class dbColumn;
class dbMenu;
class dbTable;
class dbView;

// A new database of either engine with the empty schema and three catalogs made through their
// metadata rows and loaded into the model (structures, option lists, placements, data menus,
// views):
//   KT_Contacts, 250 records: Name, City, Age (integer), Salary (decimal shown with grouping
//     and two fixed decimals), Birthday (date), Met (date-time), VIP (check box), Category
//     (option list Customer, Supplier, Partner), Company (many to one -> KT_Companies, shown by
//     Name), Calls (one to many -> KT_Calls), Shared (many to many -> KT_Calls), and the
//     computed fields Age Next (Age + 1) and Call Count (the related calls; stored 0). Records
//     of even number belong to Ann (7), odd ones to Bob (8); every seventh has no company.
//   KT_Companies: Name, Contacts (one to many, partner Company); 5 records Acme, Globex,
//     Initech, Umbrella, Wayne; a data menu "Staff" lists their contacts.
//   KT_Calls: Duration (integer), Subject, Contact (many to one, partner Calls), Attendees
//     (many to many, partner Shared); no view, placed Duration and Contact in the first form
//     row and Subject below; contact 1 has calls 1-3, contact 2 call 4; calls 1 and 2 are
//     shared with contact 3.
// A shared default view "All contacts" of KT_Contacts shows every field but Calls and Shared,
// sorted by Name. Ann is the current user; every right is granted on the three catalogs.
class ContactsFixture
{
public:
    ContactsFixture();
    ~ContactsFixture();
    ContactsFixture(const ContactsFixture &) = delete;
    ContactsFixture &operator=(const ContactsFixture &) = delete;

    // Opens a new database ("sqlite" or "postgres"), builds everything and loads the model;
    // false with a warning otherwise.
    bool build(const QString &engine, const QString &dataRoot);
    // Loads the model again from the database (the caches get new objects) and grants again.
    bool reload();
    // Every record right and field level on the three catalogs.
    void grantAll();

    // Shows a field on the first tab of its catalog's form, its box at x, y (twips); takes
    // effect with the next reload.
    bool placeOnForm(const QString &qualifiedName, double x, double y, double totWidth, double controlWidth);

    dbTable *catalog(const QString &tableDBName) const;
    dbColumn *field(const QString &qualifiedName) const;
    dbMenu *staffMenu() const;
    dbView *contactsView() const;
    int fieldID(const QString &qualifiedName) const { return m_builder.fieldID(qualifiedName); }

    static constexpr int contactCount = 250;
    // The name of contact number i (1 to 250).
    static QString contactName(int i);

    dbUser ann, bob;

private:
    bool fail(const QString &what);

    CatalogBuilder m_builder;
    QString m_error;
    int m_menuID = 0;
    int m_viewID = 0;
};
