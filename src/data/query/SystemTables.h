#pragma once

class dbTable;

// The catalog objects of the system tables, bound by their table code when the model loads,
// so that the statement builder's users (views, filter items, report sections) can write the
// tables' registered columns by name. Codes: 1 KS_sysTables, 2 KS_sysColumns, 3 KS_sysConfig,
// 4 KS_sysUsers, 5 KS_sysOptionLists, 7 KS_sysViews, 8 KS_sysUserGroups, 9 KS_sysNtoN,
// 10 KS_sysFilterItems, 11 KS_sysDataMenus, 12 KS_sysAccessRights, 13 KS_sysMessages,
// 14 KS_sysFiles, 15 KS_sysTasks, 16 KS_sysDesignObjects, 17 KS_sysAlarms,
// 18 KS_sysReportDesigns, 19 KS_sysReportSections.
enum SystemTableCode {
    sysTableViews = 7,
    sysTableFilterItems = 10,
    sysTableDesignObjects = 16,
    sysTableReportSections = 19
};

// The bound table of a code 1 to 19; nullptr when none is bound.
dbTable *systemTableByCode(int tableCode);
// Binds a table (not owned) to its code; nullptr unbinds. Codes outside 1 to 19 are ignored.
void bindSystemTable(int tableCode, dbTable *table);
// Unbinds every code (before a reload of the model).
void clearSystemTables();
