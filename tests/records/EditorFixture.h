#pragma once

#include "data/model/dataStore.h"
#include "data/model/dbDataSet.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "users/dbUser.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// A catalog "Things" (identifier 900) built in memory and registered in the model's caches
// while the fixture lives, with one record-form placement per field, laid out one under the
// other: every editor kind and state can be driven without a database.
//   ID (kind 3), Record Status (kind 1), Record Owner (kind 1, the owner field), Done (check box),
//   Phase (option list Design, Build, Build: two items of the same text), Lead (system user),
//   Name (small text, title case), Notes (long text), Qty (integer), Price (decimal: grouping,
//   two fixed decimals, "$ " before and " USD" after), Phone (small text, filter 4, mask
//   "(###) ###-####"), Mail (filter 5), Site (filter 6), Total (computed, task 0:
//   nField("Qty") * 2), Ratio (computed, task 0: 1 / 0), Ghost (computed, task 0:
//   nField("Nope")).
// Users: 7 Ann Archer (active, the current user), 8 Bob Baker (inactive).
class EditorFixture
{
public:
    EditorFixture();
    ~EditorFixture();
    EditorFixture(const EditorFixture &) = delete;
    EditorFixture &operator=(const EditorFixture &) = delete;

    static constexpr int tableID = 900;

    // A field by its name without "KC_" ("Done", "Phase", ...), and its placement.
    dbColumn *field(const QString &name) const;
    dbDesObject *placement(const QString &name) const;
    int optionID(const QString &text, int occurrence = 1) const;
    // The fields in layout order (the built-in ones left out).
    QStringList placedNames() const { return m_placed; }
    // Lays the placements of the named fields out one under the other, in that order.
    void stack(const QStringList &names);

    // One row of the catalog: record identifier, record state and the stored values by field
    // name; `named` reads option and user values as their names (the display reading).
    std::unique_ptr<dbDataSet> row(int id, int state, const QHash<QString, QString> &values, bool named);
    // A result without rows (a load from it fails).
    std::unique_ptr<dbDataSet> emptyResult();

    dbTable table;
    dbUser ann, bob;

private:
    dbColumn *addField(const QString &name, int dataType, int columnType = 0);
    dbDesObject *place(dbColumn *field, double height = 390);
    void addOption(dbColumn *field, int id, const QString &text);

    std::vector<std::unique_ptr<dbColumn>> m_fields;
    std::vector<std::unique_ptr<dbDesObject>> m_placements;
    std::vector<std::unique_ptr<dataStore>> m_options;
    QHash<QString, dbColumn *> m_byName;
    QHash<QString, dbDesObject *> m_placementByName;
    QStringList m_placed;
    double m_nextTop = 120;
    int m_nextID = 901;
};
