// The item routines of the custom report: which record set holds a field, the layout of a
// section for the record being drawn (growing texts push the items below them down), the room
// left in the column, page or label, the statement of a parent record's sub-records, and the
// counters and date-time mask of label texts.

#include "reports/CustomReportRun.h"

#include "common/Clock.h"
#include "common/FontSource.h"
#include "common/Trace.h"
#include "data/model/FieldReadRule.h"
#include "data/model/dbDataSet.h"
#include "data/model/dbDatabase.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "data/query/vwColumn.h"
#include "reports/PageMetrics.h"
#include "reports/ReportDrawTarget.h"
#include "reports/dbPrintSection.h"
#include "reports/dbReportTemplate.h"
#include "schema/DesObjectFont.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbMenu.h"
#include "values/DatePattern.h"

#include <algorithm>

namespace {

enum {
    procExpandSectionLayout = 24260,
    procPushItemsBelow = 24261,
    procRemainingSpace = 24262,
    procBuildSubRecordQuery = 24263,
    procExpandLabelTokens = 24264
};

} // namespace

// When both record sets hold the column, the main records win. The pointer stays owned by the run
// and goes stale once the set is replaced, as SelectMainRecords does with dsMainRecords, so it
// must not be kept across a new selection.
dbDataSet *CustomReportRun::DataSetOfField(const dbColumn *field) const
{
    if (!field)
        return nullptr;
    if (dsMainRecords && dsMainRecords->ColumnExists(field))
        return dsMainRecords.get();
    if (dsSubRecords && dsSubRecords->ColumnExists(field))
        return dsSubRecords.get();
    return nullptr;
}

// Lays out curPrintSection for the current record in three passes: reset to the design, grow the
// texts, then work out the section height. The results are stored in the template's own items and
// section, so each call overwrites the layout of the record before it.
void CustomReportRun::ExpandSectionLayout()
{
    TraceProcedure(procExpandSectionLayout);
    if (!curPrintSection)
        return;
    dbPrintSection &section = *curPrintSection;
    section.secFinalHeight = section.secHeight;
    // The reset needs its own loop, since PushItemsBelow moves other items: resetting and growing
    // in one pass would wipe out a push already made on a later item.
    for (dbDesObject *item : section.clItems) {
        item->finalPosX = item->posX;
        item->finalPosY = item->posY;
        item->finalWidth = item->totWidth;
        item->finalHeight = item->totHeight;
    }
    for (dbDesObject *item : section.clItems) {
        if (item->desObjectType != dotReportField || !item->optExpandDown || !m_printer)
            continue;
        dbColumn *field = item->columnObject();
        dbDataSet *records = DataSetOfField(field);
        if (!records)
            continue;
        // A value the user may not read in this record prints nothing, and so takes no room.
        if (currentDatabase().checkColumnAccessRight(field, records->currentRowOwnerID()) < 1)
            continue;
        const QString value = records->columnValueByID(item->dataObjectID);
        // Measured on the printer at the design size, whatever the target.
        QFont font = m_printer->font();
        FontSource(item->fontInformation()).applyTo(font);
        m_printer->setFont(font);
        const double lineHeight = PrinterLineHeight();
        const int lines = value.isEmpty() ? 0 : int(WrapOnPrinter(value, item->totWidth).size());
        // An item never shrinks below its design height. With a design height of 0.5 and a line
        // height of 0.4, three lines give 1.2, while one line or an empty value leaves 0.5.
        item->finalHeight = float(std::max(double(item->totHeight), lineHeight * lines));
        if (item->finalHeight > item->totHeight)
            PushItemsBelow(*item);
    }
    // Finds the narrowest design gap between an item and the section's bottom edge, which is kept
    // when the section grows. In a section 5 high with items ending at 3 and 4.5 the gap is 0.5,
    // so a lowest final bottom of 6 gives a height of 6.5. An item designed past the edge makes
    // the gap negative, so that without any growth the design height comes out again.
    float smallestGap = section.secHeight;
    float lowestBottom = 0;
    for (const dbDesObject *item : section.clItems) {
        smallestGap = std::min(smallestGap, section.secHeight - (item->posY + item->totHeight));
        lowestBottom = std::max(lowestBottom, item->finalPosY + item->finalHeight);
    }
    if (lowestBottom > section.secHeight)
        section.secFinalHeight = lowestBottom + smallestGap;
}

// Moves the items under a grown or pushed item down and repeats this for each one moved. Only
// items with a strictly greater design posY are moved, so the recursion always goes down the
// section and must end.
void CustomReportRun::PushItemsBelow(dbDesObject &grown)
{
    TraceProcedure(procPushItemsBelow);
    if (!curPrintSection)
        return;
    for (dbDesObject *item : curPrintSection->clItems) {
        if (item == &grown)
            continue;
        // The comparisons are strict, so items side by side that merely touch do not push each
        // other. Design widths are used because growing changes heights only.
        const bool overlaps = grown.posX + grown.totWidth > item->posX && item->posX + item->totWidth > grown.posX;
        if (overlaps && item->posY > grown.posY && grown.finalPosY + grown.finalHeight > item->posY) {
            // An item at 1 that has grown to a height of 2 ends at 3, so an item designed at 2.5
            // moves to 3.25.
            item->finalPosY = grown.finalPosY + grown.finalHeight + 0.25f;
            PushItemsBelow(*item);
        }
    }
}

// Width is counted from the drawing cursor, height from fromY or curY. Label sheets are bounded by
// the label cell, other templates by the page column and the bottom margin.
float CustomReportRun::RemainingSpace(int direction, float fromY)
{
    TraceProcedure(procRemainingSpace);
    const dbReportTemplate &t = currentReportTemplate();
    const float y = fromY < 0 ? curY : fromY;
    double raw = 0;
    if (t.bModeLabelPrint) {
        if (direction == 3)
            raw = GetCellOriginX() + t.dLabelWidth - GetCursorX();
        else if (direction == 4)
            raw = GetLabelOriginY() + t.dLabelHeight - y;
    } else if (direction == 3) {
        // The whole print width counts as one column unless the section sets its own column count.
        double columnWidth = t.prefPrintWidth();
        if (curPrintSection && curPrintSection->optColumnCount >= 1)
            columnWidth = curPrintSection->pageColumnWidth();
        // In column 2 with a column width of 9, a left margin of 2 and the cursor at 12, the right
        // edge lies at 20 and 8 remain.
        raw = (curPageColumn - 1) * columnWidth + t.prefMarginLeft + columnWidth - GetCursorX();
    } else if (direction == 4) {
        // The shared page metrics must already be filled in centimetres, the unit of the margin
        // and of y.
        raw = double(pageMetrics().pageHeight) - t.prefMarginBottom - y;
    } else {
        return 0;
    }
    // The small allowance keeps rounding from making an exact fit look too tight, and a position
    // past the edge yields 0 instead of a negative size.
    return float(std::max(raw + 0.001, 0.0));
}

// Only builds the statement; the caller owns it and has to run it.
std::unique_ptr<sqlQuery> CustomReportRun::BuildSubRecordQuery(const dbPrintSection &section, int parentRecordID)
{
    TraceProcedure(procBuildSubRecordQuery);
    dbMenu *menu = GetMenuByID(section.menuID, false);
    dbTable *catalog = menu ? menu->SourceTable() : nullptr;
    if (!catalog)
        return nullptr;
    // A view that is not set or no longer exists is no error: the query then has no view filter
    // and is sorted by ID alone.
    dbView *view = section.viewID > 0 && menu->ViewExists(section.viewID) ? GetViewByID(section.viewID, false) : nullptr;
    auto query = std::make_unique<sqlQuery>();
    if (menu->xColumnID > 0) {
        if (dbColumn *link = GetColumnByID(menu->xColumnID, false)) {
            // The reference type decides how child and parent are tied: type 3 compares the link's
            // counter column with the parent ID, type 5 goes through the n-to-n filter.
            if (link->xRefType == 3)
                query->setWhereCondition(link->xRefCounterColumn, 1, parentRecordID, 1);
            else if (link->xRefType == 5)
                query->setNtoNfilter(link, parentRecordID);
        }
    }
    // Whose records the user may read; a user who may read none gets no statement.
    if (!FieldReadRule::restrictToReadableRecords(*query, catalog))
        return nullptr;
    query->AddAllSelectableColumns(catalog);
    bool idKey = false;
    if (view) {
        for (const vwColumn *key : view->sortvwColumnsByID) {
            if (!key || !key->targetColumn)
                continue;
            query->setReadableSortParameter(key->targetColumn, key->sortDirection);
            if (key->targetColumn->colDBname == QLatin1String("ID"))
                idKey = true;
        }
        // The query points at the view's own filter list, so the view must outlive the query.
        query->filterList = &view->vwFiltersByID;
        query->bFilterOnReadableValues = true;
    }
    // ID comes last as a tie-breaker, giving records with equal sort values a fixed order. It is
    // left out when the view already sorts by ID.
    if (!idKey)
        query->setSortParameterByName(catalog, QStringLiteral("ID"), 1);
    query->xFilterObjectRowID = parentRecordID;
    return query;
}

QString CustomReportRun::ExpandLabelTokens(const QString &text) const
{
    return ExpandLabelTokens(text, curPageNo, curRecordNo, curSubRecordNo, currentClock().now());
}

QString CustomReportRun::ExpandLabelTokens(const QString &text, int pageNo, int recordNo, int subRecordNo,
                                           const QDateTime &now)
{
    TraceProcedure(procExpandLabelTokens);
    QString result = text;
    const std::pair<const char *, int> counters[] = {
        {"[PC]", pageNo},           {"[RC]", recordNo},           {"[SC]", subRecordNo},
        {"[PageCount]", pageNo},    {"[RecordCount]", recordNo},  {"[SubRecordCount]", subRecordNo}};
    // The counters must be replaced before the search for a date mask, or a token such as [PC]
    // would be taken for the mask.
    for (const auto &[token, value] : counters)
        result.replace(QLatin1String(token), QString::number(value), Qt::CaseInsensitive);
    const qsizetype open = result.indexOf(QLatin1Char('['));
    if (open < 0)
        return result;
    const qsizetype close = result.indexOf(QLatin1Char(']'), open + 1);
    if (close < 0)
        return result;
    // Only the first bracket pair left becomes a date. On page 3, "[pc] [a] [b]" turns into 3,
    // then the date in pattern a, then "[b]" unchanged.
    const QString mask = result.mid(open + 1, close - open - 1);
    return result.left(open) + ApplyLabelDatePattern(mask, now) + result.mid(close + 1);
}
