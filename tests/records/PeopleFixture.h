#pragma once

#include "CatalogBuilder.h"
#include "users/dbUser.h"

#include <QString>

class dbColumn;
class dbTable;

// A new database of either engine with one catalog KT_People, loaded into the model, for the
// search box of record lists: Name (small text), Kind (option list Smithson, Miller), Member
// (check box), Count (integer), Day (date), Moment (date and time) and Keeper (system user),
// every field placed visibly; a shared default view "People" shows Name, Kind and Count. The
// records, by identifier: 1 "John SMITH" (Miller), 2 "Ann Smithson" (Smithson), 3 "100% pure",
// 4 "100 pure", 5 "a_b", 6 "axb", 7 "Bob Miller" (Miller, kept by Işık Kaya). The users Ann
// Archer (7, current, with the database configuration right), Bob Baker (8) and IŞIK KAYA (9,
// login "ikaya") are loaded. The catalog shows its search box and view box.
class PeopleFixture
{
public:
    PeopleFixture();
    ~PeopleFixture();
    PeopleFixture(const PeopleFixture &) = delete;
    PeopleFixture &operator=(const PeopleFixture &) = delete;

    bool build(const QString &engine, const QString &dataRoot);
    // Loads the model again and puts the in-memory settings back.
    bool reload();

    dbTable *people() const;
    dbColumn *field(const char *column) const;
    int optionID(const char *text) const;

    static constexpr int recordCount = 7;
    dbUser ann, bob, isik;

private:
    bool fail(const QString &what);

    CatalogBuilder m_builder;
    QString m_error;
};
