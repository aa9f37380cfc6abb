// The content of a custom report's section instances: drawings, labels, pictures and field
// texts, continued in the next page column or page when they do not fit; the rows of tabular
// sections; and the line, box and aligned-text primitives of the whole custom renderer.

#include "reports/CustomReportRun.h"

#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "data/model/dbDataSet.h"
#include "data/model/dbDatabase.h"
#include "data/query/sqlQuery.h"
#include "files/dbFile.h"
#include "reports/ReportDrawTarget.h"
#include "reports/dbPrintSection.h"
#include "reports/dbReportTemplate.h"
#include "schema/DesObjectFont.h"
#include "schema/FieldValueText.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "script/ScriptEngine.h"
#include "script/scriptMath.h"

#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Draws what a section holds at the position the page flow has set. DrawSectionInstance makes
// passes over the items: what fits is drawn, the rest goes on in the next column or page, with
// cutTop telling how much of the section lies behind. DrawFieldText reports its progress through a
// line count, and ForceUnfinishedItems ends the passes when an empty page is too small. Items
// drawn after a cut raise secFinalHeight, from which the final curY is computed. Text is measured
// on the printer for the preview too, so ApplyItemFont must come before measuring or wrapping.
enum {
    procDrawSectionInstance = 24190,
    procDrawSectionItem = 24191,
    procDrawPictureItem = 24192,
    procDrawFieldText = 24193,
    procPrintAlignedLine = 24194,
    procDrawGridRow = 24195
};

constexpr int computedFieldType = 16;
constexpr int imageDisplayType = 4;
constexpr qint32 textAreaColour = 32768;   // dark green, BGR
// Stands for "no unfinished item" while the smallest top is sought, so it must exceed every
// finalPosY that can occur.
constexpr float noTop = 9999;

bool isFieldItem(const dbDesObject &item)
{
    return item.desObjectType == dotReportField || item.desObjectType == dotSubRecordField;
}

// Vertical place of a label's line: top, bottom or middle by the alignment code.
bool alignsTop(int code)
{
    return code == 1 || code == 5 || code == 6;
}

bool alignsBottom(int code)
{
    return code == 4 || code == 7 || code == 8;
}

} // namespace

// ---- fonts, styles, primitives ------------------------------------------------------------------

void CustomReportRun::ApplyItemFont(const dbDesObject &item, bool bold)
{
    const FontSource source(item.fontInformation());
    // The printer gets the font even for a preview, because line heights, widths and wrapping are
    // measured on it.
    if (m_printer) {
        QFont font = m_printer->font();
        source.applyTo(font);
        if (bold)
            font.setBold(true);
        m_printer->setFont(font);
        m_printer->ForeColor = item.textColor;
        m_printer->fontCharset = qint16(item.textCharset);
    }
    if (curTarget == otPreviewPages && drawTarget && drawTarget != m_printer) {
        QFont font = drawTarget->font();
        source.applyTo(font);
        if (bold)
            font.setBold(true);
        // The preview page gets the size scaled, a 10 point text at a previewScale of 0.8 becoming
        // 8 points, and not less than half a point, so the font size stays above zero.
        if (item.textSize > 0)
            font.setPointSizeF(std::max(0.5, item.textSize * previewScale));
        drawTarget->setFont(font);
        drawTarget->ForeColor = item.textColor;
        drawTarget->fontCharset = qint16(item.textCharset);
    }
}

void CustomReportRun::SetDrawingStyle(const dbDesObject &item)
{
    if (!drawTarget)
        return;
    drawTarget->DrawStyle = 0;
    drawTarget->DrawWidth = std::max(item.borderWidth, 1);
    // A FillStyle of 1 leaves shapes unfilled and 0 fills them with FillColor. The style stays on
    // the target until it is set again, so each item sets its own before drawing.
    drawTarget->FillColor = item.isTransparent() ? 0 : item.backColor;
    drawTarget->FillStyle = item.isTransparent() ? 1 : 0;
}

double CustomReportRun::PrinterLineHeight() const
{
    // Height of one line in the font last applied to the printer. Without a printer it is 0, which
    // DrawFieldText takes as nothing to print.
    return m_printer ? m_printer->TextHeight(QString()) : 0;
}

QStringList CustomReportRun::WrapOnPrinter(const QString &text, double width) const
{
    if (!m_printer)
        return {};
    ReportDrawTarget *printer = m_printer;
    // Wrapping by the printer's text widths makes the preview break lines where the printout does.
    return WrapText(text, width, [printer](const QString &line) { return printer->TextWidth(line); });
}

// Positions come in as page coordinates and the target's offset is subtracted here: x 1 with an
// offsetX of 0.25 is drawn at 0.75. A negative colour draws nothing.
void CustomReportRun::DrawLineOrBox(double x, double y, double width, double height, qint32 colour)
{
    if (!drawTarget || colour < 0)
        return;
    const double ox = drawTarget->offsetX;
    const double oy = drawTarget->offsetY;
    if (width == 0)
        drawTarget->Line(x - ox, y - oy, x - ox, y + height - oy, colour);
    else if (height == 0)
        drawTarget->Line(x - ox, y - oy, x + width - ox, y - oy, colour);
    else
        drawTarget->Line(x - ox, y - oy, x + width - ox, y + height - oy, colour, true);
}

// Prints a single line from the cursor position. width is both input and result: 0 asks for the
// remaining space, and on return it holds the room left after the margin, so callers pass a fresh
// copy for each line.
void CustomReportRun::PrintAlignedLine(const QString &text, int alignment, double margin, double &width)
{
    TraceProcedure(procPrintAlignedLine);
    if (!drawTarget || !m_printer)
        return;
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
    QString line = text.section(lineBreak, 0, 0).trimmed().left(500);
    const double tw = m_printer->TextWidth(line);
    const double room = (width == 0 ? RemainingSpace(3) : width) - margin;
    width = room;
    if (room <= 0)
        return;
    double offset = 0;
    // With a width of 5, a margin of 0.1 and a text 2 wide, room is 4.9: centred text is shifted
    // by 1.45, right-aligned text by 2.8 and left-aligned text by 0.1. A centred or right-aligned
    // text wider than the room gets no shift and starts at the left.
    switch (alignment) {
    case 1: case 4: case 9:
        offset = std::max(0.0, (room - tw) / 2);
        break;
    case 3: case 6: case 8:
        offset = std::max(0.0, room - margin - tw);
        break;
    case 2: case 5: case 7:
        offset = margin;
        break;
    default:
        break;
    }
    SetCursorX(GetCursorX() + offset);
    if (tw > room) {
        const QString dots = QStringLiteral("..");
        // Characters are taken off the end until the text fits together with the dots. If not even
        // one character fits, the dots are printed alone.
        while (!line.isEmpty() && m_printer->TextWidth(line + dots) > room)
            line = line.left(line.size() - 1).trimmed();
        line += dots;
    }
    drawTarget->PrintText(line);
}

// ---- field values -------------------------------------------------------------------------------

QString CustomReportRun::FieldDisplayText(dbColumn *field, int *alignment)
{
    int shownAlignment = 2;
    QString text;
    dbDataSet *records = field ? DataSetOfField(field) : nullptr;
    // The right is checked against the current row's owner, so the same field can be readable in
    // one record and not in the next. An unreadable field, or one without a record set, gives an
    // empty text.
    if (records && currentDatabase().checkColumnAccessRight(field, records->currentRowOwnerID()) >= 1) {
        QString value;
        // Computed fields are evaluated against the current record, but just when both script
        // objects exist; otherwise the record set's own value is taken.
        if (field->dataType == computedFieldType && scriptEvaluator && mathObject)
            value = field->GetComputedFieldValue(*records, *scriptEvaluator, *mathObject, true);
        else
            value = records->columnValueByID(field->ID);
        // The field's number and date formats are those of its placement on the record form, as
        // the record list, the basic report and Copy show it.
        text = FormatValueAsPlaced(field, value, 25, 0, shownAlignment);
    }
    if (alignment)
        *alignment = shownAlignment;
    return text;
}

// ---- section instances --------------------------------------------------------------------------

void CustomReportRun::DrawSectionInstance()
{
    TraceProcedure(procDrawSectionInstance);
    if (IsCanceled() || !curPrintSection)
        return;
    dbPrintSection &section = *curPrintSection;
    ExpandSectionLayout();
    const dbReportTemplate &t = currentReportTemplate();
    QList<dbDesObject *> items;
    for (dbDesObject *item : section.clItems)
        items << item;
    // Height of the section already dealt with in earlier columns. An item is drawn at finalPosY -
    // cutTop below the column's top, and at the top itself if that is negative.
    float cutTop = 0;
    // One state an item: 0 not drawn, n > 0 lines of a text printed, -1 finished. A kind the
    // section does not draw (a grid left in a section no longer tabular) counts as finished.
    QList<int> itemStates(items.size(), 0);
    for (int i = 0; i < items.size(); ++i) {
        if (!items.at(i) || (!items.at(i)->isDrawingObject() && !isFieldItem(*items.at(i))))
            itemStates[i] = -1;
    }
    for (;;) {
        const float avail = RemainingSpace(4);
        // Just here is a failure to place anything final. Lower on the page or in a shortened
        // column, the items are first given the next column or page.
        const bool atBodyTop = !t.bModeLabelPrint && curY <= t.prefMarginTop;
        bool placed = false;
        for (int i = 0; i < items.size(); ++i) {
            dbDesObject *item = items.at(i);
            if (itemStates.at(i) == -1 || !item->isDrawingObject())
                continue;
            // Drawings are not split: the whole height has to fit, or the item waits for the next
            // pass.
            if (item->finalPosY + item->totHeight - cutTop < avail) {
                DrawSectionItem(*item, cutTop);
                itemStates[i] = -1;
                placed = true;
            }
        }
        for (int i = 0; i < items.size(); ++i) {
            dbDesObject *item = items.at(i);
            if (itemStates.at(i) == -1 || !isFieldItem(*item))
                continue;
            dbColumn *field = GetColumnByID(item->dataObjectID, false);
            dbDataSet *records = field ? DataSetOfField(field) : nullptr;
            const bool readable = records
                && currentDatabase().checkColumnAccessRight(field, records->currentRowOwnerID()) >= 1;
            if (field && field->displayType == imageDisplayType) {
                if (!readable) {
                    // An unreadable picture is finished at once without drawing. It counts as
                    // progress, so that it does not lead to forcing the other items.
                    itemStates[i] = -1;
                    placed = true;
                } else if (item->finalPosY + item->totHeight - cutTop < avail) {
                    DrawPictureItem(*item, cutTop, records->currentRowID(), field);
                    itemStates[i] = -1;
                    placed = true;
                }
                continue;
            }
            // A text needs just its top inside the room, as DrawFieldText prints the lines that
            // fit and leaves the others for the next pass. An unchanged state means that no line
            // was printed.
            if (item->finalPosY - cutTop < avail) {
                const int before = itemStates.at(i);
                int state = before;
                DrawFieldText(*item, FieldDisplayText(field), state, cutTop);
                itemStates[i] = state;
                placed = placed || state != before;
            }
        }
        // A label has no column or page to continue on from here, so it gets one pass and items
        // that did not fit are left out.
        if (t.bModeLabelPrint)
            break;
        // A pass at the top of an empty page that placed nothing: what is left can never fit.
        if (!placed && atBodyTop)
            ForceUnfinishedItems(itemStates, cutTop);
        float minTop = noTop;
        for (int i = 0; i < items.size(); ++i) {
            if (itemStates.at(i) != -1)
                minTop = std::min(minTop, items.at(i)->finalPosY);
        }
        if (minTop == noTop)
            break;
        // The topmost unfinished item decides the cut. If items at 2 and 9 met a room of 8 and the
        // first was completed, cutTop becomes 9 and the second starts at the next column's top. A
        // half-printed text keeps the cut at its own finalPosY.
        cutTop = std::max(minTop, 0.0f);
        // curY still stands at the instance's top here, so StartNewPage would take the page for
        // empty and skip the page break.
        if (placed)
            m_placedOnPage = true;
        MoveToNextColumn(-1);
        if (IsCanceled())
            return;
    }
    // Just the part of the section behind the last cut counts in this column: a final height of 12
    // with a cut at 9 moves curY down by 3.
    curY = curY + section.secFinalHeight - cutTop;
}

// Ends the passes of DrawSectionInstance: it marks all remaining items as finished, drawn or not,
// so the caller finds nothing left to carry over. Both methods list clItems in the same order,
// which is what lets itemStates be read by index here.
void CustomReportRun::ForceUnfinishedItems(QList<int> &itemStates, float cutTop)
{
    QList<dbDesObject *> items;
    for (dbDesObject *item : curPrintSection->clItems)
        items << item;
    // Drawn from the column's top and cut at the end of the room the page gives them (the page
    // footer's top): they print neither over the footer nor off the paper.
    const double roomTop = curY;
    const double roomBottom = curY + RemainingSpace(4);
    if (drawTarget)
        drawTarget->ClipToBand(roomTop - drawTarget->offsetY, roomBottom - drawTarget->offsetY);
    for (int i = 0; i < items.size() && i < itemStates.size(); ++i) {
        dbDesObject *item = items.at(i);
        if (itemStates.at(i) == -1)
            continue;
        if (item->isDrawingObject()) {
            DrawSectionItem(*item, cutTop);
        } else if (isFieldItem(*item)) {
            dbColumn *field = GetColumnByID(item->dataObjectID, false);
            dbDataSet *records = field ? DataSetOfField(field) : nullptr;
            if (field && field->displayType == imageDisplayType) {
                // Unreadable pictures do not reach this point, as the pass before has already
                // marked them finished.
                if (records)
                    DrawPictureItem(*item, cutTop, records->currentRowID(), field);
            } else {
                ApplyItemFont(*item);
                const QStringList lines = WrapOnPrinter(FieldDisplayText(field), item->totWidth);
                const double h = PrinterLineHeight();
                const int done = std::max(itemStates.at(i), 0);
                const double x = item->posX + GetCellOriginX();
                // A text already begun goes on at the column's top; one not yet begun keeps its
                // place below it.
                const double y0 = done == 0 ? std::max(item->finalPosY - cutTop, 0.0f) + curY : curY;
                for (int line = done; line < lines.size(); ++line) {
                    const double top = y0 + (line - done) * h;
                    // A line that starts within the room is printed even if it ends below it; the
                    // clip band cuts off the rest.
                    if (top >= roomBottom)
                        break;
                    SetCursorX(x);
                    SetCursorY(top);
                    double width = item->totWidth;
                    PrintAlignedLine(lines.at(line), item->optAlignment, 0, width);
                    if (!item->optExpandDown)
                        break;
                }
            }
        }
        itemStates[i] = -1;
    }
    if (drawTarget)
        drawTarget->ClearClip();
}

void CustomReportRun::DrawSectionItem(dbDesObject &item, float cutTop)
{
    TraceProcedure(procDrawSectionItem);
    if (!drawTarget || !curPrintSection)
        return;
    SetDrawingStyle(item);
    const double x = item.posX + GetCellOriginX();
    // An item whose top lies above the cut is moved down to the column's top instead of being
    // drawn above it.
    const double y = std::max(item.finalPosY - cutTop, 0.0f) + curY;
    // Without a border the outline takes the fill's colour, so that a filled shape shows no edge.
    const qint32 outline = item.borderWidth >= 1 ? item.foreColor : item.backColor;
    const bool invisible = item.isTransparent() && item.borderWidth < 1;
    switch (item.desObjectType) {
    case dotLine:
        if (item.optRotation == 0)
            DrawLineOrBox(x, y, item.totWidth, 0, item.foreColor);
        else
            DrawLineOrBox(x, y, 0, item.totHeight, item.foreColor);
        break;
    case dotRectangle:
    case dotRoundedRectangle:
        if (!invisible)
            DrawLineOrBox(x, y, item.totWidth, item.totHeight, outline);
        break;
    case dotOval:
        // Circle is called directly, so the test for negative colours and the subtraction of the
        // offsets, which DrawLineOrBox does for the other shapes, are repeated here.
        if (!invisible && outline >= 0) {
            const double ox = drawTarget->offsetX;
            const double oy = drawTarget->offsetY;
            drawTarget->Circle(x - ox, y - oy, x + item.totWidth - ox, y + item.totHeight - oy, outline);
        }
        break;
    case dotLabel: {
        if (!invisible)
            DrawLineOrBox(x, y, item.totWidth, item.totHeight, outline);
        ApplyItemFont(item);
        SetCursorX(x);
        const QString text = ExpandLabelTokens(item.labelText);
        const double h = PrinterLineHeight();
        const int code = item.optAlignment;
        if (alignsTop(code))
            SetCursorY(y);
        else if (alignsBottom(code))
            SetCursorY(y + item.totHeight - h);
        else
            SetCursorY(y + (item.totHeight - h) / 2);
        // The alignment code combines both directions: 5 and 6 are top left and right, 7 and 8
        // bottom left and right, 2 and 3 left and right at mid-height. The vertical part is
        // settled above, so just left, right or centre is passed on.
        int horizontal = 9;
        if (code == 2 || code == 5 || code == 7)
            horizontal = 2;
        else if (code == 3 || code == 6 || code == 8)
            horizontal = 3;
        double width = item.totWidth;
        PrintAlignedLine(text, horizontal, 0, width);
        break;
    }
    case dotImage:
        DrawPictureItem(item, cutTop, 0, nullptr);
        // Leaves before the height correction below, because DrawPictureItem makes its own with
        // the picture's drawn height.
        return;
    default:
        return;
    }
    if (cutTop > 0) {
        dbPrintSection &s = *curPrintSection;
        // The item's bottom in section terms plus the space designed below it. An item designed at
        // 2 and 3 high in a section of 6 has 1 below it; drawn 1 under the column's top after a
        // cut at 4, it needs 1 + 3 + 4 + 1 = 9.
        s.secFinalHeight = std::max(double(s.secFinalHeight),
                                    y + item.totHeight - curY + cutTop + (s.secHeight - item.posY - item.totHeight));
    }
}

int CustomReportRun::DrawPictureItem(dbDesObject &item, float cutTop, int recordID, dbColumn *field)
{
    TraceProcedure(procDrawPictureItem);
    if (!drawTarget || !curPrintSection || item.totWidth <= 0 || item.totHeight <= 0)
        return 0;
    int fileID = item.dataObjectID;
    // With a field, the file's number comes from the record's stored value, of which the leading
    // number counts: "12 front" gives 12. Without one, as for a fixed image, the item's
    // dataObjectID is the file's number. No number gives 0 and an empty box.
    if (field) {
        sqlQuery query;
        query.selectNamedValues = false;
        query.bShowHourGlassOnQuery = false;
        const QString stored = query.sqlSelectSingleColumnByID(field->parentTable, field, recordID);
        static const QRegularExpression leadingNumber(QStringLiteral("^\\s*[-+]?\\d+(\\.\\d+)?"));
        const QRegularExpressionMatch match = leadingNumber.match(stored);
        fileID = match.hasMatch() ? int(std::lround(match.captured(0).trimmed().toDouble())) : 0;
    }
    const double x = item.posX + GetCellOriginX();
    const double y = std::max(item.finalPosY - cutTop, 0.0f) + curY;
    auto frame = [&](double width, double height) {
        if (item.borderWidth < 1)
            return;
        drawTarget->DrawStyle = 0;
        drawTarget->DrawWidth = item.borderWidth;
        drawTarget->FillStyle = 1;
        DrawLineOrBox(x, y, width, height, item.foreColor);
    };
    QImage picture;
    int w = 0;
    int h = 0;
    dbFile file;
    if (fileID <= 0 || file.LoadPropertiesFromDB(fileID) != 1 || file.GetOriginalPicture(picture, w, h) != 1
        || w <= 0 || h <= 0 || picture.isNull()) {
        // A picture that cannot be read leaves its box empty, framed as designed.
        frame(item.totWidth, item.totHeight);
        return 0;
    }
    double width = item.totWidth;
    double height = item.totHeight;
    // Fits the picture into the box at its own proportions. An 800 x 400 picture in a 4 x 3 box
    // keeps the width of 4 and gets a height of 2; the frame then follows the picture, not the
    // box.
    if (double(item.totWidth) / item.totHeight < double(w) / h)
        height = item.totWidth * double(h) / w;
    else
        width = item.totHeight * double(w) / h;
    drawTarget->PaintPicture(picture, x - drawTarget->offsetX, y - drawTarget->offsetY, width, height);
    frame(width, height);
    if (cutTop > 0) {
        dbPrintSection &s = *curPrintSection;
        s.secFinalHeight = std::max(double(s.secFinalHeight),
                                    y + height - curY + cutTop + (s.secHeight - item.posY - item.totHeight));
    }
    return 1;
}

// linesDone is carried from pass to pass: 0 before the first line, then the number of lines
// printed, and -1 once finished. The text is wrapped anew each time, so the count is valid just
// while text and width stay the same.
void CustomReportRun::DrawFieldText(dbDesObject &item, const QString &text, int &linesDone, float cutTop)
{
    TraceProcedure(procDrawFieldText);
    if (!drawTarget || !curPrintSection)
        return;
    ApplyItemFont(item);
    const double h = PrinterLineHeight();
    const double x = item.posX + GetCellOriginX();
    const double y0 = linesDone == 0 ? std::max(item.finalPosY - cutTop, 0.0f) + curY : curY;
    SetCursorY(y0);
    // A box of no width cuts its one line at the column's or label's edge instead of wrapping.
    const QStringList lines = text.isEmpty()       ? QStringList()
                              : item.totWidth <= 0 ? QStringList(text)
                                                   : WrapOnPrinter(text, item.totWidth);
    const int count = int(lines.size());
    // An empty text is finished at once. The test also keeps a line height of 0 out of the
    // divisions below.
    if (count == 0 || h <= 0) {
        linesDone = -1;
        return;
    }
    const int fit = int(std::floor(RemainingSpace(4, float(y0)) / h));
    auto printLines = [&](int first, int n) {
        for (int i = 0; i < n; ++i) {
            SetCursorX(x);
            SetCursorY(y0 + i * h);
            double width = item.totWidth;
            PrintAlignedLine(lines.at(first + i), item.optAlignment, 0, width);
        }
    };
    int printed = 0;
    if (item.optExpandDown) {
        // A text of 10 lines with room for 4 prints 4 and leaves linesDone at 4; the next column
        // prints the other 6 and sets -1.
        const int n = std::min(fit, count - linesDone);
        if (n > 0) {
            printLines(linesDone, n);
            printed = n;
            linesDone = linesDone + n >= count ? -1 : linesDone + n;
        }
    } else {
        const double boxHeight = std::min(double(item.totHeight),
                                          std::max(double(curPrintSection->secFinalHeight) - item.finalPosY, 0.0));
        // A fixed box shows just the lines it has height for: 2 high with lines of 0.5 gives 4,
        // and the lines beyond them are dropped. A box lower than one line prints nothing and is
        // finished.
        const int boxLines = std::min(count, int(std::floor(boxHeight / h)));
        const int rest = boxLines - linesDone;
        const int n = std::min(rest, fit);
        if (rest <= 0) {
            linesDone = -1;
        } else if (fit <= 0) {
            // Nothing fits now: the next pass goes on.
        } else if (rest == 1 && linesDone == 0) {
            SetCursorX(x);
            SetCursorY(y0);
            double width = item.totWidth;
            // The whole text is passed, not its first wrapped line, so that PrintAlignedLine ends
            // it with dots if it is too long.
            PrintAlignedLine(text, item.optAlignment, 0, width);
            printed = 1;
            linesDone = -1;
        } else {
            printLines(linesDone, n);
            printed = n;
            // What is left of the box goes on in the next column; the text is done once the room
            // has held all the box's lines.
            linesDone = rest > fit ? linesDone + n : -1;
        }
    }
    if (printed > 0 && curTarget == otPreviewPages && m_host && m_host->showBoundaries()) {
        drawTarget->DrawWidth = 1;
        drawTarget->DrawStyle = 2;
        drawTarget->FillStyle = 1;
        DrawLineOrBox(x, y0, item.totWidth, printed * h, textAreaColour);
    }
    // A text completed after a cut can end lower than the layout planned, so the section grows to
    // hold its last line and the space designed below it.
    if (cutTop > 0 && linesDone == -1) {
        dbPrintSection &s = *curPrintSection;
        const double bottom = y0 + printed * h;
        s.secFinalHeight = std::max(double(s.secFinalHeight),
                                    bottom - curY + cutTop + (s.secHeight - item.posY - item.totHeight));
    }
}

// ---- tabular rows -------------------------------------------------------------------------------

void CustomReportRun::DrawGridRow(bool isHeader)
{
    TraceProcedure(procDrawGridRow);
    if (IsCanceled() || !curPrintSection || !drawTarget)
        return;
    dbDesObject *grid = curPrintSection->GridDesObject();
    if (!grid)
        return;
    double x = grid->posX + GetCellOriginX();
    SetCursorY(curY);
    SetDrawingStyle(*grid);
    drawTarget->DrawWidth = std::max(grid->borderWidth, 1);
    if (grid->borderWidth >= 1)
        DrawLineOrBox(x, curY, grid->totWidth, grid->totHeight, grid->foreColor);
    ApplyItemFont(*grid, isHeader);
    const double h = PrinterLineHeight();
    for (int i = 0; i < curPrintSection->clGridFields.size(); ++i) {
        dbColumn *field = curPrintSection->clGridFields.at(i);
        const double w = i < curPrintSection->clGridWidths.size() ? curPrintSection->clGridWidths.at(i) : 0;
        SetCursorX(x);
        SetCursorY(curY + (grid->totHeight - h) / 2);
        if (isHeader) {
            double width = w;
            // Columns without a width are skipped, since PrintAlignedLine would take a width of 0
            // as the whole remaining space.
            if (field && w > 0)
                PrintAlignedLine(field->colLocalName, 2, 0.1, width);
        } else {
            int alignment = 2;
            const QString text = FieldDisplayText(field, &alignment);
            double width = w;
            if (!text.isEmpty() && w > 0)
                PrintAlignedLine(text, alignment, 0.1, width);
        }
        if (grid->borderWidth >= 1) {
            drawTarget->DrawStyle = 0;
            drawTarget->DrawWidth = grid->borderWidth;
            // Each column draws just its left edge; the box drawn first supplies the right edge of
            // the last one.
            DrawLineOrBox(x, curY, 0, grid->totHeight, grid->foreColor);
        }
        x += w;
    }
    curY += grid->totHeight;
}
