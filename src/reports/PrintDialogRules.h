#pragma once

#include <QString>

class dataStore;
class dbTable;

// The print dialog's rules that need no window.
namespace PrintDialogRules {

// The copies text made a whole number from 1 to 999: its numeric value's integer part; a text
// that is no number counts as 0 and so becomes "1".
QString LimitedCopies(const QString &text);
// The copies after the up (+1) or down (-1) arrow.
QString SteppedCopies(const QString &text, int step);

// The number of records a scope prints: 15 the selected identifiers, 17 the rows of the request's
// query over the catalog, 16 the catalog's records the user may export. 0 when it cannot count.
int RecordCount(const dataStore &request, dbTable *table, int scope);
// "<n> record(s) to print".
QString RecordCountText(int count);

// The "Missing Report Template" message for the printed catalog's title.
QString MissingTemplateMessage(const QString &catalogTitle);

} // namespace PrintDialogRules
