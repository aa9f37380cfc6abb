/*
 * Computes the margin limits and label counts of the report template dialogs and applies the
 * section dialog's values. The functions keep no state and work on what they are given.
 * ApplySectionProperties checks the height, writes the section, settles its grid fields and last
 * copies shared settings to the template's other sections. It changes the objects in memory only.
 */
#include "reports/ReportDialogRules.h"

#include "common/NumberHelpers.h"
#include "reports/PageMetrics.h"
#include "reports/ReportLengths.h"
#include "reports/dbPrintSection.h"
#include "reports/dbReportTemplate.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"

#include <algorithm>
#include <cmath>

namespace {

// The whole part of (room + spacing) / (spacing + size), limited to 1..999; -1 when not computed.
int fittingLabels(double room, double spacing, double size)
{
    // Written as !(size > 0) so that a NaN size is refused too.
    if (!(size > 0) || spacing < 0)
        return -1;
    // n labels have only n - 1 gaps, hence the extra spacing added to the room: 19 cm of room, 0.5
    // spacing and 6 cm labels give 19.5 / 6.5 = 3. A label too large for the room still counts as
    // 1.
    const double count = std::floor((room + spacing) / (spacing + size));
    return int(std::clamp(count, 1.0, 999.0));
}

// The leading number of a count box limited to the bounds and rounded, halves to even.
int boxCount(const QString &text, int lower, int upper)
{
    // With the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    return int(std::nearbyint(std::clamp(LeadingNumber(text), double(lower), double(upper))));
}

// Makes two ID lists comparable with their order: 3,7 and 7,3 differ.
QString joinedFieldIDs(const QList<int> &ids)
{
    QStringList texts;
    for (int id : ids)
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

} // namespace

bool PageNumbersAtTop(int pageNumberPos)
{
    return pageNumberPos == pnpTopLeft || pageNumberPos == pnpTopCenter || pageNumberPos == pnpTopRight;
}

bool PageNumbersAtBottom(int pageNumberPos)
{
    return pageNumberPos == pnpBottomLeft || pageNumberPos == pnpBottomCenter || pageNumberPos == pnpBottomRight;
}

double PageNumberStrip(double strip)
{
    // The fixed 2 cm applies up to a strip of 1 cm: 0.5 gives 2, while 1.4 gives 2.4.
    return std::max(strip + 1.0, 2.0);
}

QString ClampMarginText(const QString &boxText, double strip, double extent, double cmToDisplay)
{
    // In centimetres a strip of 0.423 gives a minimum of 0.43, and an extent of 20.584 a maximum
    // of 20.58.
    const double minimum = RoundHalfEven(strip * cmToDisplay + 0.01, 2);
    const double maximum = RoundHalfEven(extent * cmToDisplay - 0.005, 2);
    double value = RoundHalfEven(ValDot(boxText), 2);
    if (value < minimum)
        value = minimum;
    else if (value > maximum)
        value = maximum;
    return DisplayNumberText(value);
}

LabelGridFit RecalcLabelGrid(const dbReportTemplate &reportTemplate, const PageMetrics &page)
{
    LabelGridFit fit;
    // The left side loses only the margin and the right side only its strip: a 21 cm page with a
    // margin of 1 and a strip of 0.5 leaves 19.5 cm.
    fit.columns = fittingLabels(double(page.pageWidth) - reportTemplate.prefMarginLeft - page.unprintableRight,
                                reportTemplate.dLabelSpacingX, reportTemplate.dLabelWidth);
    fit.rows = fittingLabels(double(page.pageHeight) - reportTemplate.prefMarginTop - page.unprintableBottom,
                             reportTemplate.dLabelSpacingY, reportTemplate.dLabelHeight);
    return fit;
}

int ApplySectionProperties(dbPrintSection &section, const SectionPropertyValues &values, double displayToCm,
                           dbReportTemplate &reportTemplate)
{
    // The height is checked before anything changes, so a refused OK leaves the section as it was.
    bool heightIsNumber = false;
    const double height = ParseLocaleNumber(values.heightText, &heightIsNumber);
    if (!heightIsNumber)
        return -1;

    // Kept before the count is overwritten, to tell below whether it changed.
    const int columnsBefore = section.optColumnCount;
    section.optDisabled = !values.printSection;
    section.optHideOnFirstPage = values.hideOnFirstPage;
    section.optStartWithNewPage = values.startWithNewPage;
    section.optKeepTogether = values.keepTogether;
    section.optMaxRecPerPage = values.limitRecords ? boxCount(values.maxRecordsText, 1, 999) : 0;
    section.optColumnCount = boxCount(values.columnCountText, 1, 9);
    // The limits apply after conversion to centimetres: 0.1 inch is 0.254 cm and becomes 0.3.
    section.secHeight = std::clamp(float(height * displayToCm), 0.3f, 100.0f);
    section.optTabularFormat = values.tabular;
    if (section.secType == rstSubRecords)
        section.viewID = values.viewID;
    // Must follow the assignment of the tabular flag, so that a table without fields takes the
    // branch that clears the grid.
    if (values.displayedFieldIDs.isEmpty() && section.optTabularFormat)
        section.optTabularFormat = false;

    if (section.optTabularFormat) {
        QList<int> before;
        // A null entry counts as ID 0 rather than being skipped, so it still takes part in the
        // comparison.
        for (const dbColumn *field : std::as_const(section.clGridFields))
            before << (field ? field->ID : 0);
        QList<dbColumn *> fields;
        for (int id : values.displayedFieldIDs) {
            // An ID that yields no column is left out, so the section's list can be shorter than
            // the dialog's.
            if (dbColumn *field = GetColumnByID(id, false))
                fields << field;
        }
        section.clGridFields = fields;
        // Reordering the same fields counts as a change as well and drops the widths.
        if (joinedFieldIDs(values.displayedFieldIDs) != joinedFieldIDs(before))
            section.clGridWidths.clear();
    } else {
        section.clGridFields.clear();
        section.clGridWidths.clear();
    }

    if (section.secType == rstData) {
        for (dbPrintSection *other : reportTemplate.clSections) {
            // The limit is copied on every OK, even when it did not change, which keeps the data
            // sections equal.
            if (other->secType == rstData)
                other->optMaxRecPerPage = section.optMaxRecPerPage;
        }
        // Copied only on a change, so a sub-record section with its own column count keeps it when
        // something else was edited.
        if (section.optColumnCount != columnsBefore) {
            for (dbPrintSection *other : reportTemplate.clSections) {
                if (other->secType == rstData || other->secType == rstSubRecords)
                    other->optColumnCount = section.optColumnCount;
            }
        }
    }
    return 1;
}
