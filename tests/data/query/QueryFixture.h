#pragma once

#include "TestPlacements.h"
#include "data/model/dataStore.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/dbUser.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class dbConnection;

// A small model of catalogs and fields built in code:
//   KT_Customers: name, city, status (option list), amount, note (text), photo (file),
//     blob (binary), region (relationship to KT_Regions shown by its name), region name and
//     country name (computed copies over one and two steps), agent (system user), tags
//     (N-to-N with KT_Tags), record status and owner.
//   KT_Regions: name, country (relationship to KT_Countries shown by its name).
//   KT_Countries: name.  KT_Tags: label, customers (the other side of tags).
// The fields are registered in the field cache, the users in the user cache. The user may read
// every region and country; no other rights are given.
struct QueryFixture {
    QueryFixture();
    ~QueryFixture();

    dbTable customers, regions, countries, tags;
    dbColumn *cID, *cName, *cCity, *cStatus, *cAmount, *cNote, *cPhoto, *cBlob, *cRegion, *cRegionName,
        *cCountryName, *cAgent, *cTags, *cRecStatus, *cOwner;
    dbColumn *rID, *rName, *rCountry;
    dbColumn *nID, *nName;
    dbColumn *tID, *tLabel, *tCustomers;
    std::vector<std::unique_ptr<dataStore>> options;
    dbUser ann, bob;
    TestPlacements placements;  // the computed fields' formulas

    // Creates the tables of the fixture and its system tables on an open connection and fills
    // them with the sample records; false with the failing statement in `error`.
    bool createDatabase(dbConnection &conn, QString *error);
    // Opens the program's connection on a fresh database of the engine ("sqlite" or
    // "postgres") named `name` and creates the fixture in it; false with a warning otherwise.
    bool openFresh(const QString &engine, const QString &dataRoot, const QString &name);
    // The number of sample customers.
    static int customerCount();
    // The bytes stored in the binary field of customer 1.
    static QByteArray blobBytes();

private:
    std::vector<std::unique_ptr<dbColumn>> m_columns;
    dbColumn *addColumn(dbTable &table, int id, const QString &name, int dataType, int columnType = 0);
};
