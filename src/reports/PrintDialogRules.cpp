/*
 * Works out the print dialog's copies text, record counts and messages from the values passed in,
 * keeping no state. Typed and stepped copies share the same parsing and limiting, so both end in
 * the same range.
 */
#include "reports/PrintDialogRules.h"

#include "data/model/dataStore.h"
#include "data/query/sqlQuery.h"
#include "schema/dbTable.h"

#include <algorithm>
#include <cmath>

namespace PrintDialogRules {

namespace {
double numericValue(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

QString limited(double value)
{
    // Limiting comes before the conversion to int, so huge numbers cannot overflow it: 2.9 gives
    // 2, 0.5 gives 1 and 1500 gives 999.
    return QString::number(int(std::clamp(std::trunc(value), 1.0, 999.0)));
}
} // namespace

QString LimitedCopies(const QString &text)
{
    return limited(numericValue(text));
}

QString SteppedCopies(const QString &text, int step)
{
    // The step is added before limiting, so "999" up stays 999, "1" down stays 1 and a text that
    // is no number goes up to 1.
    return limited(numericValue(text) + step);
}

int RecordCount(const dataStore &request, dbTable *table, int scope)
{
    // Answered before the table check, because the selected list needs no catalog.
    if (scope == 15)
        return int(request.dtSelRecList.size());
    if (!table)
        return 0;
    if (scope == 17)
        return request.dtQuery ? request.dtQuery->sqlGetRowCount(table) : 0;
    if (scope == 16)
        return table->GetExportableRowCount();   // as many as "All records" prints
    return 0;
}

QString RecordCountText(int count)
{
    return QString::number(count) + QStringLiteral(" record(s) to print");
}

QString MissingTemplateMessage(const QString &catalogTitle)
{
    return QStringLiteral("You have initiated print window from \"") + catalogTitle
           + QStringLiteral("\" catalog, but you haven't\r\ncreated any report templates for this catalog yet.\r\n\r\n"
                            "Click \"Report Manager\" button to create a new report template.");
}

} // namespace PrintDialogRules
