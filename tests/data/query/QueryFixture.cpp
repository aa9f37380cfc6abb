/*
 * Supplies query tests with one small data model in two matching forms: catalogs, fields and users
 * built in memory, and tables with rows in a database. The constructor wires up the model and
 * registers its fields and users in the global caches; the destructor takes them out again.
 * createDatabase creates and fills the tables on an open connection, and openFresh does so on a
 * new one. Both halves share names and fixed IDs, such as field 103 for the status options and 114
 * for the tag links, so a change in one must be repeated in the other.
 */
#include "QueryFixture.h"

#include "TestConnection.h"

#include "data/connection/dbConnection.h"
#include "data/query/SqlDialect.h"
#include "schema/ModelCaches.h"
#include "users/UserLookup.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

// The position gives the record ID: entry 0, delta, becomes customer 1. The names mix upper and
// lower case, and Alpha/alpha and Bravo/bravo differ in case alone, so a sort or comparison shows
// how it treats case. Reordering the list changes which ID each name gets.
const QStringList customerNames = {
    QStringLiteral("delta"),  QStringLiteral("Alpha"), QStringLiteral("charlie"), QStringLiteral("Bravo"),
    QStringLiteral("alpha"),  QStringLiteral("Echo"),  QStringLiteral("bravo"),   QStringLiteral("Foxtrot"),
    QStringLiteral("golf"),   QStringLiteral("Hotel"), QStringLiteral("india"),   QStringLiteral("Juliet"),
    QStringLiteral("kilo"),   QStringLiteral("Lima"),  QStringLiteral("mike"),    QStringLiteral("November"),
    QStringLiteral("oscar"),  QStringLiteral("Papa"),  QStringLiteral("quebec"),  QStringLiteral("Romeo"),
    QStringLiteral("sierra"), QStringLiteral("Tango"), QStringLiteral("uniform")};

// Texts that do and do not read as numbers, one with blanks around it and one empty. They go to
// the first seven customers; the others get an empty string.
const QStringList customerNotes = {QStringLiteral("10"), QStringLiteral("abc"), QStringLiteral(" 2.5 "),
                                   QString(),            QStringLiteral("-1"),  QStringLiteral("1e2"),
                                   QStringLiteral("x1")};

// Has to run before addColumn is called for the table, since that copies the table's ID into the
// field.
void setTable(dbTable &table, int id, const QString &dbName)
{
    table.ID = id;
    table.dbName = dbName;
    table.tableType = 1;
}

} // namespace

// Builds a field and enters it in three places: the table's lists by ID and by name, and the
// global cache. Those hold the plain pointer, while m_columns owns the object, so the pointer
// stays good as long as the fixture lives. IDs are fixed, so two fixtures alive together would use
// the same cache keys.
dbColumn *QueryFixture::addColumn(dbTable &table, int id, const QString &name, int dataType, int columnType)
{
    auto column = std::make_unique<dbColumn>();
    column->ID = id;
    column->parentTable = &table;
    column->tableID = table.ID;
    column->colDBname = name;
    column->dataType = dataType;
    column->columnType = columnType;
    // Taken before the move below, which leaves column empty.
    dbColumn *raw = column.get();
    table.dbColsByID.Add(raw, QString::number(id));
    table.dbColsByName.Add(raw, name);
    allColumnsByID().Add(raw, QString::number(id));
    m_columns.push_back(std::move(column));
    return raw;
}

QueryFixture::QueryFixture()
{
    setTable(customers, 10, QStringLiteral("KT_Customers"));
    setTable(regions, 20, QStringLiteral("KT_Regions"));
    setTable(countries, 30, QStringLiteral("KT_Countries"));
    setTable(tags, 40, QStringLiteral("KT_Tags"));

    cID = addColumn(customers, 100, QStringLiteral("ID"), 10, 3);
    cName = addColumn(customers, 101, QStringLiteral("KC_Name"), 1);
    cCity = addColumn(customers, 102, QStringLiteral("KC_City"), 1);
    cStatus = addColumn(customers, 103, QStringLiteral("KC_Status"), 30);
    cRecStatus = addColumn(customers, 104, QStringLiteral("sysStatus"), 50, 1);
    cOwner = addColumn(customers, 105, QStringLiteral("sysOwnerID"), 35, 1);
    cAmount = addColumn(customers, 106, QStringLiteral("KC_Amount"), 11);
    cNote = addColumn(customers, 107, QStringLiteral("KC_Note"), 1);
    cPhoto = addColumn(customers, 108, QStringLiteral("KC_Photo"), 60);
    cBlob = addColumn(customers, 109, QStringLiteral("KC_Blob"), 61);
    cRegion = addColumn(customers, 110, QStringLiteral("KC_Region"), 40);
    cRegionName = addColumn(customers, 111, QStringLiteral("KC_RegionName"), 16, 2);
    cCountryName = addColumn(customers, 112, QStringLiteral("KC_CountryName"), 16, 2);
    cAgent = addColumn(customers, 113, QStringLiteral("KC_Agent"), 35);
    cTags = addColumn(customers, 114, QStringLiteral("KC_Tags"), 40);
    rID = addColumn(regions, 200, QStringLiteral("ID"), 10, 3);
    rName = addColumn(regions, 201, QStringLiteral("KC_RName"), 1);
    rCountry = addColumn(regions, 202, QStringLiteral("KC_Country"), 40);
    nID = addColumn(countries, 300, QStringLiteral("ID"), 10, 3);
    nName = addColumn(countries, 301, QStringLiteral("KC_CName"), 1);
    tID = addColumn(tags, 400, QStringLiteral("ID"), 10, 3);
    tLabel = addColumn(tags, 401, QStringLiteral("KC_Label"), 1);
    tCustomers = addColumn(tags, 402, QStringLiteral("KC_Customers"), 40);

    // The user reads every region and country: their names show as the customers' titles.
    for (dbTable *related : {&regions, &countries}) {
        related->authSelectOwner = true;
        related->authSelectAnyUser = true;
    }
    for (dbColumn *shown : {rName, nName}) {
        shown->authOwner = 1;
        shown->authAnyUser = 1;
    }

    customers.IDColumn = cID;
    customers.recStatusColumn = cRecStatus;
    customers.recOwnerColumn = cOwner;
    regions.IDColumn = rID;
    countries.IDColumn = nID;
    tags.IDColumn = tID;

    // A region link leads from a customer to one region, and the next block leads from a region to
    // one country. Together they form the two steps that the country name below relies on.
    cRegion->xRefType = 4;
    cRegion->xRefTable = &regions;
    cRegion->xRefDisplayColumn = rName;
    rCountry->xRefType = 4;
    rCountry->xRefTable = &countries;
    rCountry->xRefDisplayColumn = nName;
    cRegionName->optMathTask = 3;
    cRegionName->optMathDataType = 1;
    // The path is written in field IDs: 110 is the customer's region link and 201 the region's
    // name. The country name takes one step more, 110/202/301: region, its country, that country's
    // name.
    placements.bind(cRegionName, QStringLiteral("110/201"));
    cCountryName->optMathTask = 3;
    cCountryName->optMathDataType = 1;
    placements.bind(cCountryName, QStringLiteral("110/202/301"));
    // The tag relationship is many-to-many, so the two fields name each other as counterparts and
    // both sides have to be set. Neither has a column in its table; the pairs are rows of
    // KS_sysNtoN.
    cTags->xRefType = 5;
    cTags->displayType = 3;
    cTags->xRefTable = &tags;
    cTags->xRefCounterColumn = tCustomers;
    tCustomers->xRefType = 5;
    tCustomers->displayType = 3;
    tCustomers->xRefTable = &customers;
    tCustomers->xRefCounterColumn = cTags;

    const QStringList optionTexts = {QStringLiteral("Open"), QStringLiteral("Closed")};
    for (int i = 0; i < optionTexts.size(); ++i) {
        // The options vector owns each entry and the field's list only points to it. IDs start at
        // 1 and match the rows of KS_sysOptionLists: 1 is Open, 2 is Closed.
        auto option = std::make_unique<dataStore>();
        option->dataID = i + 1;
        option->dataValue = optionTexts.at(i);
        cStatus->clOptionList.Add(option.get(), QString::number(i + 1));
        options.push_back(std::move(option));
    }

    ann.ID = 7;
    ann.realName = QStringLiteral("Ann Archer");
    bob.ID = 8;
    bob.realName = QStringLiteral("Bob Baker");
    // The global cache receives addresses of members of this object, so the entries must not
    // outlive it; the destructor removes them.
    allUsersByID().Add(&ann, QStringLiteral("7"));
    allUsersByID().Add(&bob, QStringLiteral("8"));
}

// The body runs before the members are destroyed, so the global caches drop their pointers while
// the fields and users still exist.
QueryFixture::~QueryFixture()
{
    for (const auto &column : m_columns)
        allColumnsByID().RemoveByKey(QString::number(column->ID));
    allUsersByID().RemoveByKey(QStringLiteral("7"));
    allUsersByID().RemoveByKey(QStringLiteral("8"));
}

// Derived from the name list, so it follows when names are added; at present it is 23.
int QueryFixture::customerCount()
{
    return int(customerNames.size());
}

// Collects all statements first and then runs them in order. The inserts give no IDs and rely on
// new tables counting from 1, so the order of rows within a table matters: region north refers to
// country 1 because Norway is inserted first. On failure it returns false, and statements already
// run are not undone here.
bool QueryFixture::createDatabase(dbConnection &conn, QString *error)
{
    const SqlDialect *d = SqlDialect::forProvider(conn.dbProvider);
    // SQLite and the other engine spell a self-numbering key differently; provider 1 takes the
    // SQLite form.
    const QString key = conn.dbProvider == 1 ? QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT")
                                             : QStringLiteral("ID INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    // Each piece starts with a comma, so the key has to come first in every column list.
    auto col = [d](const QString &name, int type) { return QStringLiteral(", ") + name + QLatin1Char(' ') + d->columnType(type); };
    QStringList statements;
    // Dropping the tables first lets the same connection be filled again.
    for (const QString &table : {QStringLiteral("KT_Customers"), QStringLiteral("KT_Regions"), QStringLiteral("KT_Countries"),
                                 QStringLiteral("KT_Tags"), QStringLiteral("KS_sysOptionLists"), QStringLiteral("KS_sysFiles"),
                                 QStringLiteral("KS_sysNtoN")})
        statements << QStringLiteral("DROP TABLE IF EXISTS ") + table;
    // The type numbers are those given to addColumn, except for the two computed names: they are
    // type 16 in the model but stored as type 1, the type of their result.
    statements << QStringLiteral("CREATE TABLE KT_Customers (") + key + col(QStringLiteral("KC_Name"), 1)
                      + col(QStringLiteral("KC_City"), 1) + col(QStringLiteral("KC_Status"), 30)
                      + col(QStringLiteral("sysStatus"), 50) + col(QStringLiteral("sysOwnerID"), 35)
                      + col(QStringLiteral("KC_Amount"), 11) + col(QStringLiteral("KC_Note"), 1)
                      + col(QStringLiteral("KC_Photo"), 60) + col(QStringLiteral("KC_Blob"), 61)
                      + col(QStringLiteral("KC_Region"), 40) + col(QStringLiteral("KC_RegionName"), 1)
                      + col(QStringLiteral("KC_CountryName"), 1) + col(QStringLiteral("KC_Agent"), 35) + QLatin1Char(')');
    statements << QStringLiteral("CREATE TABLE KT_Regions (") + key + col(QStringLiteral("KC_RName"), 1)
                      + col(QStringLiteral("KC_Country"), 40) + QLatin1Char(')');
    statements << QStringLiteral("CREATE TABLE KT_Countries (") + key + col(QStringLiteral("KC_CName"), 1) + QLatin1Char(')');
    statements << QStringLiteral("CREATE TABLE KT_Tags (") + key + col(QStringLiteral("KC_Label"), 1) + QLatin1Char(')');
    statements << QStringLiteral("CREATE TABLE KS_sysOptionLists (") + key + col(QStringLiteral("parentColumnID"), 10)
                      + col(QStringLiteral("optionValue"), 1) + col(QStringLiteral("listOrder"), 10) + QLatin1Char(')');
    statements << QStringLiteral("CREATE TABLE KS_sysFiles (") + key + col(QStringLiteral("fOrigFileName"), 1) + QLatin1Char(')');
    statements << QStringLiteral("CREATE TABLE KS_sysNtoN (") + key + col(QStringLiteral("xNtoNColumnID"), 10)
                      + col(QStringLiteral("primaryTableRowID"), 10) + col(QStringLiteral("secondaryTableRowID"), 10)
                      + QLatin1Char(')');
    // Region east has country 0, which matches no row, so a path to its country finds nothing. In
    // the option list listOrder runs against the ID: Closed has ID 2 but order 1.
    statements << QStringLiteral("INSERT INTO KT_Countries (KC_CName) VALUES ('Norway')")
               << QStringLiteral("INSERT INTO KT_Countries (KC_CName) VALUES ('chile')")
               << QStringLiteral("INSERT INTO KT_Regions (KC_RName, KC_Country) VALUES ('north', 1)")
               << QStringLiteral("INSERT INTO KT_Regions (KC_RName, KC_Country) VALUES ('South', 2)")
               << QStringLiteral("INSERT INTO KT_Regions (KC_RName, KC_Country) VALUES ('east', 0)")
               << QStringLiteral("INSERT INTO KT_Tags (KC_Label) VALUES ('vip')")
               << QStringLiteral("INSERT INTO KT_Tags (KC_Label) VALUES ('new')")
               << QStringLiteral("INSERT INTO KS_sysOptionLists (parentColumnID, optionValue, listOrder) VALUES (103, 'Open', 2)")
               << QStringLiteral("INSERT INTO KS_sysOptionLists (parentColumnID, optionValue, listOrder) VALUES (103, 'Closed', 1)")
               << QStringLiteral("INSERT INTO KS_sysFiles (fOrigFileName) VALUES ('a.png')")
               << QStringLiteral("INSERT INTO KS_sysFiles (fOrigFileName) VALUES ('B.jpg')");
    // Users 7 and 8 exist in the cache, while 99 has no entry there, so every third customer has
    // an agent without a name.
    const int agents[] = {7, 8, 99};
    for (int i = 0; i < customerNames.size(); ++i) {
        // Short cycles fill the fields, with 0 for an empty link. For i = 5 the row is customer 6,
        // Echo: status 0, amount 9, note 1e2, photo 2, region 1, agent 99. The city is the same
        // throughout, and the two computed names are stored empty, so a name in a result has to
        // come from the linked rows.
        statements << QStringLiteral("INSERT INTO KT_Customers (KC_Name, KC_City, KC_Status, sysStatus, sysOwnerID, "
                                     "KC_Amount, KC_Note, KC_Photo, KC_Region, KC_RegionName, KC_CountryName, KC_Agent) "
                                     "VALUES (%1, 'Oslo', %2, 1, 7, %3, %4, %5, %6, '', '', %7)")
                          .arg(d->textLiteral(customerNames.at(i)))
                          .arg((i % 3 + 1) % 3)  // 1, 2, 0, ...
                          .arg(QString::number((i + 1) * 1.5))
                          .arg(d->textLiteral(i < customerNotes.size() ? customerNotes.at(i) : QString()))
                          .arg(i % 3)
                          .arg(i % 4)
                          .arg(agents[i % 3]);
    }
    // Under field 114, customer 1 has tags 1 and 2, customers 2 and 3 have tag 1, and the rest
    // have none. The primary side is the customer.
    statements << QStringLiteral("INSERT INTO KS_sysNtoN (xNtoNColumnID, primaryTableRowID, secondaryTableRowID) VALUES (114, 1, 1)")
               << QStringLiteral("INSERT INTO KS_sysNtoN (xNtoNColumnID, primaryTableRowID, secondaryTableRowID) VALUES (114, 1, 2)")
               << QStringLiteral("INSERT INTO KS_sysNtoN (xNtoNColumnID, primaryTableRowID, secondaryTableRowID) VALUES (114, 2, 1)")
               << QStringLiteral("INSERT INTO KS_sysNtoN (xNtoNColumnID, primaryTableRowID, secondaryTableRowID) VALUES (114, 3, 1)");
    for (const QString &sql : std::as_const(statements)) {
        const SqlResult result = conn.Execute(sql);
        if (!result.ok) {
            // The caller may pass null when the reason does not matter.
            if (error)
                *error = sql + QStringLiteral(": ") + result.errorText;
            return false;
        }
    }
    // The binary field of the first customer holds bytes with zeros in them.
    QSqlQuery q(conn.database());
    // Bytes with zeros among them do not fit into SQL text, so they are bound as a parameter. This
    // has to follow the inserts, because it updates customer 1.
    q.prepare(QStringLiteral("UPDATE KT_Customers SET KC_Blob = ? WHERE ID = 1"));
    q.addBindValue(blobBytes());
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    return true;
}

// The new connection has to be opened first, since the tables are then created on whatever
// currentConnection() returns.
bool QueryFixture::openFresh(const QString &engine, const QString &dataRoot, const QString &name)
{
    if (!TestConnection::openNew(engine, dataRoot, name))
        return false;
    QString error;
    if (!createDatabase(currentConnection(), &error)) {
        // The message goes through "%s" because it contains SQL text, in which a percent sign
        // would otherwise be read as a format.
        qWarning("%s", qPrintable(error));
        return false;
    }
    return true;
}

QByteArray QueryFixture::blobBytes()
{
    QByteArray bytes;
    // The values run from 0 to 255 and start over, ending with 43 at i = 299. All byte values
    // occur, and zeros stand at positions 0 and 256, so a copy that stops at a zero byte comes out
    // too short.
    for (int i = 0; i < 300; ++i)
        bytes.append(char(i % 256));
    return bytes;
}
