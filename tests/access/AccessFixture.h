#pragma once

#include "CatalogFixture.h"

#include <QString>
#include <QStringList>

class DirectiveEditor;

// What the tests of the user, group and access-right dialogs share: the catalog fixture's
// database of an engine (KT_Customers and KT_Orders, both with an owner field) with a third
// user catalog KT_Memos without an owner field, two groups beside the built-in one, a user of
// each management level, and directives written the way the editor writes them.
//
//   group "Monitors"  management level 1, reads records
//   group "Editors"   level 0, reads, creates and updates records
//   "admin"           the built-in administrator (level 2, "System Administrators")
//   "monty"           Monty Monitor, member of Monitors (level 1)
//   "nora"            Nora Nobody, in no group (level 0)
//   "eddie"           Eddie Editor, member of Editors
class AccessFixture
{
public:
    // Opens the engine's database afresh (rows of earlier tests removed), adds the rows above
    // and logs on the administrator. False with a warning when anything failed.
    bool use(const QString &engine);

    // Binds the user as the logged-on one with his rights resolved.
    void logOn(int userID);
    // Logs on the user of that management level (2 admin, 1 monty, 0 nora).
    void logOnAtLevel(int level);

    int catalog(const QString &dbName) const { return m_db.catalog(dbName); }
    int field(const QString &tableDotColumn) const { return m_db.field(tableDotColumn); }
    int deletedCatalog() const { return m_db.deletedCatalog(); }
    int admin() const { return m_db.adminUserID(); }
    int adminGroup() const { return m_db.adminGroupID(); }
    int monitors() const { return m_monitors; }
    int editors() const { return m_editors; }
    int monty() const { return m_monty; }
    int nora() const { return m_nora; }
    int eddie() const { return m_eddie; }
    bool isServer() const { return m_db.isServer(); }

    // The editor's state of a directive written as "<who> <cat|fld> <target> <any|own> <perms>
    // [off]": who a group ("Monitors", "Editors", "admins") or a user ("@eddie", "@nora"...);
    // target "C", "O", "M" or "C.KC_Name" (C customers, O orders, M memos); perms eight digits at
    // catalog level (select, create, update, delete, activate, protect, import, export), one
    // digit 0 Deny, 1 Read, 2 Write at field level.
    void describe(const QString &directive, DirectiveEditor &editor) const;
    // Inserts the directive through the editor's writer; its identifier, 0 when not written.
    int addDirective(const QString &directive);
    // The stored value of a column of a directive row ("<none>" without the row).
    static QString directiveColumn(int directiveID, const QString &column);
    static int directiveCount();

    int userByName(const QString &name) const;
    int groupByName(const QString &name) const;

private:
    bool addMemos();

    CatalogFixture m_db;
    int m_monitors = 0;
    int m_editors = 0;
    int m_monty = 0;
    int m_nora = 0;
    int m_eddie = 0;
};

// Saves a review copy under build/screenshots/access/.
void snapAccess(class QWidget *window, const QString &name);
