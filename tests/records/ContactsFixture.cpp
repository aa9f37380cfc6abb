/*
 * Makes a fresh contacts database out of metadata rows, physical tables and SQL inserts, then
 * loads it into the model caches that the tests read. build() comes first: it opens the database,
 * writes catalogs and records in one transaction, commits, registers the two users, loads the
 * structures, and then creates the menu and the view. The lookups afterwards go through the
 * builder or through identifiers that build() kept, so they follow the caches when reload() fills
 * them with new objects. The users are members whose addresses go into process-wide state, which
 * the destructor clears again.
 */
#include "ContactsFixture.h"

#include "EmptyDatabase.h"

#include "common/GlobalConfig.h"
#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "data/query/dbView.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"

#include <QCoreApplication>

namespace {

const QString C = QStringLiteral("KT_Contacts");
const QString M = QStringLiteral("KT_Companies");
const QString L = QStringLiteral("KT_Calls");

// Joins the two names into the qualified form the builder's functions take, such as
// KT_Contacts.KC_Name; an option is addressed by adding a slash and its text to that.
QString f(const QString &table, const char *column)
{
    return table + QLatin1Char('.') + QLatin1String(column);
}

// contactName takes its index modulo 10, so the list must keep ten entries. The mixed case makes a
// sort that heeds case differ from one that ignores it.
const char *const firstNames[] = {"Alice", "bob", "Carol", "dave", "Erin", "frank", "Grace", "heidi", "Ivan", "judy"};

} // namespace

ContactsFixture::ContactsFixture()
{
    // The inserts in build write the owners 7 and 8 as plain numbers, so a change of either
    // identifier has to be made there too.
    ann.ID = 7;
    ann.realName = QStringLiteral("Ann Archer");
    ann.loginName = QStringLiteral("ann");
    bob.ID = 8;
    bob.realName = QStringLiteral("Bob Baker");
    bob.loginName = QStringLiteral("bob");
    // The preferences' defaults: the list page's beige and the button face of input controls.
    for (dbUser *user : {&ann, &bob}) {
        user->prefBackColorDataPanel = 12310244;
        user->prefBackColorDataInput = 15790320;
    }
}

ContactsFixture::~ContactsFixture()
{
    // The map holds the address of a member that is about to end. An entry is removed only if it
    // points to this very object, because build leaves an entry alone when the identifier was
    // already taken by another user object.
    for (dbUser *user : {&ann, &bob}) {
        if (allUsersByID().value(QString::number(user->ID)) == user)
            allUsersByID().RemoveByKey(QString::number(user->ID));
    }
    // Compared by address, not by identifier, so that a current user set by someone else stays.
    // Without the reset the current user would refer to a destroyed member.
    if (&currentUser() == &ann || &currentUser() == &bob)
        ResetCurrentUser();
}

// Prefers the message that the builder or a failed statement left in m_error, and falls back to
// the general text when there is none. The constant false lets a caller report and leave in one
// statement.
bool ContactsFixture::fail(const QString &what)
{
    qWarning("Contacts fixture: %s", qPrintable(m_error.isEmpty() ? what : m_error));
    return false;
}

// The index picks the name and the tens give the two-digit number: 24 gives "Erin 02", 25 is
// turned into 24 and gives "Erin 02" again, and 250 gives "judy 24". The argument must be at least
// 1, since 0 would become the index -1.
QString ContactsFixture::contactName(int i)
{
    // Ten first names in mixed case, each with a number; every 25th record repeats the name
    // before it, so that equal names need the identifier to keep their order.
    const int n = (i % 25 == 0) ? i - 1 : i;
    return QStringLiteral("%1 %2").arg(QLatin1String(firstNames[n % 10])).arg(n / 10, 2, 10, QLatin1Char('0'));
}

dbTable *ContactsFixture::catalog(const QString &tableDBName) const
{
    return m_builder.catalog(tableDBName);
}

dbColumn *ContactsFixture::field(const QString &qualifiedName) const
{
    return m_builder.field(qualifiedName);
}

// Looked up by identifier at each call instead of kept as a pointer, because a reload puts new
// objects into the cache. A pointer from before a reload should be fetched again.
dbMenu *ContactsFixture::staffMenu() const
{
    return allMenusByID().value(QString::number(m_menuID));
}

dbView *ContactsFixture::contactsView() const
{
    return allViewsByID().value(QString::number(m_viewID));
}

void ContactsFixture::grantAll()
{
    m_builder.grantAll({C, M, L});
}

// The message is reached only when the load returns false, and as fail returns false too, the
// whole expression then is false.
bool ContactsFixture::reload()
{
    return m_builder.reloadModel({C, M, L}) || fail(QStringLiteral("the structure load failed"));
}

bool ContactsFixture::build(const QString &engine, const QString &dataRoot)
{
    // Emptied first, because fail would otherwise print a message left by an earlier build in
    // place of the new one.
    m_error.clear();
    // The builder gets the address of m_error and reports through it, which ties it to this
    // object. A new builder also starts the build without anything gathered by the one before.
    m_builder = CatalogBuilder(&m_error);
    CatalogBuilder &b = m_builder;
    // One server database per test program, made anew for each build from a template made once;
    // a new file each time.
    const QString name = engine == QLatin1String("postgres")
                             ? QStringLiteral("qv_contacts_") + QCoreApplication::applicationName().toLower()
                             : QStringLiteral("contacts");
    if (!EmptyDatabase::open(engine, dataRoot, name, QStringLiteral("fixture-secret")))
        return fail(QStringLiteral("cannot open a new ") + engine + QStringLiteral(" database"));

    // The preferences the lists read.
    globalConfig().maxRecordsPerPage = 100;
    globalConfig().sysRecalcGlobal = true;
    globalConfig().sysRecalcGridData = false;

    // Covers the metadata, the physical tables and the records, up to the commit below. The menu
    // and the view are created after that commit.
    TransactionScope transaction;
    // Serves only to build the display format string for the Salary placement; the object itself
    // is not written to the database.
    dbDesObject salaryFormat;
    salaryFormat.numUseThousandSep = true;
    salaryFormat.numUseFixedDecimals = true;
    salaryFormat.numDecimalCount = 2;
    // The chain stops at the first step that fails, and its order matters: catalogs before their
    // fields, both fields before the relation that joins them, and the physical tables last, when
    // all columns are known. Each relation is entered from both ends, with 4 for many to one, 3
    // for one to many and 5 for many to many. The arguments of relate are the field, the kind, the
    // other catalog, the partner field there and the field shown.
    bool ok = b.addCatalog(QStringLiteral("Contact"), QStringLiteral("Contacts"), C)
              && b.addCatalog(QStringLiteral("Company"), QStringLiteral("Companies"), M)
              && b.addCatalog(QStringLiteral("Call"), QStringLiteral("Calls"), L)
              && b.addField(C, QStringLiteral("Name"), QStringLiteral("KC_Name"), 1)
              && b.addField(C, QStringLiteral("City"), QStringLiteral("KC_City"), 1)
              && b.addField(C, QStringLiteral("Age"), QStringLiteral("KC_Age"), 10)
              && b.addField(C, QStringLiteral("Salary"), QStringLiteral("KC_Salary"), 11)
              && b.addField(C, QStringLiteral("Birthday"), QStringLiteral("KC_Birthday"), 20)
              && b.addField(C, QStringLiteral("Met"), QStringLiteral("KC_Met"), 22)
              && b.addField(C, QStringLiteral("VIP"), QStringLiteral("KC_VIP"), 25)
              && b.addField(C, QStringLiteral("Category"), QStringLiteral("KC_Category"), 30)
              && b.addField(C, QStringLiteral("Company"), QStringLiteral("KC_Company"), 40)
              && b.addField(C, QStringLiteral("Calls"), QStringLiteral("KC_Calls"), 40)
              && b.addField(C, QStringLiteral("Shared"), QStringLiteral("KC_Shared"), 40)
              && b.addField(M, QStringLiteral("Name"), QStringLiteral("KC_Name"), 1)
              && b.addField(M, QStringLiteral("Contacts"), QStringLiteral("KC_Contacts"), 40)
              && b.addField(L, QStringLiteral("Duration"), QStringLiteral("KC_Duration"), 10)
              && b.addField(L, QStringLiteral("Subject"), QStringLiteral("KC_Subject"), 1)
              && b.addField(L, QStringLiteral("Contact"), QStringLiteral("KC_Contact"), 40)
              && b.addField(L, QStringLiteral("Attendees"), QStringLiteral("KC_Attendees"), 40)
              && b.relate(f(C, "KC_Company"), 4, M, f(M, "KC_Contacts"), f(M, "KC_Name"))
              && b.relate(f(M, "KC_Contacts"), 3, C, f(C, "KC_Company"), f(C, "KC_Name"))
              && b.relate(f(C, "KC_Calls"), 3, L, f(L, "KC_Contact"), f(L, "KC_Subject"))
              && b.relate(f(L, "KC_Contact"), 4, C, f(C, "KC_Calls"), f(C, "KC_Name"))
              && b.relate(f(C, "KC_Shared"), 5, L, f(L, "KC_Attendees"), f(L, "KC_Subject"))
              && b.relate(f(L, "KC_Attendees"), 5, C, f(C, "KC_Shared"), f(C, "KC_Name"))
              && b.computed(C, QStringLiteral("Age Next"), QStringLiteral("KC_AgeNext"), 0, 10,
                            {QStringLiteral("nField(\"Age\") + 1")})
              && b.computed(C, QStringLiteral("Call Count"), QStringLiteral("KC_CallCount"), 4, 10, {f(C, "KC_Calls")})
              && b.option(f(C, "KC_Category"), 1, QStringLiteral("Customer"), 1)
              && b.option(f(C, "KC_Category"), 2, QStringLiteral("Supplier"), 2)
              && b.option(f(C, "KC_Category"), 3, QStringLiteral("Partner"), 3)
              && b.updatePlacement(f(C, "KC_Salary"), {{QStringLiteral("displayFormat"), salaryFormat.BuildDisplayFormat()}})
              && b.updatePlacement(f(L, "KC_Duration"), {{QStringLiteral("itemPosY"), 100}, {QStringLiteral("itemPosX"), 0}})
              && b.updatePlacement(f(L, "KC_Contact"), {{QStringLiteral("itemPosY"), 100}, {QStringLiteral("itemPosX"), 2000}})
              && b.updatePlacement(f(L, "KC_Subject"), {{QStringLiteral("itemPosY"), 500}, {QStringLiteral("itemPosX"), 0}})
              && b.createPhysicalTables();
    if (!ok)
        return fail(QStringLiteral("the catalogs could not be made"));

    QStringList records;
    // The contacts refer to companies by number, so this order decides who is meant: Acme becomes
    // 1 and Wayne 5 in the new table.
    for (const char *company : {"Acme", "Globex", "Initech", "Umbrella", "Wayne"})
        records << QStringLiteral("INSERT INTO KT_Companies (KC_Name, sysStatus, sysOwnerID) VALUES ('%1', 1, 7)")
                       .arg(QLatin1String(company));
    // Option identifiers are given out by the database and have to be looked up after the options
    // exist. Index 0 stands for no category, so every fourth contact has none, while 1, 2 and 3
    // follow the order of the options.
    const QString categories[] = {QStringLiteral("0"), QString::number(b.optionID(f(C, "KC_Category") + "/Customer")),
                                  QString::number(b.optionID(f(C, "KC_Category") + "/Supplier")),
                                  QString::number(b.optionID(f(C, "KC_Category") + "/Partner"))};
    const QStringList cities = {QStringLiteral("Oslo"), QStringLiteral("Bergen"), QStringLiteral("Trondheim")};
    // Every value follows from i, so a test can work out what it expects. Contact 1 is "bob 00" in
    // Bergen, aged 21, salary 1123.45, born 19710202, met 20240202013000, no VIP, a Customer of
    // company 2, owned by 8. Days stay within 1 to 28 and so exist in every month; the month of
    // the meeting stays within 1 to 9, which the fixed 0 before it relies on. QString::number
    // writes the salary with a point whatever the locale. Both computed columns start as 0.
    for (int i = 1; i <= contactCount; ++i) {
        records << QStringLiteral("INSERT INTO KT_Contacts (KC_Name, KC_City, KC_Age, KC_Salary, KC_Birthday, KC_Met, "
                                  "KC_VIP, KC_Category, KC_Company, KC_AgeNext, KC_CallCount, sysStatus, sysOwnerID) "
                                  "VALUES ('%1', '%2', %3, %4, %5, %6, %7, %8, %9, 0, 0, 1, %10)")
                       .arg(contactName(i), cities.at(i % 3))
                       .arg(20 + i % 45)
                       .arg(QString::number(1000 + i * 123.45, 'f', 2))
                       .arg(QStringLiteral("%1%2%3").arg(1970 + i % 30).arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')))
                       .arg(QStringLiteral("20240%1%2%3%4").arg(1 + i % 9).arg(1 + i % 28, 2, 10, QLatin1Char('0')).arg(i % 24, 2, 10, QLatin1Char('0')).arg(QStringLiteral("3000")))
                       .arg(i % 4 == 0 ? 1 : 0)
                       .arg(categories[i % 4])
                       .arg(i % 7 == 0 ? 0 : 1 + i % 5)
                       .arg(i % 2 == 0 ? 7 : 8);
    }
    // The number is the contact the call belongs to. The calls are numbered 1 to 4 in this order,
    // and the links below use calls 1 and 2.
    for (const auto &call : QList<std::pair<const char *, int>>{{"intro", 1}, {"offer", 1}, {"follow-up", 1}, {"visit", 2}})
        records << QStringLiteral("INSERT INTO KT_Calls (KC_Duration, KC_Subject, KC_Contact, sysStatus, sysOwnerID) "
                                  "VALUES (15, '%1', %2, 1, 7)").arg(QLatin1String(call.first)).arg(call.second);
    // The many-to-many pair is stored under the field of the lower identifier, its record first.
    const int shared = b.fieldID(f(C, "KC_Shared")), attendees = b.fieldID(f(L, "KC_Attendees"));
    for (int call : {1, 2}) {
        // Decides which side goes first. If Shared were field 11 and Attendees 17, call 1 would
        // give the row 11, 3, 1; with the two identifiers exchanged it would be 11, 1, 3.
        const bool contactsFirst = shared < attendees;
        records << QStringLiteral("INSERT INTO KS_sysNtoN (xNtoNColumnID, primaryTableRowID, secondaryTableRowID) "
                                  "VALUES (%1, %2, %3)")
                       .arg(std::min(shared, attendees))
                       .arg(contactsFirst ? 3 : call)
                       .arg(contactsFirst ? call : 3);
    }
    if (!CatalogBuilder::run(records, &m_error))
        return fail(QStringLiteral("the records could not be written"));
    if (transaction.commit() != 1)
        return fail(QStringLiteral("the fixture could not be committed"));

    // The map gets the addresses of the members, so the fixture must live as long as the model is
    // in use. The check keeps a second build from adding the same key again.
    for (dbUser *user : {&ann, &bob}) {
        if (!allUsersByID().contains(QString::number(user->ID)))
            allUsersByID().Add(user, QString::number(user->ID));
    }
    setCurrentUser(&ann);
    dbDatabase &db = currentDatabase();
    if (db.ReloadTableStructures() != 1)
        return fail(QStringLiteral("the structure load failed"));
    db.ReloadOptionLists();
    db.ReloadDesignObjects();

    // The data menu of a company's contacts and the shared default view of the contacts.
    dbMenu menu;
    menu.menuName = QStringLiteral("Staff");
    menu.parentTableID = b.catalogID(M);
    menu.xColumnID = b.fieldID(f(M, "KC_Contacts"));
    menu.dataTableID = b.catalogID(C);
    if (menu.CreateNewMenu() != 1)
        return fail(QStringLiteral("the data menu could not be made"));
    // The local object ends with this function; the identifier is what staffMenu needs to find the
    // cached menu.
    m_menuID = menu.ID;
    dbView view;
    view.vwName = QStringLiteral("All contacts");
    view.hostTableID = b.catalogID(C);
    // Two parallel lists, filled in the same pass so that each shown field has its width at the
    // same position.
    QStringList shown, widths;
    for (const char *column : {"KC_Name", "KC_City", "KC_Age", "KC_Salary", "KC_Birthday", "KC_Met", "KC_VIP",
                               "KC_Category", "KC_Company", "KC_AgeNext", "KC_CallCount"}) {
        shown << QString::number(b.fieldID(f(C, column)));
        widths << QStringLiteral("1200");
    }
    // The view must exist before its properties and default state can be set, and the chain keeps
    // that order. The second argument of the properties is the field to sort by.
    if (view.CreateNewView() != 1
        || view.UpdateViewProperties(shown.join(QLatin1Char(',')), QString::number(b.fieldID(f(C, "KC_Name"))),
                                     widths.join(QLatin1Char(',')), QString()) != 1
        || view.SetDefaultState(true) != 1)
        return fail(QStringLiteral("the view could not be made"));
    m_viewID = view.ID;
    // The load above ran before the menu and the view were made; this one reads the finished
    // database and grants the rights.
    return reload();
}

// Uses a fixed height of 315 and the same tab order for each field. A failure comes back as plain
// false without the warning of fail, so the caller has to check it.
bool ContactsFixture::placeOnForm(const QString &qualifiedName, double x, double y, double totWidth, double controlWidth)
{
    return m_builder.updatePlacement(qualifiedName, {{QStringLiteral("isVisible"), 1},
                                                     {QStringLiteral("formTabOrder"), 1},
                                                     {QStringLiteral("formTabName"), QStringLiteral("General")},
                                                     {QStringLiteral("itemPosX"), x},
                                                     {QStringLiteral("itemPosY"), y},
                                                     {QStringLiteral("totWidth"), totWidth},
                                                     {QStringLiteral("totHeight"), 315},
                                                     {QStringLiteral("controlWidth"), controlWidth}});
}
