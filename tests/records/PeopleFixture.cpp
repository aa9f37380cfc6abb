/*
 * Creates a database with one catalog of people, its records and a default view, and loads it into
 * the model. build defines the catalog, inserts the rows in one transaction, registers the users,
 * makes the view and ends in reload, which loads the model and then opens the rights and sets
 * which placements show. Lookups go through identifiers kept by m_builder, so they depend on an
 * earlier build. The destructor takes back the users, which live in this object.
 */
#include "PeopleFixture.h"

#include "EmptyDatabase.h"

#include "common/GlobalConfig.h"
#include "data/connection/TransactionScope.h"
#include "data/model/dbDatabase.h"
#include "data/query/dbView.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"

#include <QCoreApplication>

namespace {

const QString P = QStringLiteral("KT_People");

QString f(const char *column)
{
    return P + QLatin1Char('.') + QLatin1String(column);
}

// The fields reload makes visible. Each must also be added in build, or reload finds no column for
// it and fails.
const char *const placed[] = {"KC_Name", "KC_Kind", "KC_Member", "KC_Count", "KC_Day", "KC_Moment", "KC_Keeper"};

} // namespace

PeopleFixture::PeopleFixture()
{
    ann.ID = 7;
    ann.realName = QStringLiteral("Ann Archer");
    ann.loginName = QStringLiteral("ann");
    ann.allowDBconfig = true;
    bob.ID = 8;
    bob.realName = QStringLiteral("Bob Baker");
    bob.loginName = QStringLiteral("bob");
    isik.ID = 9;
    isik.realName = QStringLiteral("IŞIK KAYA");
    isik.loginName = QStringLiteral("ikaya");
    for (dbUser *user : {&ann, &bob, &isik}) {
        user->prefBackColorDataPanel = 12310244;
        user->prefBackColorDataInput = 15790320;
    }
}

PeopleFixture::~PeopleFixture()
{
    for (dbUser *user : {&ann, &bob, &isik}) {
        if (allUsersByID().value(QString::number(user->ID)) == user)
            allUsersByID().RemoveByKey(QString::number(user->ID));
    }
    if (&currentUser() == &ann)
        ResetCurrentUser();
}

bool PeopleFixture::fail(const QString &what)
{
    qWarning("People fixture: %s", qPrintable(m_error.isEmpty() ? what : m_error));
    return false;
}

dbTable *PeopleFixture::people() const
{
    // Looked up by identifier at each call, so the answer is the table now in the cache; a pointer
    // kept across a reload may no longer be that one.
    return allTablesByID().value(QString::number(m_builder.catalogID(P)));
}

dbColumn *PeopleFixture::field(const char *column) const
{
    return allColumnsByID().value(QString::number(m_builder.fieldID(f(column))));
}

int PeopleFixture::optionID(const char *text) const
{
    // The key is the full field name, a slash and the text, as in "KT_People.KC_Kind/Smithson".
    return m_builder.optionID(f("KC_Kind") + QLatin1Char('/') + QLatin1String(text));
}

bool PeopleFixture::reload()
{
    dbDatabase &db = currentDatabase();
    // The structures come first, as the options, placements and views loaded next belong to their
    // columns and tables.
    if (db.ReloadTableStructures() != 1)
        return fail(QStringLiteral("the structure load failed"));
    db.ReloadOptionLists();
    db.ReloadDesignObjects();
    db.ReloadDataMenus();
    db.ReloadTableViews();
    dbTable *table = people();
    if (!table)
        return fail(QStringLiteral("the catalog is not loaded"));
    // Set on the loaded objects only, so each reload repeats them, together with the rights and
    // visibility below.
    table->optShowSearchBox = true;
    table->optShowViewBox = true;
    for (bool *flag : {&table->authSelectAnyUser, &table->authCreateAnyUser, &table->authUpdateAnyUser,
                       &table->authDeleteAnyUser, &table->authSelectOwner, &table->authUpdateOwner,
                       &table->authDeleteOwner})
        *flag = true;
    for (dbColumn *column : table->dbColsByID) {
        column->authOwner = 2;
        column->authAnyUser = 2;
    }
    // The built-in fields keep their hidden placements; the user fields are placed visibly.
    for (dbColumn *column : table->dbColsByID) {
        // Hides every placement, the seven listed fields included; the next loop shows those
        // again, so the two cannot be swapped.
        if (column->designObject())
            column->designObject()->isVisible = false;
    }
    for (const char *column : placed) {
        dbColumn *fieldShown = field(column);
        if (!fieldShown || !fieldShown->designObject())
            return fail(QStringLiteral("a field has no placement"));
        fieldShown->designObject()->isVisible = true;
    }
    return true;
}

bool PeopleFixture::build(const QString &engine, const QString &dataRoot)
{
    m_error.clear();
    m_builder = CatalogBuilder(&m_error);
    CatalogBuilder &b = m_builder;
    // One server database per test program, made anew for each build from a template made once;
    // a new file each time.
    const QString name = engine == QLatin1String("postgres")
                             ? QStringLiteral("qv_people_") + QCoreApplication::applicationName().toLower()
                             : QStringLiteral("people");
    if (!EmptyDatabase::open(engine, dataRoot, name, QStringLiteral("fixture-secret")))
        return fail(QStringLiteral("cannot open a new ") + engine + QStringLiteral(" database"));
    globalConfig().maxRecordsPerPage = 100;
    globalConfig().sysRecalcGlobal = true;
    globalConfig().sysRecalcGridData = false;

    TransactionScope transaction;
    bool ok = b.addCatalog(QStringLiteral("Person"), QStringLiteral("People"), P)
              && b.addField(P, QStringLiteral("Name"), QStringLiteral("KC_Name"), 1)
              && b.addField(P, QStringLiteral("Kind"), QStringLiteral("KC_Kind"), 30)
              && b.addField(P, QStringLiteral("Member"), QStringLiteral("KC_Member"), 25)
              && b.addField(P, QStringLiteral("Count"), QStringLiteral("KC_Count"), 10)
              && b.addField(P, QStringLiteral("Day"), QStringLiteral("KC_Day"), 20)
              && b.addField(P, QStringLiteral("Moment"), QStringLiteral("KC_Moment"), 22)
              && b.addField(P, QStringLiteral("Keeper"), QStringLiteral("KC_Keeper"), 35)
              && b.option(f("KC_Kind"), 1, QStringLiteral("Smithson"), 1)
              && b.option(f("KC_Kind"), 2, QStringLiteral("Miller"), 2)
              && b.createPhysicalTables();
    if (!ok)
        return fail(QStringLiteral("the catalog could not be made"));
    // The rows store a choice by its identifier, which can be looked up only now that the options
    // have been made.
    const int smithson = optionID("Smithson"), miller = optionID("Miller");
    struct Row {
        const char *name;
        int kind;
        int keeper;
    };
    // Two pairs of names differ only where LIKE has wildcards: an unescaped "a_b" also matches
    // "axb", and "100% pure" also matches "100 pure". Kind 0 is a row without a choice.
    const Row rows[] = {{"John SMITH", miller, 7}, {"Ann Smithson", smithson, 7}, {"100% pure", 0, 8},
                        {"100 pure", 0, 8},        {"a_b", 0, 8},              {"axb", 0, 8},
                        {"Bob Miller", miller, 9}};
    QStringList records;
    // Row i gets member i % 2, count 10 + i and day 20240101 + i; the last, i = 6, has 0, 16 and
    // 20240107. The day is plain integer addition, so it stays a real date only up to 31 rows.
    for (int i = 0; i < int(std::size(rows)); ++i) {
        records << QStringLiteral("INSERT INTO KT_People (KC_Name, KC_Kind, KC_Member, KC_Count, KC_Day, KC_Moment, "
                                  "KC_Keeper, sysStatus, sysOwnerID) VALUES ('%1', %2, %3, %4, %5, %6, %7, 1, 7)")
                       .arg(QLatin1String(rows[i].name))
                       .arg(rows[i].kind)
                       .arg(i % 2)
                       .arg(10 + i)
                       .arg(20240101 + i)
                       .arg(QStringLiteral("202401%1093000").arg(1 + i, 2, 10, QLatin1Char('0')))
                       .arg(rows[i].keeper);
    }
    if (!CatalogBuilder::run(records, &m_error))
        return fail(QStringLiteral("the records could not be written"));
    // The definitions and records above form one transaction: an earlier return leaves it
    // uncommitted, and the loads below come after the commit.
    if (transaction.commit() != 1)
        return fail(QStringLiteral("the fixture could not be committed"));

    for (dbUser *user : {&ann, &bob, &isik}) {
        if (!allUsersByID().contains(QString::number(user->ID)))
            allUsersByID().Add(user, QString::number(user->ID));
    }
    setCurrentUser(&ann);
    dbDatabase &db = currentDatabase();
    // The view is made against a loaded catalog; the reload at the end then brings the new view
    // itself into the model.
    if (db.ReloadTableStructures() != 1)
        return fail(QStringLiteral("the structure load failed"));
    dbView view;
    view.vwName = QStringLiteral("People");
    view.hostTableID = b.catalogID(P);
    QStringList shown;
    for (const char *column : {"KC_Name", "KC_Kind", "KC_Count"})
        shown << QString::number(b.fieldID(f(column)));
    // Each step runs only if the one before returned 1, so a view that could not be created is not
    // given fields or a default state.
    if (view.CreateNewView() != 1
        || view.UpdateViewProperties(shown.join(QLatin1Char(',')), QString::number(b.fieldID(f("KC_Name"))),
                                     QStringLiteral("2000,1500,1000"), QString()) != 1
        || view.SetDefaultState(true) != 1)
        return fail(QStringLiteral("the view could not be made"));
    return reload();
}
