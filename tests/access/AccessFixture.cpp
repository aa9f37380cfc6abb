/*
 * Builds the database the access tests run on and turns short directive texts into editor states.
 * use() opens the engine's database, adds the memo catalog when it is absent, inserts groups
 * before the users that belong to them, and ends by logging on the administrator. The identifiers
 * it stores in the members are what the name lookups, describe() and addDirective() work with
 * afterwards, so use() must have succeeded before them. Directives go through the editor's
 * candidate and its writer, while the two readers query the table directly.
 */
#include "AccessFixture.h"

#include "WindowShots.h"

#include "access/DirectiveEditor.h"
#include "app/InitGlobals.h"
#include "common/GlobalConstants.h"
#include "data/model/dbDatabase.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"

#include <QCoreApplication>
#include <QTest>

namespace {

// One database for each test program: the programs run side by side.
QString fixtureDatabase()
{
    // An application named "tst_Access" gets the database "qv_tst_access".
    return QStringLiteral("qv_") + QCoreApplication::applicationName().toLower();
}

} // namespace

bool AccessFixture::use(const QString &engine)
{
    FillGlobalTables();
    globalConstants().adminGroupName = QStringLiteral("System Administrators");
    if (!m_db.use(engine, fixtureDatabase()))
        return false;
    // A database kept from an earlier run may already hold the catalog, so it is created only when
    // its identifier is 0.
    if (m_db.catalog(QStringLiteral("KT_Memos")) == 0 && !addMemos())
        return false;
    // The tests write many small rows; the local file need not wait for the disk after each.
    if (!m_db.isServer())
        CatalogFixture::exec(QStringLiteral("PRAGMA synchronous=OFF"));
    // The first digit is the management level, 1 here and 0 for Editors; the digit at index 10 is
    // the read right, which both groups have.
    m_monitors = CatalogFixture::insert(QStringLiteral("INSERT INTO KS_sysUserGroups (groupName, userGroupIsActive, "
                                                       "authSettings) VALUES ('Monitors', 1, '1000000000100')"));
    m_editors = CatalogFixture::insert(QStringLiteral("INSERT INTO KS_sysUserGroups (groupName, userGroupIsActive, "
                                                      "authSettings) VALUES ('Editors', 1, '0000000000111')"));
    // The group's identifier alone forms the membership list; group 0 gives an empty list.
    const auto user = [](const char *login, const char *name, int group) {
        return CatalogFixture::insert(QStringLiteral("INSERT INTO KS_sysUsers (loginName, realName, isActive, "
                                                     "userGroupMemberships, loginPassword) VALUES ('%1', '%2', 1, "
                                                     "'%3', '')")
                                          .arg(QLatin1String(login), QLatin1String(name),
                                               group > 0 ? QString::number(group) : QString()));
    };
    m_monty = user("monty", "Monty Monitor", m_monitors);
    m_nora = user("nora", "Nora Nobody", 0);
    m_eddie = user("eddie", "Eddie Editor", m_editors);
    if (!m_monitors || !m_editors || !m_monty || !m_nora || !m_eddie)
        return false;
    // Logging on reloads groups and users, so it has to follow the inserts; the level check then
    // proves that the rights were resolved.
    logOn(admin());
    return currentUser().allowAuthControl == 2;
}

// Registers the catalog, creates its table, then adds each column twice: physically and as a
// descriptive row. ID has storage 0 and gets the descriptive row only.
bool AccessFixture::addMemos()
{
    sqlQuery q;
    if (q.directInsertIntoSysTables(QStringLiteral("Memo"), QStringLiteral("Memos"), QStringLiteral("KT_Memos"), 1, 0,
                                    true)
            != 1
        || q.sqlCreateTable(QStringLiteral("KT_Memos")) != 1)
        return false;
    // Taken from q, which inserted the catalog row; the column rows below use a query of their
    // own.
    const int tableID = q.lastInsertedID();
    struct Def {
        const char *dbName;
        const char *title;
        int dataType;
        int kind;
        int storage;
    };
    for (const Def &f : {Def{"ID", "ID", 10, 3, 0}, Def{"sysStatus", "Record Status", 50, 1, 50},
                         Def{"KC_Title", "Title", 1, 0, 1}}) {
        sqlQuery c;
        if (f.storage && c.sqlCreateColumn(QStringLiteral("KT_Memos"), QLatin1String(f.dbName), f.storage,
                                           f.storage == 1 ? QString() : QStringLiteral("0"), false)
                             != 1)
            return false;
        if (c.directInsertIntoSysColumns(QLatin1String(f.title), QLatin1String(f.dbName), tableID, f.dataType, f.kind,
                                         QString())
            != 1)
            return false;
    }
    // The catalog fixture reads the identifiers with its next use.
    return m_db.use(m_db.isServer() ? QStringLiteral("postgres") : QStringLiteral("sqlite"),
                    fixtureDatabase())
           && m_db.catalog(QStringLiteral("KT_Memos")) > 0;
}

// The order matters: the user is unset while the user list is loaded anew, then looked up in the
// new list, and the rights are resolved last for that user.
void AccessFixture::logOn(int userID)
{
    currentDatabase().ReloadAllUserGroups();
    setCurrentUser(nullptr);
    currentDatabase().ReloadAllUsers(false);
    setCurrentUser(GetUserByID(userID, false));
    currentDatabase().ReloadAccessRights();
}

void AccessFixture::logOnAtLevel(int level)
{
    logOn(level == 2 ? admin() : level == 1 ? m_monty : m_nora);
}

// An unknown name gives Eddie, so "@nobody" needs its identifier cleared by the caller.
int AccessFixture::userByName(const QString &name) const
{
    if (name == QLatin1String("admin"))
        return admin();
    if (name == QLatin1String("monty"))
        return m_monty;
    if (name == QLatin1String("nora"))
        return m_nora;
    return m_eddie;
}

// Names other than the two groups, such as "admins", give the built-in group.
int AccessFixture::groupByName(const QString &name) const
{
    if (name == QLatin1String("Monitors"))
        return m_monitors;
    if (name == QLatin1String("Editors"))
        return m_editors;
    return adminGroup();
}

// Needs at least five words. "@eddie fld C.KC_Name any 2" gives authority 7, Eddie's identifier,
// group 0, object type 2, the column KT_Customers.KC_Name and field access 2.
void AccessFixture::describe(const QString &directive, DirectiveEditor &editor) const
{
    const QStringList p = directive.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const bool user = p.at(0).startsWith(QLatin1Char('@'));
    editor.authority = user ? 7 : 8;
    editor.userID = user ? userByName(p.at(0).mid(1)) : 0;
    editor.userGroupID = user ? 0 : groupByName(p.at(0));
    const bool fieldLevel = p.at(1) == QLatin1String("fld");
    editor.objectType = fieldLevel ? 2 : 1;
    const QString letter = p.at(2).section(QLatin1Char('.'), 0, 0);
    const QString table = letter == QLatin1String("C")   ? QStringLiteral("KT_Customers")
                          : letter == QLatin1String("O") ? QStringLiteral("KT_Orders")
                                                         : QStringLiteral("KT_Memos");
    editor.tableID = catalog(table);
    editor.columnID = fieldLevel ? field(table + QLatin1Char('.') + p.at(2).section(QLatin1Char('.'), 1)) : 0;
    editor.ownerChecked = p.at(3) == QLatin1String("own");
    // Cleared first, so a field directive has no catalog rights and a short digit string leaves
    // the remaining ones at 0.
    editor.perms.fill(0);
    if (fieldLevel) {
        editor.fieldAccess = p.at(4).toInt();
    } else {
        for (int i = 0; i < 8 && i < p.at(4).size(); ++i)
            editor.perms[size_t(i)] = p.at(4).at(i) == QLatin1Char('1') ? 1 : 0;
    }
    editor.isActive = !(p.size() > 5 && p.at(5) == QLatin1String("off"));
}

// Task 4 inserts. The result is 0 for a duplicate as well as for a refused or failed write, so
// callers check it where that matters.
int AccessFixture::addDirective(const QString &directive)
{
    DirectiveEditor editor;
    describe(directive, editor);
    AccessRightDirective candidate = editor.Candidate();
    int duplicate = 0;
    return candidate.Write(4, 0, &duplicate) == 1 ? candidate.ID : 0;
}

QString AccessFixture::directiveColumn(int directiveID, const QString &column)
{
    const QVariant value = CatalogFixture::scalar(
        QStringLiteral("SELECT %1 FROM KS_sysAccessRights WHERE ID=%2").arg(column).arg(directiveID));
    return value.isValid() ? value.toString() : QStringLiteral("<none>");
}

int AccessFixture::directiveCount()
{
    return CatalogFixture::scalar(QStringLiteral("SELECT COUNT(*) FROM KS_sysAccessRights")).toInt();
}

void snapAccess(QWidget *window, const QString &name)
{
    QvTest::snap(window, QStringLiteral("access"), name);
}
