#pragma once

#include <QList>
#include <QString>

class dbPrintSection;
class dbReportTemplate;
struct PageMetrics;

// The rules of the report template dialogs, without widgets: the template properties dialog's
// margin limits and label grid, and the section properties dialog's OK.

// Page numbers of the basic report at the top (5, 1, 6) or the bottom (7, 4, 8) of the page.
bool PageNumbersAtTop(int pageNumberPos);
bool PageNumbersAtBottom(int pageNumberPos);
// The strip a margin must clear when the basic report prints page numbers on its side: the
// larger of strip + 1 cm and 2 cm.
double PageNumberStrip(double strip);

// A margin box's text kept inside the printable page, all values in the dialog's unit after
// conversion by cmToDisplay: the typed number (locale notation) rounded to 2 decimals, raised
// to strip + 0.01 or lowered to extent - 0.005 (both rounded to 2 decimals) when outside;
// returned as the box shows it. strip and extent are centimetres.
QString ClampMarginText(const QString &boxText, double strip, double extent, double cmToDisplay);

// How many labels fit across and down the page (the template's label left and top margins,
// size and spacing against the page and its right and bottom unprintable strips, all in cm):
// the whole part of (room + spacing) / (spacing + label size), limited to 1..999. A count is
// -1 (left as it is) when its label size is not above 0 or its spacing is negative.
struct LabelGridFit {
    int columns = -1;
    int rows = -1;
};
LabelGridFit RecalcLabelGrid(const dbReportTemplate &reportTemplate, const PageMetrics &page);

// What the section properties dialog's controls hold when OK is pressed.
struct SectionPropertyValues {
    bool printSection = true;
    bool hideOnFirstPage = false;
    bool startWithNewPage = false;
    bool keepTogether = false;
    bool limitRecords = false;
    QString maxRecordsText;
    QString columnCountText;
    QString heightText;       // in the dialog's unit, the locale's notation
    bool tabular = false;
    int viewID = 0;           // sub-record sections: the chosen view, 0 none
    QList<int> displayedFieldIDs;  // "Displayed Fields:" in list order
};

// OK of the section properties dialog: writes the values into the section (flags; the records
// limit 1..999 when checked, else 0; columns 1..9; the height x displayToCm limited to 0.3..100
// cm; tabular only with displayed fields; the view of a sub-record section; the grid fields,
// whose widths start afresh when the list of fields changed). A data section hands its records
// limit to every data section of the template and, when its column count changed, its column
// count to every data and sub-record section. 1 done; -1 when the height is not a number, and
// then nothing is changed.
int ApplySectionProperties(dbPrintSection &section, const SectionPropertyValues &values, double displayToCm,
                           dbReportTemplate &reportTemplate);
