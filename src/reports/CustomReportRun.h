#pragma once

#include "reports/ReportRun.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class ReportDrawTarget;
class ScriptEngine;
class dbColumn;
class dbDataSet;
class dbDesObject;
class dbPrintSection;
class dbTable;
class scriptMath;
class sqlQuery;

// The custom report: the current report template (currentReportTemplate()) filled with the
// records of a print request, drawn on the printer or on preview pages by one run under the
// progress window (task 25). Freeform templates flow page headers and footers, report headers
// and footers, data and sub-record sections (page columns, records-per-page limits,
// keep-together, new pages, tabular grids); label sheets fill their cells row by row.
//
// All positions are paper centimetres from the paper's top-left corner; on the printer the
// drawing primitives take the unprintable strips off. Texts are measured on the printer with
// the item's font at its design size, whatever the target; preview pages take the same font at
// previewScale times its size, so that preview and print break lines and pages alike.
//
// A run that fails (the printer refuses to draw, or a preview has no printer to measure on) ends
// as ReportRun says: the message, and on the printer the abandoned document; a cancelled run
// abandons it too. A preview holds at most 1000 pages: the run then stops quietly as a cancelled
// one.
class CustomReportRun : public ReportRun
{
public:
    explicit CustomReportRun(ReportRunHost *host);
    ~CustomReportRun() override;

    static constexpr int maxPreviewPages = 1000;

    // ---- public of the window -----------------------------------------------------------------
    bool bPreviewSampleData = false;          // all-records scope: the 10 newest records only

    // One rendering; afterwards, when no record was placed, "No records to print!" (once per
    // window).
    void PrintRequestedData(int target) override;
    void ProgressPrintRequestedData(ProgressReporter &progress) override;
    // True once the run is cancelled (the progress window's Cancel, the page limit, a failure).
    bool IsCanceled();

    // ---- run state ------------------------------------------------------------------------------
    qint16 curPageNo = 0;
    int curRecordNo = 0;
    int curSubRecordNo = 0;
    int recordsOnPage = 0;
    int subRecordsOnPage = 0;
    float curY = 0;
    float columnTopY = 0;
    float lowestY = 0;
    qint16 curPageColumn = 1;
    int curLabelCol = 0;
    int curLabelRow = 1;
    dbPrintSection *curPrintSection = nullptr;
    std::unique_ptr<dbDataSet> dsMainRecords;
    std::unique_ptr<dbDataSet> dsSubRecords;
    ReportDrawTarget *drawTarget = nullptr;
    // Kept for the window's life.
    bool bNoRecordsWarned = false;
    int lastPageTotal = 0;

    // ---- record selection and label sheets --------------------------------------------------------
    // Selects the records of the request into dsMainRecords; the row count, or -1 when the
    // select failed (or the scope is none of 15, 16, 17).
    int SelectMainRecords();
    // Whether the current row of dsMainRecords is printed (the request's selection).
    bool CurrentRecordSelected();
    void PrintLabelSheets();
    // The left edge of the current page column or label cell, and the top of the label cell.
    float GetCellOriginX() const;
    float GetLabelOriginY() const;
    // The drawing position in paper centimetres.
    double GetCursorX() const;
    double GetCursorY() const;
    void SetCursorX(double x);
    void SetCursorY(double y);

    // ---- page and section flow ------------------------------------------------------------------
    void StartNewPage();
    void DrawPageHeader();
    void DrawPageFooter();
    void DrawReportHeader();
    void DrawReportFooter();
    void PrintDataSections();
    void PrintSubRecordSection(int parentRecordID);
    void MoveToNextColumn(float requiredHeight);
    int CountSections(int secType) const;

    // ---- section content ------------------------------------------------------------------------
    void DrawSectionInstance();
    void DrawSectionItem(dbDesObject &item, float cutTop);
    int DrawPictureItem(dbDesObject &item, float cutTop, int recordID, dbColumn *field);
    void DrawFieldText(dbDesObject &item, const QString &text, int &linesDone, float cutTop);
    void PrintAlignedLine(const QString &text, int alignment, double margin, double &width);
    void DrawLineOrBox(double x, double y, double width, double height, qint32 colour);
    void DrawGridRow(bool isHeader);
    // The display text of a field in the current row of its record set, in the number and date
    // formats of its placement on the record form ("" without read right or when no record set
    // holds the field); the alignment of the display text in alignment.
    QString FieldDisplayText(dbColumn *field, int *alignment = nullptr);

    // ---- item routines --------------------------------------------------------------------------
    dbDataSet *DataSetOfField(const dbColumn *field) const;
    void ExpandSectionLayout();
    void PushItemsBelow(dbDesObject &grown);
    // Direction 3 width, 4 height; from y (curY when negative).
    float RemainingSpace(int direction, float fromY = -1);
    // The sub-records of a parent record for a sub-record section; nullptr when the section's
    // data menu is gone or the user may read none of its catalog's records.
    static std::unique_ptr<sqlQuery> BuildSubRecordQuery(const dbPrintSection &section, int parentRecordID);
    QString ExpandLabelTokens(const QString &text) const;
    // The label rule with the counters given (for the routine above and its tests).
    static QString ExpandLabelTokens(const QString &text, int pageNo, int recordNo, int subRecordNo,
                                     const QDateTime &now);

    // The printer target of the run (the measuring target of a preview); usePrinter sets the
    // one that measures outside a run.
    ReportDrawTarget *printer() const { return m_printer; }
    void usePrinter(ReportDrawTarget *printer) { m_printer = printer; }
    // The lines of a text wrapped to the width in the printer's current font.
    QStringList WrapOnPrinter(const QString &text, double width) const;
    // The printer's line height of its current font, cm.
    double PrinterLineHeight() const;

private:
    void ApplyItemFont(const dbDesObject &item, bool bold = false);
    void SetDrawingStyle(const dbDesObject &item);
    void DrawBoundaries();
    // The grid row height fits at curY.
    bool GridRowFits(const dbDesObject &grid);
    // Ends the items no page column can ever hold (a pass at the top of an empty column placed
    // nothing): each is drawn once from the column's top, cut to the room RemainingSpace reports,
    // and finished.
    void ForceUnfinishedItems(QList<int> &itemStates, float cutTop);
    bool isLabelSheet() const;

    ProgressReporter *m_progress = nullptr;
    // A section instance placed something on the page while curY stayed at the body's top (it
    // goes on in the next column or page): the page is not empty.
    bool m_placedOnPage = false;
    std::unique_ptr<sqlQuery> m_mainQuery;
    std::unique_ptr<sqlQuery> m_subQuery;
    std::unique_ptr<ScriptEngine> scriptEvaluator;
    std::unique_ptr<scriptMath> mathObject;
};
