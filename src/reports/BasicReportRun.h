#pragma once

#include "data/model/dataStore.h"
#include "reports/ReportRun.h"

#include <QImage>
#include <QList>
#include <QString>

#include <array>
#include <memory>

class PrintedRecordList;
class PrintedRecordWindow;
class ReportDrawTarget;
class ScriptEngine;
class dbColumn;
class dbTable;
class scriptMath;

// The basic report: a titled table of a record list's displayed fields, or one record laid out
// as a form, drawn page by page on the printer or on preview pages, from one run driven by the
// progress window. Measuring always uses the printer's fonts at their design size; preview pages
// take the same fonts multiplied by previewScale, so that preview and print break lines, cut
// texts and begin pages at the same places.
//
// The page settings come from currentReportTemplate() and the paper from pageMetrics(). A run
// that fails (the printer refuses to draw) ends as ReportRun says: the message, and on the
// printer the abandoned document.
class BasicReportRun : public ReportRun
{
public:
    explicit BasicReportRun(ReportRunHost *host);
    ~BasicReportRun() override;

    void PrintRequestedData(int target) override;
    void ProgressPrintRequestedData(ProgressReporter &progress) override;

    // ---- run state ----------------------------------------------------------------------------
    qint16 curPageNo = 0;
    double curLineY = 0;
    double lineSpacing = 1.0;
    double fieldGap = 0.1;
    int curFontSlot = 3;
    std::array<dataStore, 16> printerFontSlots;
    std::array<dataStore, 16> previewFontSlots;
    int lastPageTotal = 0;
    ReportDrawTarget *drawTarget = nullptr;
    double savedCursorX = 0;
    double savedCursorY = 0;
    double captionWidth = 0;

    // ---- the page frame -----------------------------------------------------------------------
    void ResetPrintRun();
    void CreateFontSlot(int slot, double factor, bool bold);
    void SelectFontSlot(int slot);
    void BeginPage();
    void NewLine(int slot, double height);
    bool EnsureSpace(int slot, double height);
    void MoveDown(double distance);
    double MeasureTextWidth(const QString &text, int slot = 0);
    double GetRemainingWidth();
    void PrintCellText(const QString &text, int slot, int alignment, double width);
    void PrintTextMatched(const QString &text);
    void DrawPicture(const QImage &picture, double width, double height);
    void PrintPageNumber();

    double GetCursorX() const;
    double GetCursorY() const;
    void SetCursorX(double x);
    void SetCursorY(double y);
    void SaveCursor();
    void RestoreCursor();

    PrintedRecordWindow *GetRequestDataWindow() const;
    PrintedRecordList *GetRequestDataTable() const;
    dbTable *GetRequestTable() const;

    // ---- the record list table ------------------------------------------------------------------
    void PrintDataTable();
    // The displayed fields' view widths scaled to the printable width; empty when a field has
    // no column in the grid's view or the widths sum to 0.
    QList<double> GetScaledColumnWidths();
    // A date, time or date-time column as wide as the widest value it prints (in the cell font,
    // with the cell's margins), so that no date is cut: the room comes from the other columns in
    // proportion to their widths, each keeping half of its own; the widths still fill the
    // printable width. The rows are read from the first; the current row is the first after.
    void WidenDateColumns(QList<double> &widths, class dbDataSet &rows);
    void DrawRowGridLines(const QList<double> &widths, double top, double bottom, int drawWidth);
    // The display text and alignment of a data cell of the current row.
    QString CellText(class dbDataSet &rows, dbColumn *column, int &alignment);

    // ---- the single record form ---------------------------------------------------------------
    void PrintDataWindow();

    // The lines of a text wrapped to the width with the slot's printer font; where not even one
    // character fits, a line holds one character, so no part of the text is dropped.
    QStringList WrapToWidth(const QString &text, double width, int slot);

private:
    double pageWidth() const;
    double pageHeight() const;

    ProgressReporter *m_progress = nullptr;
    std::unique_ptr<ScriptEngine> m_script;
    std::unique_ptr<scriptMath> m_math;
};
