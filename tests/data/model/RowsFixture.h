#pragma once

#include "TestPlacements.h"
#include "data/model/dataStore.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/dbUser.h"

#include <QString>

#include <memory>
#include <vector>

// A small model built in code, registered in the field and user caches, with the settings and
// option-list tables bound to their table codes (3 and 5):
//   KT_Projects (60): name, phase (option list), lead (system user).
//   KT_Tasks (12): title (21), record status and owner, audit stamps, state (option list),
//     agent (system user), project (relationship to KT_Projects shown by its name), and two
//     computed copies from the project: its phase (an option-list result) and its lead (a
//     system-user result).
// Users 7 "Ann Archer" and 8 "Bob Baker" are in the user cache.
struct RowsFixture {
    RowsFixture();
    ~RowsFixture();
    RowsFixture(const RowsFixture &) = delete;
    RowsFixture &operator=(const RowsFixture &) = delete;

    dbTable projects, tasks, config, options;
    dbColumn *pID, *pName, *pPhase, *pLead;
    dbColumn *tID, *tTitle, *tStatus, *tOwner, *tState, *tAgent, *tProject, *tProjectPhase, *tProjectLead;
    dbUser ann, bob;
    TestPlacements placements;  // the computed copies' paths

    // Gives a field an option item held by the fixture.
    dataStore *addOption(dbColumn *field, int id, const QString &text, double number = 0);

    // Makes the physical tables on the open connection through the statement builder; false
    // with the failing statement in `error`.
    bool createTables(QString *error);
    // Runs statements directly; false with the failing one in `error`.
    static bool run(const QStringList &statements, QString *error);

private:
    dbColumn *add(dbTable &table, int id, const QString &name, int dataType, int kind = 0);
    void catalog(dbTable &table, int id, const QString &name, int tableType);

    std::vector<std::unique_ptr<dbColumn>> m_columns;
    std::vector<std::unique_ptr<dataStore>> m_options;
};
