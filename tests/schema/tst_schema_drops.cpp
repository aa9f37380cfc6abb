// Field deletion checked on the engines themselves: the columns and rows of each kind of field,
// every reference the metadata holds to a dropped field and its partner, the last-field rule,
// the stored files of a file field, and a failure that leaves everything as it was.

#include "EmptyDatabase.h"
#include "ProjectsFixture.h"
#include "PromptResponder.h"
#include "SchemaProbe.h"
#include "TestMain.h"
#include "TestPg.h"
#include "TraceReports.h"

#include "common/ManualClock.h"
#include "common/StatusCode.h"
#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"

#include <QHash>
#include <QTemporaryDir>

using namespace SchemaProbe;

namespace {

// Numbers passed to insert() to choose the metadata table a row goes into; rows added with
// codeViews, for instance, are read back from KS_sysViews. The enum is unscoped so that its values
// convert to int without a cast.
enum {
    codeTables = 1,
    codeFieldSettings = 6,
    codeViews = 7,
    codeNtoN = 9,
    codeFilterItems = 10,
    codeDataMenus = 11,
    codeAccessRights = 12,
    codeFiles = 14,
    codeTasks = 15,
    codeDesignObjects = 16,
    codeAlarms = 17,
};

// File name, without folder or extension, shared by the fDataFileName values and the paths on
// disk, so that a row in KS_sysFiles and its files match.
const QString baseName = QStringLiteral("00112233445566778899AABBCCDDEEFF");

using Values = QList<std::pair<QString, QVariant>>;

// The result is the identifier of the new row, which the tests keep to ask later whether that row
// is still there.
int insert(int tableCode, const Values &values)
{
    return EmptyDatabase::insertRow(tableCode, values);
}

// A stopped clock and a current user for the length of a block, whichever way it is left.
struct FrozenTime {
    // Expected as 20300102030405 in the sysModifiedOn column of a catalog the drop has changed.
    ManualClock clock{QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5))};
    explicit FrozenTime(int userID = 0)
    {
        // The clock handed out is a member of this object, so it is valid only while the object
        // lives.
        setClock(&clock);
        setCurrentUserID(userID);
    }
    // Also runs when a failing QCOMPARE leaves the test early, so later tests do not see the
    // stopped clock or the user.
    ~FrozenTime()
    {
        setClock(nullptr);
        setCurrentUserID(0);
    }
    // With copies, the first one destroyed would already withdraw the clock and user while another
    // was still meant to hold them.
    FrozenTime(const FrozenTime &) = delete;
    FrozenTime &operator=(const FrozenTime &) = delete;
};

// Creates missing folders first, since QFile does not. True means the file could be opened and its
// single byte was accepted.
bool touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

} // namespace

// Each test builds a fresh database on the engine of its row, adds the metadata rows it needs,
// reloads the model and calls DropColumnFromDB on one field. The result is read back with plain
// SQL rather than from the model. Rows that must survive are planted beside those that must go, so
// a drop that deletes too much fails as well.
class tst_schema_drops : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Root of the sqlite data as well as of the "bin" and "cache" folders in which the file tests
    // place their files.
    QString m_dataRoot;
    QHash<QString, int> m_ids;   // field or catalog database name -> identifier

    // Two catalogs made through the writers, with two orders of customer 1:
    //   KT_Orders: KC_Title (text, indexed), KC_Qty (integer), KC_Note (text), KC_Attachment (file),
    //     KC_Total (computed), KC_Colour (option list Red, Green), KC_Customer (many to one, partner
    //     KC_Orders), KC_Related (many to many, partner KC_RelatedOrders; order 1 with customer 1).
    //   KT_Customers: KC_Name (text), KC_Orders (one to many), KC_RelatedOrders (many to many).
    bool buildOrders(const QString &engine)
    {
        // Identifiers from the previous row's database mean nothing in the new one.
        m_ids.clear();
        if (!EmptyDatabase::open(engine, m_dataRoot, QStringLiteral("qv_drops")) || !reloadModel())
            return false;
        dbTable *orders = newCatalog(QStringLiteral("Orders"), QStringLiteral("KT_Orders"));
        dbTable *customers = newCatalog(QStringLiteral("Customers"), QStringLiteral("KT_Customers"));
        if (!orders || !customers)
            return false;
        m_ids.insert(QStringLiteral("KT_Orders"), orders->ID);
        m_ids.insert(QStringLiteral("KT_Customers"), customers->ID);
        // Creates one ordinary field. The display name is the database name without its first
        // three characters, so "KC_Title" becomes "Title".
        const auto standard = [this](dbTable *catalog, const char *dbName, int type, bool indexed = false) {
            auto field = newField(catalog, QString::fromLatin1(dbName).mid(3), QString::fromLatin1(dbName), type);
            field->optUseIndex = indexed;
            field->optMathDataType = 11;
            dbDesObject placement;
            const bool ok = catalog->CreateUserColumnStandart(field.get(), &placement) == statusDone;
            // Recorded after the writer has run, because the field has its identifier only then.
            m_ids.insert(field->colDBname, field->ID);
            return ok;
        };
        // Creates both halves of a relationship in one call. The first name always goes to the
        // orders and the second to the customers, and each half points at the other catalog.
        const auto relate = [this, orders, customers](const char *first, int firstKind, const char *second, int secondKind) {
            auto a = newField(orders, QString::fromLatin1(first).mid(3), QString::fromLatin1(first), 40);
            auto b = newField(customers, QString::fromLatin1(second).mid(3), QString::fromLatin1(second), 40);
            a->xRefType = firstKind;
            b->xRefType = secondKind;
            a->xRefTable = customers;
            b->xRefTable = orders;
            dbDesObject placement;
            const bool ok = orders->CreateUserColumnXReference(a.get(), b.get(), &placement) == statusDone;
            m_ids.insert(a->colDBname, a->ID);
            m_ids.insert(b->colDBname, b->ID);
            return ok;
        };
        auto colour = newField(orders, QStringLiteral("Colour"), QStringLiteral("KC_Colour"), 30);
        OptionEntries colours(QStringLiteral("Red Green*"));
        dbDesObject colourPlacement;
        // The chain stops at the first field that cannot be created. The outcome is returned only
        // at the end, where a failure also keeps the INSERT statements from running.
        bool ok = standard(orders, "KC_Title", 1, true) && standard(orders, "KC_Qty", 10)
                  && standard(orders, "KC_Note", 1) && standard(orders, "KC_Attachment", 60)
                  && standard(orders, "KC_Total", 16)
                  && orders->CreateUserColumnOptionList(colour.get(), &colourPlacement, colours.list) == statusDone
                  && relate("KC_Customer", 4, "KC_Orders", 3) && relate("KC_Related", 5, "KC_RelatedOrders", 5)
                  && standard(customers, "KC_Name", 1);
        m_ids.insert(QStringLiteral("KC_Colour"), colour->ID);
        // Rows in KS_sysNtoN carry the smaller identifier of the two partner fields, so the pair
        // has one key whichever side is looked at.
        const int linkField = std::min(id("KC_Related"), id("KC_RelatedOrders"));
        // Both orders point at customer 1, and order 1 is also linked to it many to many. The
        // second link row has field 999, which belongs to neither partner, and must outlive every
        // drop.
        ok = ok && run({QStringLiteral("INSERT INTO KT_Customers (KC_Name, sysStatus) VALUES ('Ann', 1)"),
                        QStringLiteral("INSERT INTO KT_Orders (KC_Title, KC_Qty, KC_Customer, sysStatus) VALUES ('first', 1, 1, 1)"),
                        QStringLiteral("INSERT INTO KT_Orders (KC_Title, KC_Qty, KC_Customer, sysStatus) VALUES ('second', 2, 1, 1)"),
                        QStringLiteral("INSERT INTO KS_sysNtoN (xNtoNColumnID, primaryTableRowID, secondaryTableRowID) "
                                       "VALUES (%1, 1, 1)").arg(linkField),
                        QStringLiteral("INSERT INTO KS_sysNtoN (xNtoNColumnID, primaryTableRowID, secondaryTableRowID) "
                                       "VALUES (999, 1, 1)")});
        // Loads the finished fields and catalogs into the model, where field() finds them.
        return ok && reloadModel();
    }

    // An unknown name gives 0, the default of QHash::value, and not an error.
    int id(const char *dbName) const { return m_ids.value(QString::fromLatin1(dbName)); }
    // Looks in the model as it is now, so it is called afresh after a reload instead of keeping
    // the pointer.
    dbColumn *field(const char *dbName) const { return GetColumnByID(id(dbName), false); }
    QString list(std::initializer_list<const char *> names) const
    {
        QStringList ids;
        // A leading minus is kept and the rest of the name is looked up. If KC_Qty were 12 and
        // KC_Title 11, {"-KC_Qty", "KC_Title"} would give "-12,11", the form used in sort lists.
        for (const char *name : names)
            ids << (name[0] == '-' ? QStringLiteral("-%1").arg(id(name + 1)) : QString::number(id(name)));
        return ids.join(QLatin1Char(','));
    }

    // The widths belong to the display list position by position, so the two lists need the same
    // number of entries. ownerField and menuID tie the view to a field or a data menu; 0 leaves it
    // tied to neither.
    int addView(const char *catalog, const QString &display, const QString &widths, const QString &sort,
                int ownerField = 0, int menuID = 0)
    {
        return insert(codeViews, {{QStringLiteral("viewName"), QStringLiteral("View")},
                                  {QStringLiteral("vwTableID"), id(catalog)},
                                  {QStringLiteral("vwColumnID"), ownerField},
                                  {QStringLiteral("vwMenuID"), menuID},
                                  {QStringLiteral("displayColumnList"), display},
                                  {QStringLiteral("colWidthList"), widths},
                                  {QStringLiteral("sortColumnList"), sort}});
    }

    // Gives the three lists of one view joined by "|", for example "11,13|900,450|11"; an empty
    // list leaves nothing between its bars.
    static QString viewLists(int viewID)
    {
        return rows(QStringLiteral("SELECT displayColumnList, colWidthList, sortColumnList FROM KS_sysViews WHERE ID = %1")
                        .arg(viewID));
    }

    // The condition is pasted in as SQL. The two-argument arg() fills both places in one pass, so
    // a "%1" inside the condition would not be replaced.
    static int rowsOf(const QString &table, const QString &condition)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, condition));
    }

// A macro and not a function, because QVERIFY returns from the function it stands in: here that
// has to be the test itself, or it would go on without its database. The do-while makes the whole
// a single statement.
#define BUILD_ORDERS(engine)                                                                        \
    do {                                                                                           \
        if ((engine) == QLatin1String("postgres"))                                                 \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY(buildOrders(engine));                                                              \
    } while (false)

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // The closing slash is needed, as folder names are appended directly: "bin/002/" has to
        // become ".../data/bin/002/".
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
    }

    void cleanupTestCase() { currentConnection().DisconnectDB(); }

    // ---- one field -----------------------------------------------------------------------------

    void fieldGoesWithColumnRowAndPlacement_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("name");
        for (const char *engine : {"sqlite", "postgres"}) {
            // An integer, an indexed text, a computed field and an option list: the kinds that
            // differ in what they leave behind, such as an index or option rows.
            for (const char *name : {"KC_Qty", "KC_Title", "KC_Total", "KC_Colour"})
                engineRow(engine, name) << QString::fromLatin1(name);
        }
    }
    void fieldGoesWithColumnRowAndPlacement()
    {
        QFETCH(QString, engine);
        QFETCH(QString, name);
        BUILD_ORDERS(engine);
        const QByteArray dbName = name.toLatin1();
        // Kept before the drop, since the checks afterwards need the identifier of a field that no
        // longer exists. The next check says that only KC_Title starts with an index, so the later
        // check for a missing index proves something for that row.
        const int fieldID = id(dbName.constData());
        // The indexed field has its index on either engine.
        QCOMPARE(indexDefinition(QStringLiteral("KT_Orders"), name).isEmpty(), name != QLatin1String("KC_Title"));
        QCOMPARE(field(dbName.constData())->DropColumnFromDB(), int(statusDone));
        // No transaction may be left open after a drop that was not started inside one.
        QCOMPARE(currentConnection().lTransactionDepth(), 0);
        // physicalColumns gives names in lower case, so the name is lowered before the comparison.
        QVERIFY(!physicalColumns(QStringLiteral("KT_Orders")).contains(name.toLower()));
        QVERIFY(indexDefinition(QStringLiteral("KT_Orders"), name).isEmpty());
        QCOMPARE(rowsOf(QStringLiteral("KS_sysColumns"), QStringLiteral("ID = %1").arg(fieldID)), 0);
        QCOMPARE(rowsOf(QStringLiteral("KS_sysDesignObjects"), QStringLiteral("desObjectID = %1").arg(fieldID)), 0);
        // This carries weight for KC_Colour, whose entries Red and Green have to go with it.
        QCOMPARE(rowsOf(QStringLiteral("KS_sysOptionLists"), QStringLiteral("parentColumnID = %1").arg(fieldID)), 0);
        // One of several user fields: the records stay.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KT_Orders")), 2);
        QVERIFY(reloadModel());
        // A missing identifier gives an object whose ID is 0 and not a null pointer, so the
        // identifier is what gets tested.
        QVERIFY(!GetColumnByID(fieldID, true)->ID);
    }

    void relationshipGoesByItsKind_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("partner");
        // Whether kc_customer leaves KT_Orders. Both sides of the one-to-many pair share that
        // column, while the many-to-many pair keeps its links as rows in KS_sysNtoN and leaves the
        // column alone.
        QTest::addColumn<bool>("linkColumnGoes");
        for (const char *engine : {"sqlite", "postgres"}) {
            engineRow(engine, "one to many") << QStringLiteral("KC_Orders") << QStringLiteral("KC_Customer") << true;
            engineRow(engine, "many to one") << QStringLiteral("KC_Customer") << QStringLiteral("KC_Orders") << true;
            engineRow(engine, "many to many") << QStringLiteral("KC_Related") << QStringLiteral("KC_RelatedOrders") << false;
            engineRow(engine, "many to many, other side") << QStringLiteral("KC_RelatedOrders") << QStringLiteral("KC_Related")
                                                          << false;
        }
    }
    void relationshipGoesByItsKind()
    {
        QFETCH(QString, engine);
        QFETCH(QString, name);
        QFETCH(QString, partner);
        QFETCH(bool, linkColumnGoes);
        BUILD_ORDERS(engine);
        const int fieldID = id(name.toLatin1().constData());
        const int partnerID = id(partner.toLatin1().constData());
        // Taken before the drop, so that the comparison below shows the customers' table unchanged
        // in every row, even when the dropped field belongs to that catalog.
        const QStringList customerColumns = physicalColumns(QStringLiteral("KT_Customers"));
        QCOMPARE(field(name.toLatin1().constData())->DropColumnFromDB(), int(statusDone));
        // The link column lies in the orders, whichever side is dropped.
        QCOMPARE(physicalColumns(QStringLiteral("KT_Orders")).contains(QStringLiteral("kc_customer")), !linkColumnGoes);
        QCOMPARE(physicalColumns(QStringLiteral("KT_Customers")), customerColumns);
        // Dropping either half removes the metadata of both. The placements below follow the same
        // rule.
        QCOMPARE(rowsOf(QStringLiteral("KS_sysColumns"), QStringLiteral("ID IN (%1, %2)").arg(fieldID).arg(partnerID)), 0);
        // After this the link rows are compared. Dropping the one-to-many pair leaves both of
        // them; dropping the many-to-many pair leaves only 999.
        QCOMPARE(rowsOf(QStringLiteral("KS_sysDesignObjects"),
                        QStringLiteral("desObjectID IN (%1, %2)").arg(fieldID).arg(partnerID)),
                 0);
        // Links of the pair go, others stay.
        QCOMPARE(rows(QStringLiteral("SELECT xNtoNColumnID FROM KS_sysNtoN ORDER BY ID")),
                 linkColumnGoes ? QStringLiteral("%1 999").arg(std::min(id("KC_Related"), id("KC_RelatedOrders")))
                                : QStringLiteral("999"));
        // The partner catalog keeps its other fields.
        QCOMPARE(rowsOf(QStringLiteral("KS_sysColumns"), QStringLiteral("ID = %1").arg(id("KC_Name"))), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KT_Orders")), 2);
    }

    void viewsLoseTheFieldOnce_data() { ProjectsFixture::engineRows(); }
    void viewsLoseTheFieldOnce()
    {
        QFETCH(QString, engine);
        BUILD_ORDERS(engine);
        // The field stands in the middle of the display list and, descending, in the sort list.
        // Its width 600 must go with it, leaving 900,450, and the entry must be found despite its
        // minus sign.
        const int shown = addView("KT_Orders", list({"KC_Title", "KC_Qty", "KC_Note"}), QStringLiteral("900,600,450"),
                                  list({"-KC_Qty", "KC_Title"}));
        // Lists the field twice. Only the first entry goes from each list: widths 100,200,300
        // become 200,300, and the sort list keeps the descending entry.
        const int twice = addView("KT_Orders", list({"KC_Qty", "KC_Note", "KC_Qty"}), QStringLiteral("100,200,300"),
                                  list({"KC_Qty", "-KC_Qty"}));
        const int other = addView("KT_Orders", list({"KC_Title", "KC_Note"}), QStringLiteral("900,450"), list({"KC_Note"}));
        // Holds both halves of the relationship and is meant for the second drop. It does not list
        // KC_Qty, so the first drop has nothing to take from it.
        const int pair = addView("KT_Orders", list({"KC_Orders", "KC_Title", "KC_Customer"}), QStringLiteral("1,2,3"),
                                 list({"KC_Customer", "-KC_Orders"}));
        // The whole row is remembered, so a needless rewrite that altered any column of this view
        // would show.
        const QString untouched = rows(QStringLiteral("SELECT * FROM KS_sysViews WHERE ID = %1").arg(other));
        FrozenTime frozen;
        QCOMPARE(field("KC_Qty")->DropColumnFromDB(), int(statusDone));
        QCOMPARE(viewLists(shown), list({"KC_Title", "KC_Note"}) + QStringLiteral("|900,450|") + list({"KC_Title"}));
        QCOMPARE(viewLists(twice), list({"KC_Note", "KC_Qty"}) + QStringLiteral("|200,300|") + list({"-KC_Qty"}));
        QCOMPARE(rows(QStringLiteral("SELECT * FROM KS_sysViews WHERE ID = %1").arg(other)), untouched);

        // A view showing the field and its partner loses only the first of them.
        QVERIFY(reloadModel());
        QCOMPARE(field("KC_Customer")->DropColumnFromDB(), int(statusDone));
        // The first match in list order goes, whichever half it is. The display list loses the
        // partner KC_Orders with width 1 and keeps KC_Customer, while the sort list loses
        // KC_Customer and keeps the descending KC_Orders.
        QCOMPARE(viewLists(pair), list({"KC_Title", "KC_Customer"}) + QStringLiteral("|2,3|") + list({"-KC_Orders"}));
    }

    void referencesToTheFieldGo_data() { ProjectsFixture::engineRows(); }
    void referencesToTheFieldGo()
    {
        QFETCH(QString, engine);
        BUILD_ORDERS(engine);
        const int F = id("KC_Note");
        const int other = id("KC_Title");
        // The field is the primary column of one catalog and the search column of the other.
        // Afterwards just these two references are 0, and the neighbouring column in each row
        // keeps its value.
        QVERIFY(run({QStringLiteral("UPDATE KS_sysTables SET primaryColumnID = %1, searchColumnID = %2 WHERE ID = %3")
                         .arg(F).arg(other).arg(id("KT_Orders")),
                     QStringLiteral("UPDATE KS_sysTables SET primaryColumnID = %1, searchColumnID = %2 WHERE ID = %3")
                         .arg(id("KC_Name")).arg(F).arg(id("KT_Customers"))}));
        insert(codeFieldSettings, {{QStringLiteral("parentColumnID"), F}});
        // From here on a row that must go is paired with a similar one that must stay, and the
        // identifier of the latter is kept for the checks.
        const int keptSetting = insert(codeFieldSettings, {{QStringLiteral("parentColumnID"), other}});
        // A filter tree: an AND of two conditions, one of them on the field.
        const int filtered = addView("KT_Orders", list({"KC_Title"}), QStringLiteral("900"), QString());
        // Parents are given by item number within the view, not by row identifier. Every item
        // names KC_Title as its first column, so the dropped field can be found only through
        // columnID2.
        const auto filterItem = [&](int item, int parent, bool logic, int column2) {
            return insert(codeFilterItems, {{QStringLiteral("viewID"), filtered}, {QStringLiteral("itemID"), item},
                                            {QStringLiteral("parentID"), parent}, {QStringLiteral("isLogicOperator"), logic},
                                            {QStringLiteral("logicType"), 1}, {QStringLiteral("columnID1"), other},
                                            {QStringLiteral("columnID2"), column2}, {QStringLiteral("compType"), 1}});
        };
        // Item 1 is the AND at the root, with items 2 and 3 below it. Once item 3 is gone the AND
        // has a single child, so it goes too and item 2 moves up to parent 0.
        filterItem(1, 0, true, 0);
        const int keptCondition = filterItem(2, 1, false, 0);
        filterItem(3, 1, false, F);
        const auto directive = [&](int objectType, int column) {
            return insert(codeAccessRights, {{QStringLiteral("authObjectType"), objectType},
                                             {QStringLiteral("authTableID"), id("KT_Orders")},
                                             {QStringLiteral("authColumnID"), column}});
        };
        directive(2, F);
        // The second row carries the dropped field's number but object type 1. It must stay: the
        // column number counts as a reference only together with the right type.
        const int keptDirectives[] = {directive(2, other), directive(1, F)};
        // displayLocation 10 marks the rows made here, so the query below can leave out the
        // placements the fixture created.
        const auto designItem = [&](int type, int object) {
            return insert(codeDesignObjects, {{QStringLiteral("desObjectType"), type}, {QStringLiteral("desObjectID"), object},
                                              {QStringLiteral("displayLocation"), 10}});
        };
        designItem(86, F);
        designItem(89, F);
        // The same rule as for the directives: type 27 with the field's number stays, while types
        // 86 and 89 go.
        const int keptItems[] = {designItem(86, other), designItem(27, F)};
        insert(codeAlarms, {{QStringLiteral("alrColumnID"), F}, {QStringLiteral("alrRecordID"), 1}});
        const int keptAlarm = insert(codeAlarms, {{QStringLiteral("alrColumnID"), other}, {QStringLiteral("alrRecordID"), 1}});
        // Tied to the field through vwColumnID, so the whole view goes. The filtered view, which
        // does not belong to the field, loses only its condition.
        const int ownedView = addView("KT_Orders", QString(), QString(), QString(), F);
        // Brings the rows inserted directly into the tables into the model before the drop runs.
        QVERIFY(reloadModel());

        {
            // User 42 and the stopped clock are in force for the drop alone, so the stamp read
            // back below can come only from it.
            FrozenTime frozen(42);
            QCOMPARE(field("KC_Note")->DropColumnFromDB(), int(statusDone));
        }

        // Rows are separated by a space and columns by "|". The orders were created first, so
        // their row, with its cleared primary column, comes first.
        QCOMPARE(rows(QStringLiteral("SELECT primaryColumnID, searchColumnID FROM KS_sysTables WHERE ID IN (%1, %2) ORDER BY ID")
                          .arg(id("KT_Orders")).arg(id("KT_Customers"))),
                 QStringLiteral("0|%1 %2|0").arg(other).arg(id("KC_Name")));
        // Clearing the reference counts as a change to the catalog and is stamped with the user
        // and time.
        QCOMPARE(rows(QStringLiteral("SELECT sysModifiedBy, sysModifiedOn FROM KS_sysTables WHERE ID = %1").arg(id("KT_Orders"))),
                 QStringLiteral("42|20300102030405"));
        QCOMPARE(rows(QStringLiteral("SELECT ID FROM KS_sysFieldSettings")), QString::number(keptSetting));
        // The condition on the field went, and its AND gave its place to the other condition.
        QCOMPARE(rows(QStringLiteral("SELECT ID, parentID FROM KS_sysFilterItems WHERE viewID = %1").arg(filtered)),
                 QStringLiteral("%1|0").arg(keptCondition));
        QCOMPARE(rows(QStringLiteral("SELECT ID FROM KS_sysAccessRights ORDER BY ID")),
                 QStringLiteral("%1 %2").arg(keptDirectives[0]).arg(keptDirectives[1]));
        QCOMPARE(rows(QStringLiteral("SELECT ID FROM KS_sysDesignObjects WHERE displayLocation = 10 ORDER BY ID")),
                 QStringLiteral("%1 %2").arg(keptItems[0]).arg(keptItems[1]));
        QCOMPARE(rows(QStringLiteral("SELECT ID FROM KS_sysAlarms")), QString::number(keptAlarm));
        QCOMPARE(rowsOf(QStringLiteral("KS_sysViews"), QStringLiteral("ID = %1").arg(ownedView)), 0);
    }

    void menusOfTheFieldAndItsPartnerGo_data() { ProjectsFixture::engineRows(); }
    void menusOfTheFieldAndItsPartnerGo()
    {
        QFETCH(QString, engine);
        BUILD_ORDERS(engine);
        // Adds a menu shown under one catalog that lists records of another. xColumn names the
        // relationship field it follows, or is 0 for a menu without one.
        const auto menu = [&](const char *parent, const char *source, int xColumn) {
            return insert(codeDataMenus, {{QStringLiteral("menuName"), QStringLiteral("Menu")},
                                          {QStringLiteral("parentTableID"), id(parent)},
                                          {QStringLiteral("dataTableID"), id(source)},
                                          {QStringLiteral("xColumnID"), xColumn}});
        };
        const int onPartner = menu("KT_Customers", "KT_Orders", id("KC_Orders"));
        const int onField = menu("KT_Orders", "KT_Customers", id("KC_Customer"));
        // Has the same two catalogs as the menu on the field but no relationship field, so it
        // shows that menus are chosen by xColumnID and not by their tables.
        const int kept = menu("KT_Orders", "KT_Customers", 0);
        // Belongs to the partner's menu, so it has to go two steps away from the dropped field:
        // field, partner's menu, view.
        const int menuView = addView("KT_Orders", QString(), QString(), QString(), 0, onPartner);
        QVERIFY(reloadModel());
        QCOMPARE(field("KC_Customer")->DropColumnFromDB(), int(statusDone));
        QCOMPARE(rows(QStringLiteral("SELECT ID FROM KS_sysDataMenus WHERE ID IN (%1, %2, %3)").arg(onPartner).arg(onField).arg(kept)),
                 QString::number(kept));
        QCOMPARE(rowsOf(QStringLiteral("KS_sysViews"), QStringLiteral("ID = %1").arg(menuView)), 0);
    }

    void lastUserFieldTakesTheRecords_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QList<int>>("fields");   // data types of the fields; the first is dropped
        // How many of the three inserted records are left after the drop.
        QTest::addColumn<int>("records");
        for (const char *engine : {"sqlite", "postgres"}) {
            // Without its only user field the catalog has nothing left to hold, so its records go.
            engineRow(engine, "the only user field") << QList<int>{1} << 0;
            engineRow(engine, "one of two user fields") << QList<int>{1, 10} << 3;
            // The records stay when the dropped field is a computed one, even though no other
            // field remains.
            engineRow(engine, "the only computed field") << QList<int>{16} << 3;
            // A computed field that remains is enough to keep the records when the only text field
            // goes.
            engineRow(engine, "a user field beside a computed one") << QList<int>{1, 16} << 3;
        }
    }
    void lastUserFieldTakesTheRecords()
    {
        QFETCH(QString, engine);
        QFETCH(QList<int>, fields);
        QFETCH(int, records);
        // Uses an empty database in place of the orders, since the test decides itself how many
        // fields the catalog has.
        QV_OPEN_EMPTY(engine, m_dataRoot, QStringLiteral("qv_drops"));
        QVERIFY(reloadModel());
        dbTable *notes = newCatalog(QStringLiteral("Notes"), QStringLiteral("KT_Notes"));
        QVERIFY(notes);
        const int catalogID = notes->ID;
        int firstID = 0;
        for (int i = 0; i < fields.size(); ++i) {
            auto field = newField(notes, QStringLiteral("F%1").arg(i), QStringLiteral("KC_F%1").arg(i), fields.at(i));
            dbDesObject placement;
            QCOMPARE(notes->CreateUserColumnStandart(field.get(), &placement), int(statusDone));
            // Only the first field is dropped; the others are there to influence what happens to
            // the records.
            if (i == 0)
                firstID = field->ID;
        }
        // The rows fill no user field, so the count depends on the rule alone and not on the
        // contents.
        QVERIFY(run({QStringLiteral("INSERT INTO KT_Notes (sysStatus) VALUES (1)"),
                     QStringLiteral("INSERT INTO KT_Notes (sysStatus) VALUES (1)"),
                     QStringLiteral("INSERT INTO KT_Notes (sysStatus) VALUES (1)")}));
        QVERIFY(reloadModel());
        QCOMPARE(GetColumnByID(firstID, false)->DropColumnFromDB(), int(statusDone));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KT_Notes")), records);
        // Even when the records go, the catalog itself stays registered.
        QCOMPARE(rowsOf(QStringLiteral("KS_sysTables"), QStringLiteral("ID = %1").arg(catalogID)), 1);
    }

    void keyFieldRowGoesButItsColumnStays_data() { ProjectsFixture::engineRows(); }
    void keyFieldRowGoesButItsColumnStays()
    {
        QFETCH(QString, engine);
        BUILD_ORDERS(engine);
        // The key is not among the names the fixture records, so it is reached through the
        // catalog.
        dbColumn *key = GetTableByID(id("KT_Orders"), false)->IDColumn;
        const int keyID = key->ID;
        QCOMPARE(key->DropColumnFromDB(), int(statusDone));
        QCOMPARE(rowsOf(QStringLiteral("KS_sysColumns"), QStringLiteral("ID = %1").arg(keyID)), 0);
        // The physical column must stay, as the records are identified by it; only the metadata
        // row has gone.
        QVERIFY(physicalColumns(QStringLiteral("KT_Orders")).contains(QStringLiteral("id")));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KT_Orders")), 2);
    }

    // ---- stored files --------------------------------------------------------------------------

    void fileFieldTakesItsUnsharedFilesAfterTheCommit_data() { ProjectsFixture::engineRows(); }
    void fileFieldTakesItsUnsharedFilesAfterTheCommit()
    {
        QFETCH(QString, engine);
        BUILD_ORDERS(engine);
        // Inserts the metadata of a stored file. The subfolder and the base name have to match the
        // paths built by local() below, or the drop would look for other files.
        const auto file = [&](bool shared, const QString &base) {
            return insert(codeFiles, {{QStringLiteral("fOrigFileName"), QStringLiteral("a.txt")},
                                      {QStringLiteral("fDataSubFolder"), QStringLiteral("001")},
                                      {QStringLiteral("fDataFileName"), base},
                                      {QStringLiteral("fStoreMode"), 2},
                                      {QStringLiteral("fIsShared"), shared ? 1 : 0}});
        };
        const QString sharedBase = QStringLiteral("FFEEDDCCBBAA99887766554433221100");
        const int own = file(false, baseName);
        const int shared = file(true, sharedBase);
        // Each file gets a task pointing at it, to show that the task follows the fate of its
        // file.
        insert(codeTasks, {{QStringLiteral("taskObjectID"), own}, {QStringLiteral("taskStatus"), 1}});
        insert(codeTasks, {{QStringLiteral("taskObjectID"), shared}, {QStringLiteral("taskStatus"), 1}});
        // One order holds the unshared file and the other the shared one, so both are reached
        // through the dropped field.
        QVERIFY(run({QStringLiteral("UPDATE KT_Orders SET KC_Attachment = %1 WHERE ID = 1").arg(own),
                     QStringLiteral("UPDATE KT_Orders SET KC_Attachment = %1 WHERE ID = 2").arg(shared)}));
        // Builds, for example, the data root plus "bin/001/", the base name and ".dbb", following
        // the folder written into the metadata.
        const auto local = [&](const char *folder, const QString &base, const char *extension) {
            return m_dataRoot + QLatin1String(folder) + QStringLiteral("/001/") + base + QLatin1String(extension);
        };
        // One stored copy and two cache files belong to the same metadata row, and all three have
        // to disappear.
        const QStringList ownFiles = {local("bin", baseName, ".dbb"), local("cache", baseName, ".ccb"),
                                      local("cache", baseName, ".ccp")};
        const QStringList sharedFiles = {local("bin", sharedBase, ".dbb"), local("cache", sharedBase, ".ccp")};
        for (const QString &path : ownFiles + sharedFiles)
            QVERIFY(touch(path));

        {
            // Deleting a file cannot be rolled back, so the removal has to wait until the
            // outermost transaction is committed.
            TransactionScope outer;
            QCOMPARE(field("KC_Attachment")->DropColumnFromDB(), int(statusDone));
            // The drop is a level of the caller's transaction: its files wait for the outer commit.
            for (const QString &path : ownFiles)
                QVERIFY(QFileInfo::exists(path));
            // The commit is what sets off the removal; the files are checked right after this
            // block.
            QCOMPARE(outer.commit(), int(statusDone));
        }
        for (const QString &path : ownFiles)
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        for (const QString &path : sharedFiles)
            QVERIFY(QFileInfo::exists(path));
        // The shared file keeps its row, its task and its files, although the field that referred
        // to it is gone.
        QCOMPARE(rows(QStringLiteral("SELECT ID FROM KS_sysFiles ORDER BY ID")), QString::number(shared));
        QCOMPARE(rows(QStringLiteral("SELECT taskObjectID FROM KS_sysTasks ORDER BY ID")), QString::number(shared));
    }

    // ---- failures ------------------------------------------------------------------------------

    void failedViewUpdateLeavesEverything_data() { ProjectsFixture::engineRows(); }
    void failedViewUpdateLeavesEverything()
    {
        QFETCH(QString, engine);
        BUILD_ORDERS(engine);
        const int fileID = insert(codeFiles, {{QStringLiteral("fDataSubFolder"), QStringLiteral("002")},
                                              {QStringLiteral("fDataFileName"), baseName},
                                              {QStringLiteral("fStoreMode"), 2}});
        // Without a WHERE, both orders refer to the file, so a successful drop would have had a
        // file to remove.
        QVERIFY(run({QStringLiteral("UPDATE KT_Orders SET KC_Attachment = %1").arg(fileID)}));
        const QString storeCopy = m_dataRoot + QStringLiteral("bin/002/") + baseName + QStringLiteral(".dbb");
        QVERIFY(touch(storeCopy));
        // The view lists the field, so the drop has to update KS_sysViews and runs into the
        // refusal set up next.
        addView("KT_Orders", list({"KC_Title", "KC_Attachment"}), QStringLiteral("1,2"), QString());
        // The condition 1 = 1 holds for every row, so each UPDATE on the views is refused.
        QVERIFY(refuseRows(QStringLiteral("refuse_view_update"), QStringLiteral("KS_sysViews"), QStringLiteral("UPDATE"),
                           QStringLiteral("1 = 1")));
        QVERIFY(reloadModel());
        // Taken after the last preparation, so a difference later can come only from the drop.
        const QString before = databaseDump();
        TraceReports trace;
        QCOMPARE(field("KC_Attachment")->DropColumnFromDB(), int(statusDatabaseError));
        // The failed drop must have closed its own transaction as well as undone its changes.
        QCOMPARE(currentConnection().lTransactionDepth(), 0);
        QCOMPARE(databaseDump(), before);
        // The database can be rolled back, but a deleted file could not, so this shows that none
        // was removed before the failure.
        QVERIFY(QFileInfo::exists(storeCopy));
    }

    void missingPlacementOrPartnerIsUnexpected_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("removed");   // the row taken away before the model is loaded
        for (const char *engine : {"sqlite", "postgres"}) {
            // The rows differ in what is missing: the field's own placement, the placement of its
            // partner, or the partner's column row.
            engineRow(engine, "placement") << QStringLiteral("KC_Qty") << QStringLiteral("placement");
            engineRow(engine, "partner's placement") << QStringLiteral("KC_Customer") << QStringLiteral("partner placement");
            engineRow(engine, "partner of one to many") << QStringLiteral("KC_Orders") << QStringLiteral("partner");
        }
    }
    void missingPlacementOrPartnerIsUnexpected()
    {
        QFETCH(QString, engine);
        QFETCH(QString, name);
        QFETCH(QString, removed);
        BUILD_ORDERS(engine);
        // The rows deleted match the fields in the data function: for "partner placement"
        // KC_Customer is dropped and KC_Orders loses its placement, and for "partner" it is the
        // other way round, with the column row.
        if (removed == QLatin1String("placement"))
            QVERIFY(run({QStringLiteral("DELETE FROM KS_sysDesignObjects WHERE desObjectID = %1").arg(id("KC_Qty"))}));
        else if (removed == QLatin1String("partner placement"))
            QVERIFY(run({QStringLiteral("DELETE FROM KS_sysDesignObjects WHERE desObjectID = %1").arg(id("KC_Orders"))}));
        else
            QVERIFY(run({QStringLiteral("DELETE FROM KS_sysColumns WHERE ID = %1").arg(id("KC_Customer"))}));
        // Created before the reload, so reports raised while loading the damaged metadata are
        // counted too.
        TraceReports trace;
        // The model has to be loaded from the damaged tables, otherwise the drop would still find
        // the missing row in memory.
        QVERIFY(reloadModel());
        const QString before = databaseDump();
        // A gap in the metadata has its own status, different from the statusDatabaseError of a
        // refused statement.
        QCOMPARE(field(name.toLatin1().constData())->DropColumnFromDB(), int(statusUnexpected));
        QVERIFY(trace.count() >= 1);
        QCOMPARE(currentConnection().lTransactionDepth(), 0);
        // The drop must give up without a trace: the dump equals the one taken after the row was
        // removed.
        QCOMPARE(databaseDump(), before);
    }
};

QV_TEST_MAIN(tst_schema_drops)
#include "tst_schema_drops.moc"
