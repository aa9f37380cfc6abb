#pragma once

#include <QString>

class UpgradeStepRunner;

// The upgrade from database version 3.0.0 to 3.1.0: every column that a field row declares a
// decimal number or a date-time gets the engine type a new database gives that data type (on
// the server decimals become double precision; date-times stay 64-bit integers; the local
// database file needs no change); the report template tables KS_sysReportDesigns (code 18)
// and KS_sysReportSections (code 19) with their catalog and field rows; a design object's
// report section (desPrintSectionID); every text style that is not empty gets the local
// character set as its sixth part. It runs inside the step's transaction, the conversion
// included; the first change that fails ends it (UpgradeStepRunner).
class UpgradeTo310
{
public:
    explicit UpgradeTo310(UpgradeStepRunner &step);

    // Makes the changes; false when one failed (the runner holds the status).
    bool run();

    // One column of a report table: its name (the field's title after the stamps) and type.
    struct NewColumn {
        const char *name;
        int dataType;
    };

private:
    bool convertNumberColumns();
    bool createReportTable(const QString &table, int tableCode, const NewColumn *columns, int count);

    UpgradeStepRunner &m_step;
};
