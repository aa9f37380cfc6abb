#pragma once

#include "common/KeyedCollection.h"

class dbPrintSection;

// A custom report template: its row of KS_sysReportDesigns and its sections. The program holds
// one current template (currentReportTemplate); it stays empty until a template is loaded.
class dbReportTemplate
{
public:
    int ID = 0;                                  // the stored row; 0 when none is loaded
    KeyedCollection<dbPrintSection *> clSections;  // by the decimal text of each section's ID (not owned)

    // Deletes every stored section of the template (the stored rows, not clSections) with its
    // items, in the caller's transaction; stops at the first that fails. 1 done (also without
    // sections), else the failing status.
    int DeleteReportSectionsFromDB();
    // Deletes the sections, then the template's row, in the caller's transaction. 1 done, else
    // the status of the step that failed (the row stays when a section could not be deleted);
    // 0 an unexpected failure.
    int DeleteReportTemplateFromDB();
};

// The program's current report template, created on first use.
dbReportTemplate &currentReportTemplate();

// Lets design objects find their report section in the current template
// (dbDesObject::parentSection); the start-up code calls it (app/StartupHooks).
void RegisterPrintSectionLookup();
