/*
 * Creates a database with two related catalogs, fills it with records and loads it into the model.
 * build works in a fixed order: open the database, define catalogs, fields and relations, make the
 * tables, insert, commit, register the users, load the model and set options on the loaded
 * objects. The accessors look objects up through m_builder, so they depend on a build that
 * succeeded. The destructor takes back the users, which live in this object.
 */
#include "GuideFixture.h"

#include "EmptyDatabase.h"

#include "common/GlobalConfig.h"
#include "data/connection/TransactionScope.h"
#include "data/model/dbDataSet.h"
#include "data/model/dbDatabase.h"
#include "data/query/QueryResultCache.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"

#include <QCoreApplication>

namespace {

const QString F = QStringLiteral("KT_Firms");
const QString D = QStringLiteral("KT_Deals");

QString f(const QString &table, const char *column)
{
    return table + QLatin1Char('.') + QLatin1String(column);
}

} // namespace

GuideFixture::GuideFixture()
{
    ann.ID = 7;
    ann.realName = QStringLiteral("Ann Archer");
    ann.loginName = QStringLiteral("ann");
    bob.ID = 8;
    bob.realName = QStringLiteral("Bob Baker");
    bob.loginName = QStringLiteral("bob");
    for (dbUser *user : {&ann, &bob}) {
        user->prefBackColorDataPanel = 12310244;
        user->prefBackColorDataInput = 15790320;
    }
}

GuideFixture::~GuideFixture()
{
    for (dbUser *user : {&ann, &bob}) {
        if (allUsersByID().value(QString::number(user->ID)) == user)
            allUsersByID().RemoveByKey(QString::number(user->ID));
    }
    // Bob is checked too, since a test may have made him current; a reference to either would
    // dangle after this.
    if (&currentUser() == &ann || &currentUser() == &bob)
        ResetCurrentUser();
}

bool GuideFixture::fail(const QString &what)
{
    // A message already in m_error, whose address the builder was given, wins over the general
    // text. The constant false lets build return the result of this call directly.
    qWarning("Guide fixture: %s", qPrintable(m_error.isEmpty() ? what : m_error));
    return false;
}

dbTable *GuideFixture::firms() const
{
    return m_builder.catalog(F);
}

dbTable *GuideFixture::deals() const
{
    return m_builder.catalog(D);
}

// The dot decides: "Firms.Name" becomes "KT_Firms.KC_Name", while "Firm" does not match the prefix
// and becomes "KT_Deals.KC_Firm".
dbColumn *GuideFixture::field(const QString &name) const
{
    if (name.startsWith(QLatin1String("Firms.")))
        return m_builder.field(F + QStringLiteral(".KC_") + name.mid(6));
    return m_builder.field(D + QStringLiteral(".KC_") + name);
}

dbDesObject *GuideFixture::placement(const QString &name) const
{
    dbColumn *column = field(name);
    return column ? column->designObject() : nullptr;
}

std::unique_ptr<dbDataSet> GuideFixture::dealRow(int id, bool named) const
{
    sqlQuery q;
    q.selectNamedValues = named;
    q.AddAllSelectableColumns(deals());
    return q.sqlSelectSingleRowDataSetByID(deals(), id);
}

bool GuideFixture::build(const QString &engine, const QString &dataRoot)
{
    m_error.clear();
    // A new builder starts without the names of an earlier build. It is given the address of
    // m_error, so the fixture has to stay where it is.
    m_builder = CatalogBuilder(&m_error);
    CatalogBuilder &b = m_builder;
    // The server's database name carries the program's name, so differently named test programs do
    // not share one; lower case matches what PostgreSQL makes of unquoted names.
    const QString name = engine == QLatin1String("postgres")
                             ? QStringLiteral("qv_guide_") + QCoreApplication::applicationName().toLower()
                             : QStringLiteral("guide");
    if (!EmptyDatabase::open(engine, dataRoot, name, QStringLiteral("fixture-secret")))
        return fail(QStringLiteral("cannot open a new ") + engine + QStringLiteral(" database"));
    // Results cached from a previous database must not answer queries on the new one.
    QueryResultCache::clear();
    globalConfig().maxGuideItemCount = 200;

    TransactionScope transaction;
    // The chain stops at the first failure. Fields come before the relations that name them, and
    // the two relate calls mirror each other: KC_Firm names KC_Deals as its partner and the
    // reverse.
    bool ok = b.addCatalog(QStringLiteral("Firm"), QStringLiteral("Firms"), F)
              && b.addCatalog(QStringLiteral("Deal"), QStringLiteral("Deals"), D)
              && b.addField(F, QStringLiteral("Name"), QStringLiteral("KC_Name"), 1)
              && b.addField(F, QStringLiteral("Deals"), QStringLiteral("KC_Deals"), 40)
              && b.addField(D, QStringLiteral("Title"), QStringLiteral("KC_Title"), 1)
              && b.addField(D, QStringLiteral("Firm"), QStringLiteral("KC_Firm"), 40)
              && b.addField(D, QStringLiteral("Start"), QStringLiteral("KC_Start"), 20)
              && b.addField(D, QStringLiteral("Due"), QStringLiteral("KC_Due"), 22)
              && b.addField(D, QStringLiteral("Hour"), QStringLiteral("KC_Hour"), 21)
              && b.addField(D, QStringLiteral("Tags"), QStringLiteral("KC_Tags"), 1)
              && b.addField(D, QStringLiteral("Mail"), QStringLiteral("KC_Mail"), 1)
              && b.relate(f(D, "KC_Firm"), 4, F, f(F, "KC_Deals"), f(F, "KC_Name"))
              && b.relate(f(F, "KC_Deals"), 3, D, f(D, "KC_Firm"), f(D, "KC_Title"))
              && b.createPhysicalTables();
    double top = 120;
    for (const char *column : {"KC_Title", "KC_Firm", "KC_Start", "KC_Due", "KC_Hour", "KC_Tags", "KC_Mail"}) {
        ok = ok && b.updatePlacement(f(D, column), {{QStringLiteral("isVisible"), 1},
                                                     {QStringLiteral("formTabOrder"), 1},
                                                     {QStringLiteral("formTabName"), QStringLiteral("General")},
                                                     {QStringLiteral("itemPosX"), 120},
                                                     {QStringLiteral("itemPosY"), top},
                                                     {QStringLiteral("totWidth"), 4200},
                                                     {QStringLiteral("totHeight"), 390},
                                                     {QStringLiteral("controlWidth"), 3000}});
        // Steps of 450 leave 60 between placements 390 high: Title at 120, Firm at 570, Mail at
        // 2820.
        top += 450;
    }
    if (!ok)
        return fail(QStringLiteral("the catalogs could not be made"));

    QStringList records;
    // The order matters: the deals below refer to firms by row number, counted from 1, so 2 is the
    // first Globex and 8 the empty name. A firm added in the middle shifts them.
    const QList<std::tuple<const char *, int, int>> firmRows = {
        {"Acme", 1, 7},     {"Globex", 1, 7},    {"Globex", 1, 7}, {"Initech", 1, 7},
        {"Umbrella", 0, 7}, {"Wayne", 3, 7},     {"Stark", 1, 8},  {"", 1, 7},
        {"100% Pure", 1, 7}, {"1000 Ideas", 1, 7}, {"Hooli", 2, 7}};
    // Each arg call fills the lowest marker left in the string, so the later calls search the
    // inserted name too. "100% Pure" survives because no digit follows its percent sign.
    for (const auto &[firm, state, owner] : firmRows)
        records << QStringLiteral("INSERT INTO KT_Firms (KC_Name, sysStatus, sysOwnerID) VALUES ('%1', %2, %3)")
                       .arg(QLatin1String(firm))
                       .arg(state)
                       .arg(owner);
    const QString deal = QStringLiteral("INSERT INTO KT_Deals (KC_Title, KC_Firm, KC_Start, KC_Due, KC_Hour, KC_Tags, "
                                        "KC_Mail, sysStatus, sysOwnerID) VALUES ('%1', %2, %3, %4, %5, '%6', '%7', 1, %8)");
    // A start is year, month and day (20240301), a due adds the time (20240315093000, beyond a
    // 32-bit int and passed as text), and an hour is 930 for 9:30. A deal without one gets -1.
    records << deal.arg(QStringLiteral("Alpha")).arg(2).arg(20240301).arg(QStringLiteral("20240315093000")).arg(930)
                   .arg(QStringLiteral("red, green"), QStringLiteral("ann@acme.com")).arg(7)
            << deal.arg(QStringLiteral("Beta")).arg(8).arg(-1).arg(-1).arg(-1)
                   .arg(QStringLiteral("blue, Green Tea"), QStringLiteral("bob@globex.com")).arg(8)
            << deal.arg(QStringLiteral("Gamma")).arg(4).arg(20241305).arg(-1).arg(-1)
                   .arg(QStringLiteral("Red"), QString()).arg(7)
            << deal.arg(QStringLiteral("Delta")).arg(2).arg(-1).arg(-1).arg(-1).arg(QString(), QString()).arg(7);
    if (!CatalogBuilder::run(records, &m_error))
        return fail(QStringLiteral("the records could not be written"));
    if (transaction.commit() != 1)
        return fail(QStringLiteral("the fixture could not be committed"));

    for (dbUser *user : {&ann, &bob}) {
        // A repeated build finds the users already registered and must not add the same key twice.
        if (!allUsersByID().contains(QString::number(user->ID)))
            allUsersByID().Add(user, QString::number(user->ID));
    }
    setCurrentUser(&ann);
    if (!b.reloadModel({F, D}))
        return fail(QStringLiteral("the structure load failed"));
    // These options are set on the loaded objects and not written to the database, so they have to
    // come after reloadModel.
    firms()->optAllowActivity = true;
    deals()->optAllowActivity = true;
    deals()->optAllowProtection = true;
    // Dates show in the numeric format.
    for (const char *date : {"Start", "Due", "Hour"})
        placement(QLatin1String(date))->optDateFormat = 1;
    dbColumn *start = field(QStringLiteral("Start"));
    start->optRemEnabled = true;
    start->optRemAllUsers = true;
    start->optRemRemindAt = 800;
    start->optRemBeforeVal = 1;
    start->optRemBeforeUnit = 5;
    field(QStringLiteral("Due"))->optRemEnabled = true;
    field(QStringLiteral("Tags"))->optUseGuide = true;
    dbColumn *mail = field(QStringLiteral("Mail"));
    mail->optUseGuide = true;
    mail->textFilter = 5;
    return true;
}
