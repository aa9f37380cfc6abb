// The basic report of a record window: the record laid out as a form of captions and values.

#include "reports/BasicReportRun.h"

#include "common/GlobalConfig.h"
#include "common/Trace.h"
#include "reports/PrintedRecordWindow.h"
#include "reports/ReportDrawTarget.h"
#include "reports/dbReportTemplate.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"

#include <algorithm>

namespace {

// Id under which PrintDataWindow reports itself to the trace.
enum { procPrintDataWindow = 24170 };

constexpr double cmPerTwip = 2.54 / 1440.0;

// Places a field by its form tab first and its tab index second, so tabs stay in blocks as long as
// tabIndex is below 1000. Tab 2 with index 15 gives 2015, behind tab 1 with index 40 at 1040. A
// column without a design object counts as tab 0.
int sortValue(const PrintedFormField &field)
{
    const dbDesObject *placement = field.column ? field.column->designObject() : nullptr;
    return (placement ? placement->formTabOrder : 0) * 1000 + field.tabIndex;
}

} // namespace

void BasicReportRun::PrintDataWindow()
{
    TraceProcedure(procPrintDataWindow);
    const dbReportTemplate &t = currentReportTemplate();
    // The page comes first because it sets drawTarget; without one PrintCellText prints nothing.
    BeginPage();
    PrintedRecordWindow *window = GetRequestDataWindow();
    if (!window || bCanceled)
        return;
    PrintCellText(window->shortTitle(), 6, 2, 0);
    MoveDown(0.5);

    // The fields in the order of the form's tabs and tab order; equal places keep their order.
    QList<PrintedFormField> fields;
    QString captions;
    for (const PrintedFormField &field : window->printedFields()) {
        if (!field.column)
            continue;
        const int kind = field.column->displayType;
        if (kind != 2 && kind != 3 && kind != 4)
            continue;
        captions += field.column->colLocalName + QLatin1Char('\n');
        fields << field;
    }
    std::stable_sort(fields.begin(), fields.end(), [](const PrintedFormField &a, const PrintedFormField &b) {
        return sortValue(a) < sortValue(b);
    });
    // Measured in slot 4, the slot the captions are printed in; the 0.2 keeps the widest caption
    // clear of the colon.
    captionWidth = MeasureTextWidth(captions, 4) + 0.2;
    // Any setting other than 2 gives 3, which PrintCellText treats as flush right.
    const int alignment = globalConfig().formLabelAlignment == 2 ? 2 : 3;

    for (const PrintedFormField &field : fields) {
        const int kind = field.column->displayType;
        if (kind == 2) {
            // NewLine may begin a page, and BeginPage may find the run canceled, hence the check
            // right after it.
            NewLine(0, 0);
            if (bCanceled)
                break;
            PrintCellText(field.column->colLocalName, 4, alignment, captionWidth);
            // An absolute position, so the colons stand under each other whatever the caption's
            // own width.
            SetCursorX(t.prefMarginLeft + captionWidth);
            PrintCellText(QStringLiteral(": "), 0, 2, 0);
            // A caption column that leaves the value no room: the value begins on the next line
            // at the left margin and wraps there.
            if (!field.displayText.isEmpty() && GetRemainingWidth() < MeasureTextWidth(QStringLiteral("WWW"), 3)) {
                NewLine(0, 0);
                if (bCanceled)
                    break;
            }
            PrintCellText(field.displayText, 3, 2, 0);
            // Only the gap is added here; the line height itself comes with the next field's
            // NewLine.
            MoveDown(fieldGap);
        } else if (kind == 4 && !field.picture.isNull() && field.picture.height() > 0 && field.picture.width() > 0) {
            const double w = field.picture.width();
            const double h = field.picture.height();
            // The box is the size reserved on the form, 2880 twips being 5.08 cm, limited to the
            // room right of the captions.
            const double wMax = std::min(field.reservedWidthTwips * cmPerTwip,
                                         double(t.prefPrintWidth()) - captionWidth - 0.5);
            const double hMax = std::min(field.reservedHeightTwips * cmPerTwip, double(t.prefPrintHeight()) - 1);
            if (wMax <= 0 || hMax <= 0)
                continue;
            // Fits the picture into the box without distorting it. In a box of 8 by 4, a 300 x 300
            // picture is limited by the height and becomes 4 by 4, while a 600 x 200 one is
            // limited by the width and becomes 8 by about 2.67.
            double width = wMax;
            double height = hMax;
            if (wMax / hMax >= w / h)
                width = w / h * hMax;
            else
                height = h / w * wMax;
            // Asking for the whole picture height moves caption and picture to the next page
            // together when the rest of this page is too short.
            NewLine(0, height);
            if (bCanceled)
                break;
            PrintCellText(field.column->colLocalName, 4, alignment, captionWidth);
            SetCursorX(t.prefMarginLeft + captionWidth);
            PrintCellText(QStringLiteral(": "), 0, 2, 0);
            MoveDown(0.1);
            DrawPicture(field.picture, width, height);
            // DrawPicture moves only the target's cursor; this brings curLineY below the picture,
            // where the next NewLine starts from.
            MoveDown(height);
        }
        if (bCanceled)
            break;
    }
}
