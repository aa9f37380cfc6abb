#pragma once

#include <functional>
#include <memory>

class dataStore;
class dbTable;
class sqlQuery;

// What the report designer's preview renders: the open print dialog's request when it prints
// the template's own catalog and has records to show (a record window, or a record list showing
// at least one record), else sample records: every record of the source catalog, the highest
// identifiers first (the preview shows at most 10 of them).
struct ReportPreviewSource {
    std::shared_ptr<dataStore> request;
    std::shared_ptr<sqlQuery> sampleQuery;   // keeps the sample request's query alive
    bool sampleData = false;

    // rowsShown gives the number of records a record list shows (scope 16).
    static ReportPreviewSource Choose(const std::shared_ptr<dataStore> &printDialogRequest,
                                      const dbTable *printDialogTable, dbTable *sourceTable,
                                      const std::function<int(const dataStore &)> &rowsShown);
};
