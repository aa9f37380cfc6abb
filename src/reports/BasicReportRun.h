#pragma once

#include "data/model/dataStore.h"

#include <QImage>
#include <QList>
#include <QString>

#include <array>
#include <memory>

class PrintedRecordList;
class PrintedRecordWindow;
class ProgressReporter;
class QObject;
class ReportDrawTarget;
class ScriptEngine;
class dbColumn;
class dbTable;
class scriptMath;

// The output targets of a run.
enum OutputTarget { otPreviewPages = 51, otPrinter = 52 };

// What the basic report's run needs of the window that owns it: the printer, new preview pages,
// the page stack's viewport and status bar, and the window the progress task calls back.
class BasicReportHost
{
public:
    virtual ~BasicReportHost() = default;
    // The printer of the run (owned by the host, valid until the next call). With forPrinting the
    // printer's document is prepared (a printer run); otherwise it only measures.
    virtual ReportDrawTarget *OpenPrinterTarget(bool forPrinting) = 0;
    // Adds preview page n (from 1) to the stack and gives its target; nullptr when it fails.
    virtual ReportDrawTarget *AddPreviewPage(int pageNo) = 0;
    virtual void UnloadPreviewPages() = 0;
    // The viewport measures its pages again.
    virtual void UpdateObjectLocations() {}
    // Panel 1 of the status bar.
    virtual void setStatusText(const QString &text) { Q_UNUSED(text); }
    // The hourglass pointer on (true) and off.
    virtual void setBusyPointer(bool busy) { Q_UNUSED(busy); }
    // The window the progress task calls back (a PrintRunForm).
    virtual QObject *progressParentForm() = 0;
    // A printer run ended without a cancel (the document is ended).
    virtual void printerRunCompleted() {}
};

// The basic report: a titled table of a record list's displayed fields, or one record laid out
// as a form, drawn page by page on the printer or on preview pages, from one run driven by the
// progress window. Measuring always uses the printer's fonts at their design size; preview pages
// take the same fonts multiplied by previewScale, so that preview and print break lines, cut
// texts and begin pages at the same places.
//
// The page settings come from currentReportTemplate() and the paper from pageMetrics(). A run
// that fails (the printer refuses to draw) ends with the message "Printer returned error or
// print canceled by user" and, on the printer, abandons the document (KillDoc, then EndDoc).
class BasicReportRun
{
public:
    explicit BasicReportRun(BasicReportHost *host);
    ~BasicReportRun();

    // ---- public of the window -----------------------------------------------------------------
    std::shared_ptr<dataStore> dsPrintData;   // the request
    int cRetPrintResult = -2;                 // 1 after a completed printer run
    double previewScale = 1;                  // preview centimetres per paper centimetre

    // Runs one rendering on the target (51 preview pages, 52 printer) under the progress window
    // (task 25) and returns when it is over.
    void PrintRequestedData(int target);
    // The run itself, called back by the progress window.
    void ProgressPrintRequestedData(ProgressReporter &progress);

    // ---- run state ----------------------------------------------------------------------------
    int curTarget = otPreviewPages;
    bool bCanceled = false;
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
    void DrawRowGridLines(const QList<double> &widths, double top, double bottom, int drawWidth);
    // The display text and alignment of a data cell of the current row.
    QString CellText(class dbDataSet &rows, dbColumn *column, int &alignment);

    // ---- the single record form ---------------------------------------------------------------
    void PrintDataWindow();

    // The lines of a text wrapped to the width with the slot's printer font.
    QStringList WrapToWidth(const QString &text, double width, int slot);

private:
    void failRun();
    double pageWidth() const;
    double pageHeight() const;

    BasicReportHost *m_host;
    ReportDrawTarget *m_printer = nullptr;
    ProgressReporter *m_progress = nullptr;
    bool m_failed = false;
    std::unique_ptr<ScriptEngine> m_script;
    std::unique_ptr<scriptMath> m_math;
};
