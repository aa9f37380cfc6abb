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
};

// The program's current report template, created on first use.
dbReportTemplate &currentReportTemplate();

// Lets design objects find their report section in the current template
// (dbDesObject::parentSection); the start-up code calls it (app/StartupHooks).
void RegisterPrintSectionLookup();
