#pragma once

class ImportReport;

// Tells the user how an import ended: result 1 the report (with "Copy List", which puts every
// listed row on the clipboard, when rows are listed), -2 that nothing was changed, any other
// result "Import failed!" with the last error. True when the run completed with rows found:
// the caller then refreshes the catalog's windows and remembers the column matching.
bool ShowImportOutcome(int result, const ImportReport &report);
