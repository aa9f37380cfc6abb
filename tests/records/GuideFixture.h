#pragma once

#include "CatalogBuilder.h"
#include "users/dbUser.h"

#include <QString>

#include <memory>

class dbColumn;
class dbDataSet;
class dbDesObject;
class dbTable;

// A new database of either engine with two catalogs for the guided and the date editors, loaded
// into the model, Ann (7) the current user and every right granted:
//   KT_Firms ("Firm" / "Firms"), Name the primary field, records
//     1 Acme, 2 Globex, 3 Globex, 4 Initech, 5 Umbrella (deactivated), 6 Wayne (discarded),
//     7 Stark (owned by Bob), 8 an empty name, 9 "100% Pure", 10 "1000 Ideas", 11 Hooli;
//     all but Stark are Ann's.
//   KT_Deals ("Deal" / "Deals"): Title, Firm (many to one -> KT_Firms, shown by Name; its
//     partner Deals in KT_Firms), Start (date), Due (date and time), Hour (time), Tags (small
//     text), Mail (small text, e-mail filter); placed one under the other on the form:
//     1 Alpha: firm Globex (2), start 1 March 2024, due 15 March 2024 09:30, hour 9:30, tags
//       "red, green", mail "ann@acme.com";
//     2 Beta (Bob's): firm 8 (no name), tags "blue, Green Tea", mail "bob@globex.com";
//     3 Gamma: firm Initech (4), start "20241305" (month 13), tags "Red";
//     4 Delta: firm Globex (2).
// Both catalogs keep activity states, deals also write protection. Dates show in the numeric
// format. Reminders: none; Start and Due keep reminders, Start's for every user (options set in
// memory).
class GuideFixture
{
public:
    GuideFixture();
    ~GuideFixture();
    GuideFixture(const GuideFixture &) = delete;
    GuideFixture &operator=(const GuideFixture &) = delete;

    bool build(const QString &engine, const QString &dataRoot);

    dbTable *firms() const;
    dbTable *deals() const;
    // A field of KT_Deals or KT_Firms by its name without "KC_" ("Firm", "Start", "Firms.Name").
    dbColumn *field(const QString &name) const;
    dbDesObject *placement(const QString &name) const;

    // The stored row of a deal as the record window reads it (stored values, or display values).
    std::unique_ptr<dbDataSet> dealRow(int id, bool named) const;

    dbUser ann, bob;

private:
    bool fail(const QString &what);

    CatalogBuilder m_builder;
    QString m_error;
};
