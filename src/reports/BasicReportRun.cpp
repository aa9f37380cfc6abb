/*
 * Drives a basic report run and supplies the page frame that both report layouts draw through. A
 * run stores its target, resets its state and fonts, and then, under the progress task, hands over
 * to the table or the form according to the request's object type. The layouts begin a page first,
 * which sets the draw target, and then move by lines and print texts that are measured on the
 * printer even for a preview. Line position, current font slot and cancel flag are shared by all
 * these steps, so a layout has to look at the cancel flag after each step that may begin a page.
 */
#include "reports/BasicReportRun.h"

#include "common/ProgressReporter.h"
#include "common/ProgressTaskRunner.h"
#include "common/Trace.h"
#include "reports/PageMetrics.h"
#include "reports/PrintedRecordList.h"
#include "reports/PrintedRecordWindow.h"
#include "reports/ReportDrawTarget.h"
#include "reports/dbReportTemplate.h"
#include "schema/dbTable.h"
#include "script/ScriptControl.h"
#include "script/ScriptEngine.h"
#include "script/scriptMath.h"

#include <QObject>
#include <QRegularExpression>

#include <algorithm>

namespace {

enum {
    procPrintRequestedData = 24150,
    procProgressPrintRequestedData = 24151,
    procBeginPage = 24152,
    procPrintCellText = 24153,
    procMeasureTextWidth = 24154
};

// The light red of the printable area's outline on preview pages (RGB 255, 128, 128).
constexpr qint32 outlineColor = 0x8080FF;
// curPageNo is a qint16, so this is the highest page it can count; BeginPage stops the run before
// the increment would overflow.
constexpr qint16 lastPageNumber = 32767;

const dbReportTemplate &page()
{
    return currentReportTemplate();
}

bool holdsLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

BasicReportRun::BasicReportRun(ReportRunHost *host) : ReportRun(host)
{
    // The computed fields of the record list table are evaluated by the window's own evaluator.
    InitScriptControl(m_script, m_math);
}

// Defined here, where ScriptEngine and scriptMath are complete types; the header only declares
// them, and unique_ptr needs the full type to delete them.
BasicReportRun::~BasicReportRun() = default;

double BasicReportRun::pageWidth() const
{
    return pageMetrics().pageWidth;
}

double BasicReportRun::pageHeight() const
{
    return pageMetrics().pageHeight;
}

// ---- the run ------------------------------------------------------------------------------------

void BasicReportRun::PrintRequestedData(int target)
{
    TraceProcedure(procPrintRequestedData);
    // Must be set before ResetPrintRun, which opens the printer according to it.
    curTarget = target;
    ResetPrintRun();
    RunProgressTask(ptPrintRequested, QVariant(), m_host ? m_host->progressParentForm() : nullptr);
    // Back to the preview setting, so that otPrinter holds only for the duration of a printer run.
    curTarget = otPreviewPages;
}

// Puts the run back to its start. The printer target is opened for previews too, since all
// measuring is done on it, and it has to exist before the font slots are built from it.
// lastPageTotal is left alone because the next run uses it as its progress estimate.
void BasicReportRun::ResetPrintRun()
{
    bCanceled = false;
    m_failed = false;
    curPageNo = 0;
    curFontSlot = 3;
    lineSpacing = 1.0;
    fieldGap = 0.1;
    drawTarget = nullptr;
    m_printer = m_host ? m_host->OpenPrinterTarget(curTarget == otPrinter) : nullptr;
    // Slot 3 is the plain text size and the factors are relative to it: 1 and 2 are smaller, 4 is
    // the same size in bold, 5 to 7 are larger and bold.
    CreateFontSlot(1, 0.8, false);
    CreateFontSlot(2, 0.9, false);
    CreateFontSlot(3, 1.0, false);
    CreateFontSlot(4, 1.0, true);
    CreateFontSlot(5, 1.1, true);
    CreateFontSlot(6, 1.3, true);
    CreateFontSlot(7, 1.5, true);
}

// Stores one font twice, for the printer at its design size and for the preview multiplied by
// previewScale. With a template size of 10, slot 6 becomes 13 points on the printer and 13 times
// previewScale on the preview. Without a printer its slot is stored as an empty dataStore.
void BasicReportRun::CreateFontSlot(int slot, double factor, bool bold)
{
    const dbReportTemplate &t = page();
    dataStore preview;
    preview.fontName = t.prefFontName;
    preview.fontSize = float(t.prefFontSize * factor * previewScale);
    preview.fontBold = bold;
    preview.fontCharset = qint16(t.prefFontCharset);
    previewFontSlots[slot] = preview;

    dataStore printer;
    if (m_printer) {
        QFont font = m_printer->font();
        if (!t.prefFontName.isEmpty())
            font.setFamily(t.prefFontName);
        // QFont accepts only point sizes above 0, so a tiny or missing template size is raised to
        // 1.
        font.setPointSizeF(std::max(1.0, double(t.prefFontSize) * factor));
        font.setBold(bold);
        font.setItalic(false);
        // The font is set on the printer first because SaveFont takes it from there.
        m_printer->setFont(font);
        m_printer->fontCharset = qint16(t.prefFontCharset);
        printer.SaveFont(m_printer);
        printer.fontCharset = qint16(t.prefFontCharset);
    }
    printerFontSlots[slot] = printer;
}

// Loads the slot on the printer and, when drawing on a preview page, its scaled twin on that page.
// Numbers outside 1 to 7 keep the current slot, which is why callers pass 0 for "the font in use".
void BasicReportRun::SelectFontSlot(int slot)
{
    if (slot <= 0 || slot > 7)
        slot = curFontSlot;
    if (m_printer)
        printerFontSlots[slot].LoadFont(m_printer);
    // When the printer itself is the draw target, loading the preview font would replace the
    // printer font just set.
    if (drawTarget && drawTarget != m_printer && previewFontSlots[slot].fontSize > 0)
        previewFontSlots[slot].LoadFont(drawTarget);
    curFontSlot = slot;
}

// Does the work of the run between StartOutput and EndPrinterDocument. The layouts may return
// early on cancel or failure; the closing steps below run all the same.
void BasicReportRun::ProgressPrintRequestedData(ProgressReporter &progress)
{
    TraceProcedure(procProgressPrintRequestedData);
    m_progress = &progress;
    StartOutput();
    // The number of pages is not known in advance, so the previous run's total serves as the top
    // value; it is 0 for the first run.
    progress.topProgressValue(lastPageTotal);
    if (m_host)
        m_host->setBusyPointer(true);
    if (!m_failed && dsPrintData) {
        if (dsPrintData->dtObjectType == 4)
            PrintDataTable();
        else if (dsPrintData->dtObjectType == 5)
            PrintDataWindow();
    }
    if (m_host)
        m_host->setBusyPointer(false);
    // Kept as the estimate for the next run.
    lastPageTotal = curPageNo;
    progress.curProgressValue(curPageNo);
    if (m_host) {
        m_host->setStatusText(QString::number(curPageNo) + QStringLiteral(" pages total"));
        m_host->UpdateObjectLocations();
    }
    EndPrinterDocument();
    // The reporter belongs to the caller, so the pointer must not outlive this call; BeginPage
    // copes with null.
    m_progress = nullptr;
}

// ---- pages and lines ----------------------------------------------------------------------------

void BasicReportRun::BeginPage()
{
    // Starts the next page on the current target and leaves the cursor at the top left of the
    // printable area. It can return without a new page, on cancel or failure. With a page number
    // it also leaves slot 3 current, so callers select their font afterwards.
    TraceProcedure(procBeginPage);
    // The user's cancel is picked up here, at the start of a page, and not between lines.
    if (m_progress && m_progress->retIsCanceled()) {
        bCanceled = true;
        return;
    }
    if (m_failed)
        return;
    if (curPageNo >= lastPageNumber) {
        TraceProcedure(-procBeginPage, 6, __LINE__, QStringLiteral("Too many pages"));
        failRun();
        return;
    }
    const dbReportTemplate &t = page();
    // Counted before anything is drawn, since both the progress text and the page number show the
    // new value.
    ++curPageNo;
    curLineY = t.prefMarginTop;
    if (curTarget == otPrinter) {
        if (m_progress) {
            m_progress->curProgressInfo(QStringLiteral("Printing page ") + QString::number(curPageNo));
            m_progress->curProgressValue(curPageNo);
        }
        // NewPage is asked for from the second page on.
        if (curPageNo > 1 && (!m_printer || !m_printer->NewPage())) {
            failRun();
            return;
        }
        // Has to precede PrintPageNumber, which draws through drawTarget.
        drawTarget = m_printer;
        if (t.prefPageNumberPos > 0)
            PrintPageNumber();
        SetCursorX(t.prefMarginLeft);
        SetCursorY(t.prefMarginTop);
        return;
    }
    if (m_progress) {
        m_progress->curProgressInfo(QStringLiteral("Preparing preview of page ") + QString::number(curPageNo));
        m_progress->curProgressValue(curPageNo);
    }
    ReportDrawTarget *pageTarget = m_host ? m_host->AddPreviewPage(curPageNo) : nullptr;
    if (!pageTarget) {
        // No page was added, so the count is taken back and the total in the status text stays
        // right.
        --curPageNo;
        failRun();
        return;
    }
    drawTarget = pageTarget;
    // A new preview page has not yet been given the run's font; the printer needs no such step
    // here.
    SelectFontSlot(curFontSlot);
    // The printable area, outlined on preview pages only, in the page's dotted line.
    drawTarget->DrawStyle = 2;
    drawTarget->DrawWidth = 1;
    drawTarget->Line(t.prefMarginLeft, t.prefMarginTop, t.prefMarginLeft + t.prefPrintWidth(),
                     t.prefMarginTop + t.prefPrintHeight(), outlineColor, true);
    if (t.prefPageNumberPos > 0)
        PrintPageNumber();
    SetCursorX(t.prefMarginLeft);
    SetCursorY(t.prefMarginTop);
    if (m_host)
        m_host->UpdateObjectLocations();
}

// Goes down by the height of the current slot, not of the slot passed in; slot and height only say
// how much room the new line needs. If that room is missing, BeginPage replaces the position with
// the top of the next page.
void BasicReportRun::NewLine(int slot, double height)
{
    curLineY += printerFontSlots[curFontSlot].fontHeight * lineSpacing;
    SetCursorX(page().prefMarginLeft);
    SetCursorY(curLineY);
    EnsureSpace(slot, height);
}

bool BasicReportRun::EnsureSpace(int slot, double height)
{
    if (slot <= 0 || slot > 7)
        slot = curFontSlot;
    const double limit = pageHeight() - page().prefMarginBottom;
    const double need = height > 0 ? height : printerFontSlots[slot].fontHeight;
    // A line that ends exactly on the limit fits (within the single precision of the lengths).
    if (GetCursorY() + need > limit + 1e-5) {
        BeginPage();
        return true;
    }
    return false;
}

// Never begins a page: the move stops at the bottom margin, and the next NewLine finds no room
// there and turns the page.
void BasicReportRun::MoveDown(double distance)
{
    curLineY = std::min(curLineY + distance, pageHeight() - page().prefMarginBottom);
    SetCursorY(curLineY);
}

// Measures with the printer's slot whatever the draw target is, which keeps line breaks the same
// on preview and print. Slot 0 means the current one. Without a printer it reports the full page
// width.
double BasicReportRun::MeasureTextWidth(const QString &text, int slot)
{
    if (slot <= 0 || slot > 7)
        slot = curFontSlot;
    if (!m_printer) {
        TraceProcedure(-procMeasureTextWidth, 91, __LINE__, QStringLiteral("No printer to measure on"));
        return pageWidth();
    }
    // The printer may be in the middle of a line, so its font is put back after measuring.
    const QFont saved = m_printer->font();
    printerFontSlots[slot].LoadFont(m_printer);
    const double width = m_printer->TextWidth(text);
    m_printer->setFont(saved);
    return width;
}

// Distance from the cursor to the right edge of the printable area, 0 when the cursor is already
// past it.
double BasicReportRun::GetRemainingWidth()
{
    const dbReportTemplate &t = page();
    return std::max(0.0, double(t.prefPrintWidth()) + t.prefMarginLeft - GetCursorX());
}

// ---- texts and pictures -------------------------------------------------------------------------

void BasicReportRun::PrintCellText(const QString &text, int slot, int alignment, double width)
{
    // Prints a text at the cursor within a width, where 0 means up to the right edge. A text that
    // fits is printed directly; otherwise a record list cuts it to one line and a record form
    // wraps it.
    if (!drawTarget)
        return;
    if (slot <= 0 || slot > 7)
        slot = curFontSlot;
    // Makes the slot current, and it stays current after the call; PrintTextMatched and NewLine
    // rely on that.
    SelectFontSlot(slot);
    if (width == 0)
        width = GetRemainingWidth();
    double offset = 0;
    // Flush right; a text wider than the cell gets offset 0 and begins at its left edge.
    if (alignment == 3)
        offset = std::max(0.0, width - MeasureTextWidth(text, slot));
    else if (width < 0)
        offset = width;
    SetCursorX(GetCursorX() + offset);

    auto printPlain = [this, slot](const QString &line) {
        // The cursor ends where the printer's text ends, on the preview too.
        const double x0 = GetCursorX();
        drawTarget->PrintText(line);
        SetCursorX(x0 + MeasureTextWidth(line, slot));
    };
    if (MeasureTextWidth(text, slot) <= width && !holdsLineBreak(text)) {
        printPlain(text);
        return;
    }
    const int objectType = dsPrintData ? dsPrintData->dtObjectType : 0;
    if (objectType == 4) {
        // One line cut to the width, ending in "..".
        static const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
        // Only the first line is kept, and the dots show that more follows: "Oak" and "Elm" on two
        // lines print as "Oak..".
        QString line = text.section(lineBreak, 0, 0).trimmed();
        const QString dots = QStringLiteral("..");
        if (MeasureTextWidth(line + dots, slot) > width) {
            // The longest prefix whose text with ".." fits (widths grow with the prefix).
            int low = 0;
            int high = int(line.size()) - 1;
            while (low < high) {
                // Rounded up, because with low 0 and high 1 a midpoint of 0 would leave low
                // unchanged and the loop would not end. If nothing fits, low stays 0 and only the
                // dots are printed.
                const int mid = (low + high + 1) / 2;
                if (MeasureTextWidth(line.left(mid).trimmed() + dots, slot) <= width)
                    low = mid;
                else
                    high = mid - 1;
            }
            line = line.left(low).trimmed();
        }
        printPlain(line + dots);
        return;
    }
    if (objectType != 5)
        return;
    const QStringList lines = WrapToWidth(text, width, slot);
    // NewLine returns to the left margin, so the starting column is remembered for the lines that
    // follow.
    const double x0 = GetCursorX();
    for (int i = 0; i < lines.size(); ++i) {
        // NewLine may have begun a page whose page number switched to slot 3, so the slot is
        // selected again for each line.
        SelectFontSlot(slot);
        if (alignment == 3)
            SetCursorX(x0 + width - MeasureTextWidth(lines.at(i), slot));
        else
            SetCursorX(x0);
        // The last line gets no NewLine after it, so the cursor stays at its end and curLineY on
        // its line.
        if (i + 1 < lines.size()) {
            PrintTextMatched(lines.at(i));
            NewLine(0, 0);
            if (bCanceled || !drawTarget)
                return;
        } else {
            printPlain(lines.at(i));
        }
    }
}

// Splits the text into paragraphs and each paragraph into lines that fit. An empty paragraph gives
// an empty line, so blank lines of the value are kept.
QStringList BasicReportRun::WrapToWidth(const QString &text, double width, int slot)
{
    QStringList lines;
    // The pair stands first in the pattern so that a carriage return with line feed counts as one
    // break, not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    for (const QString &paragraph : text.split(lineBreak)) {
        QString rest = paragraph.trimmed();
        if (rest.isEmpty()) {
            lines << QString();
            continue;
        }
        while (!rest.isEmpty()) {
            if (MeasureTextWidth(rest, slot) <= width) {
                lines << rest;
                break;
            }
            // The longest prefix that fits; then back to the last blank or punctuation in it.
            int low = 1;
            int high = int(rest.size());
            while (low < high) {
                const int mid = (low + high + 1) / 2;
                if (MeasureTextWidth(rest.left(mid), slot) <= width)
                    low = mid;
                else
                    high = mid - 1;
            }
            // Not even one character fits: one a line, so that nothing is left out.
            if (MeasureTextWidth(rest.left(low), slot) > width)
                low = 1;
            // Without a blank or punctuation mark in the prefix, the word is cut where the width
            // ends. With "alpha beta-gamma" and 12 characters fitting, the search goes back from
            // "g" to the hyphen, giving "alpha beta-" and then "gamma". Parentheses are no break
            // points.
            int cut = low;
            for (int i = low; i > 0; --i) {
                const QChar c = rest.at(i - 1);
                if (c.isSpace() || (c.isPunct() && c != QLatin1Char('(') && c != QLatin1Char(')'))) {
                    cut = i;
                    break;
                }
            }
            lines << rest.left(cut).trimmed();
            // cut is at least 1, so the rest gets shorter on each pass and the loop ends.
            rest = rest.mid(cut).trimmed();
        }
    }
    return lines;
}

// Prints in the current slot, which the caller must have selected. On a preview page the text is
// spread to the width measured on the printer, so wrapped lines end where they do in print; a
// single character has no gap to spread.
void BasicReportRun::PrintTextMatched(const QString &text)
{
    if (!drawTarget)
        return;
    const double x0 = GetCursorX();
    const double printed = MeasureTextWidth(text, 0);
    if (drawTarget == m_printer || text.size() < 2)
        drawTarget->PrintText(text);
    else
        drawTarget->PrintTextSpread(text, printed);
    SetCursorX(x0 + printed);
}

// Draws at the cursor and leaves it at the picture's lower right corner. curLineY is not changed,
// so the caller has to move it down.
void BasicReportRun::DrawPicture(const QImage &picture, double width, double height)
{
    if (!drawTarget)
        return;
    drawTarget->PaintPicture(picture, drawTarget->CurrentX, drawTarget->CurrentY, width, height);
    drawTarget->CurrentX += width;
    drawTarget->CurrentY += height;
}

// Prints the number at the place the template names and returns the cursor to where it was. The
// font is not restored: slot 3 stays current.
void BasicReportRun::PrintPageNumber()
{
    const dbReportTemplate &t = page();
    SaveCursor();
    const QString number = QString::number(curPageNo);
    const double w = MeasureTextWidth(number, 3);
    const double W = pageWidth();
    const double H = pageHeight();
    double x = t.prefMarginLeft;
    double y = 1;
    // 5, 1 and 6 are the left, middle and right at the top, 7, 4 and 8 the same at the bottom. On
    // a page 21 wide with a right margin of 2, a number 0.4 wide goes to 18.5 on the right.
    switch (t.prefPageNumberPos) {
    case 5: x = t.prefMarginLeft; y = 1; break;
    case 1: x = W / 2 - 0.5; y = 1; break;
    case 6: x = W - t.prefMarginRight - w - 0.1; y = 1; break;
    case 7: x = t.prefMarginLeft; y = H - 1.5; break;
    case 4: x = W / 2 - 0.5; y = H - 1.5; break;
    case 8: x = W - t.prefMarginRight - w - 0.1; y = H - 1.5; break;
    default: RestoreCursor(); return;
    }
    SetCursorX(x);
    SetCursorY(y);
    PrintCellText(number, 3, 2, 0);
    RestoreCursor();
}

// ---- the cursor ---------------------------------------------------------------------------------

double BasicReportRun::GetCursorX() const
{
    return drawTarget ? drawTarget->GetCursorX() : 0;
}

double BasicReportRun::GetCursorY() const
{
    return drawTarget ? drawTarget->GetCursorY() : 0;
}

void BasicReportRun::SetCursorX(double x)
{
    if (drawTarget)
        drawTarget->SetCursorX(x);
}

void BasicReportRun::SetCursorY(double y)
{
    if (drawTarget)
        drawTarget->SetCursorY(y);
}

// Holds a single position, so a second save before the restore overwrites the first.
void BasicReportRun::SaveCursor()
{
    savedCursorX = GetCursorX();
    savedCursorY = GetCursorY();
}

void BasicReportRun::RestoreCursor()
{
    SetCursorX(savedCursorX);
    SetCursorY(savedCursorY);
}

// ---- the request --------------------------------------------------------------------------------

PrintedRecordWindow *BasicReportRun::GetRequestDataWindow() const
{
    // Null when there is no request or its target is not a record window, so callers test the
    // result.
    return dsPrintData ? dynamic_cast<PrintedRecordWindow *>(dsPrintData->dtTargetDW.data()) : nullptr;
}

PrintedRecordList *BasicReportRun::GetRequestDataTable() const
{
    return dsPrintData ? dynamic_cast<PrintedRecordList *>(dsPrintData->dtTargetDT.data()) : nullptr;
}

// The table behind the request, taken from the list or the window according to the object type;
// null for other types or a missing target.
dbTable *BasicReportRun::GetRequestTable() const
{
    if (!dsPrintData)
        return nullptr;
    if (dsPrintData->dtObjectType == 4) {
        PrintedRecordList *list = GetRequestDataTable();
        return list ? list->listedTable() : nullptr;
    }
    if (dsPrintData->dtObjectType == 5) {
        PrintedRecordWindow *window = GetRequestDataWindow();
        return window ? window->targetTable() : nullptr;
    }
    return nullptr;
}
