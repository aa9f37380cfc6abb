/*
 * Chooses the data a report preview renders: the print dialog's own request when it fits the
 * template's table, otherwise a newly built request sorted by ID.
 */
#include "designers/reports/ReportPreviewSource.h"

#include "data/model/dataStore.h"
#include "data/query/sqlQuery.h"

ReportPreviewSource ReportPreviewSource::Choose(const std::shared_ptr<dataStore> &printDialogRequest,
                                                const dbTable *printDialogTable, dbTable *sourceTable,
                                                const std::function<int(const dataStore &)> &rowsShown)
{
    ReportPreviewSource source;
    if (printDialogRequest && printDialogTable && printDialogTable == sourceTable) {
        const int kind = printDialogRequest->dtObjectType;
        // A record list without a rowsShown function counts as empty and falls through to the
        // sample data.
        if (kind == 5 || (kind == 4 && rowsShown && rowsShown(*printDialogRequest) > 0)) {
            source.request = printDialogRequest;
            return source;
        }
    }
    source.sampleData = true;
    source.sampleQuery = std::make_shared<sqlQuery>();
    if (sourceTable)
        source.sampleQuery->setSortParameterByName(sourceTable, QStringLiteral("ID"), -1);
    source.request = std::make_shared<dataStore>();
    source.request->dtScope = 16;
    // A bare pointer: sampleQuery must live as long as the request is used.
    source.request->dtQuery = source.sampleQuery.get();
    return source;
}
