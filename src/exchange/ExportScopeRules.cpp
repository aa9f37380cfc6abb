/*
 * Holds the decisions behind the export dialog as functions without state: scopes, formats and
 * eligible fields. A path is first reduced to "XLS" or "CSV" by FormatFromPath, and the filter
 * name and extension are then chosen from that word, with anything but "XLS" treated as CSV.
 */
#include "exchange/ExportScopeRules.h"

#include "schema/dbColumn.h"

#include <QFileInfo>

namespace ExportScopeRules {

QList<ScopeEntry> ScopeEntries()
{
    return {{QStringLiteral("Selected record(s)"), scopeSelectedRecords},
            {QStringLiteral("All records in current view!"), scopeCurrentView},
            {QStringLiteral("All records in catalog!"), scopeWholeCatalog}};
}

ScopeState ScopeForCatalog(int handedCatalogID, int chosenCatalogID, int currentScope)
{
    ScopeState state;
    // Returns the defaults, scope 16 with the list scopes disabled, whatever scope was current
    // before.
    if (handedCatalogID <= 0 || chosenCatalogID != handedCatalogID)
        return state;
    state.listScopesEnabled = true;
    // A known scope survives the catalog change; any other value, such as 0, becomes 15.
    state.scope = currentScope == scopeSelectedRecords || currentScope == scopeCurrentView
                      || currentScope == scopeWholeCatalog
                      ? currentScope
                      : scopeSelectedRecords;
    return state;
}

QString FormatFromPath(const QString &path)
{
    // Only the part after the last dot counts: "report.2.XLSX" gives "XLSX" and so "XLS", while a
    // path without a suffix gives "CSV".
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0
        || suffix.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("XLS");
    return QStringLiteral("CSV");
}

QString SaveFilterName(const QString &format)
{
    return format == QLatin1String("XLS") ? QStringLiteral("MS Excel Files") : QStringLiteral("CSV Files");
}

QString SaveExtension(const QString &format)
{
    return format == QLatin1String("XLS") ? QStringLiteral("xlsx") : QStringLiteral("csv");
}

QString RecordCountText(int count)
{
    return QStringLiteral("%1 record(s) to export").arg(count);
}

bool IsAvailableField(const dbColumn *field)
{
    if (!field || field->isIDcolumn() || field->columnType == 4)
        return false;
    if (field->displayType != 1 && field->displayType != 2)
        return false;
    // One of the two rights is enough, because each record's owner is checked again during the
    // export.
    return field->authOwner > 0 || field->authAnyUser > 0;
}

} // namespace ExportScopeRules
