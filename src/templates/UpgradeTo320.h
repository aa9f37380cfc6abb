#pragma once

#include "data/connection/SqlResult.h"

class UpgradeStepRunner;

// The upgrade from database version 3.1.0 to 3.2.0: the catalog list order (user catalogs and
// system catalogs with records of their own numbered by their plural names), the data menus'
// option string, the paper width and height of report templates, long formulas
// (mathFormula a long text), the number of every option item; then, on the model reloaded
// inside the transaction, one stored column per computed field, every user catalog
// recalculated in the progress window (a cancel keeps the values reached), and the report
// field items whose field is gone deleted. It runs inside the step's transaction; the first
// change that fails ends it (UpgradeStepRunner).
class UpgradeTo320
{
public:
    explicit UpgradeTo320(UpgradeStepRunner &step);

    // Makes the changes; false when one failed (the runner holds the status).
    bool run();

private:
    bool addSystemColumns();
    bool numberCatalogs();
    // The computed fields' rows (identifier, table, column), their names checked before the
    // model is loaded; the model would skip a row whose name is not a plain identifier.
    bool readComputedFields();
    bool storeComputedFields();
    bool removeOrphanedReportItems();

    UpgradeStepRunner &m_step;
    SqlResult m_computedFields;
};
