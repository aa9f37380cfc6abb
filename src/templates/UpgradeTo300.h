#pragma once

class UpgradeStepRunner;

// The upgrade from database version 2.3.0 to 3.0.0: a catalog keeps its flags in the option
// string tblOptionSet (desktop, activity, protection, then the search box and the view selector
// switched on) and gets a search comparison type; design objects get an option string and
// views a display order; the reminder table KS_sysAlarms (code 17) with its catalog row, field
// rows and the placements of its shown fields; the tool-box entries of 2.3.0 go; messages,
// tasks and files get their new titles; every design object's position, size and control
// width turns from screen pixels into twips (times 15; the column width of lists stays). It
// runs inside the step's transaction; the first change that fails ends it (UpgradeStepRunner).
class UpgradeTo300
{
public:
    explicit UpgradeTo300(UpgradeStepRunner &step);

    // Makes the changes; false when one failed (the runner holds the status).
    bool run();

private:
    bool writeCatalogOptions();
    bool createReminderTable();

    UpgradeStepRunner &m_step;
};
