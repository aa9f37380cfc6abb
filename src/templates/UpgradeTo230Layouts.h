#pragma once

#include <QString>

class UpgradeStepRunner;

// The second stretch of the upgrade from database version 2.2.0 to 2.3.0, after UpgradeTo230:
// the task and file tables of the attachments (system catalogs with records of their own,
// codes 15 and 14), the design-object table (code 16), one field placement per field of kinds
// 0 to 3 made from the field's old layout columns, the search box and view selector of every
// record-list tool box, the old layout columns dropped and the views that 2.3.0 no longer has
// deleted. Positions and sizes stay screen pixels until the upgrade to 3.0.0. It runs inside
// the step's transaction; the first change that fails ends it (UpgradeStepRunner).
class UpgradeTo230Layouts
{
public:
    explicit UpgradeTo230Layouts(UpgradeStepRunner &step);

    // Makes the changes; false when one failed (the runner holds the status).
    bool run();

    // One column of a table the step creates, with its field row.
    struct NewColumn {
        const char *name;
        int dataType;       // storage and field data type; the key ID is made with the table
        const char *title;
        int kind;
        int width;          // the field row's column width
    };

private:
    // Creates the table, its catalog row and a field row for each column (ID first).
    bool createSystemTable(const QString &table, const QString &localName, const QString &localNamePL, int tableType,
                           int tableCode, bool onDesktop, const NewColumn *columns, int count);
    bool writePlacements();
    bool writeToolBoxEntries();
    bool dropLayoutColumns();

    UpgradeStepRunner &m_step;
};
