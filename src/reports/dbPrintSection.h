#pragma once

#include <QString>

// One horizontal band of a custom report template, stored as a row of KS_sysReportSections;
// its items are rows of KS_sysDesignObjects that name it in desPrintSectionID.
class dbPrintSection
{
public:
    int ID = 0;              // the stored row; 0 or less when not stored yet
    int parentReportID = 0;  // the template
    int secType = 0;         // 1 page header, 2 report header, 4 data, 5 sub-records, 7 report footer, 8 page footer
    int menuID = 0;          // sub-record section: the data menu it prints
    int viewID = 0;          // sub-record section: the preferred view of that menu
    int objectType = 54;

    // Deletes the section's items and then its row, in the caller's transaction (none of its
    // own). 1 done (also for a section that was never stored), -3 a statement failed (the row
    // stays when its items could not be deleted), 0 an unexpected failure (reported).
    int DeleteSectionFromDB();
    // Deletes every stored section whose column (secReportID, secViewID or secMenuID) holds the
    // identifier, each with its items, in the caller's transaction; stops at the first that
    // fails. 1 done (also when there is none), else the failing status (a failed select too).
    static int DeleteSectionsWhere(const QString &sectionColumn, int objectID);
};
