#pragma once

#include "common/KeyedCollection.h"

#include <QString>

#include <memory>
#include <vector>

class dbPrintSection;
class dbTable;

// The basic report's table lines (prefDrawGrid).
enum GridLineStyle : int { glsNone = 0, glsHorizontal = 10, glsVertical = 11, glsFull = 12 };
// Where the basic report prints page numbers (prefPageNumberPos): 5, 1, 6 at the top, 7, 4, 8
// at the bottom.
enum PageNumberPosition : int {
    pnpNowhere = 0,
    pnpTopCenter = 1,
    pnpBottomCenter = 4,
    pnpTopLeft = 5,
    pnpTopRight = 6,
    pnpBottomLeft = 7,
    pnpBottomRight = 8
};

// A custom report template: its row of KS_sysReportDesigns (freeform pages or a label sheet)
// and its sections (rows of KS_sysReportSections, each with its items). The same object also
// carries the basic report's page settings (the "Default Template"), which live in the "Pref"
// settings, not in the database. Lengths are centimetres in memory and the nearest whole
// thousandth of a centimetre in the database.
//
// Ownership: the template owns the sections it loads or creates (CreateSection), and each
// section its items; clSections and the design-object cache hold plain pointers. A section
// stays alive as long as its template, also after a reload replaced it in clSections, so that
// whoever still holds it sees a valid (stale) object. While a template is the loaded one its
// items are in the design-object cache; destroying a template takes its items out of it.
class dbReportTemplate
{
public:
    dbReportTemplate();
    ~dbReportTemplate();
    dbReportTemplate(const dbReportTemplate &) = delete;
    dbReportTemplate &operator=(const dbReportTemplate &) = delete;

    int ID = 0;                 // the stored row; 0 when not stored (or none is loaded)
    QString sTemplateName;
    int lSourceTableID = 0;     // the catalog whose records the report prints
    int accessScope = 0;        // stored and carried; the dialogs write 0
    int userID = 0;             // stored and carried; the dialogs write 0
    QString sDeviceName;        // printer device name
    int lPaperCode = 0;         // paper code (PageMetrics.h); 256 the custom size below
    bool bModeLabelPrint = false;  // a label sheet; else freeform pages
    float dLabelWidth = 0;
    float dLabelHeight = 0;
    float dLabelSpacingX = 0;
    float dLabelSpacingY = 0;
    int lLabelTotRows = 0;
    int lLabelTotCols = 0;
    // The sections in print order, keyed by the decimal text of each section's ID (not owned).
    KeyedCollection<dbPrintSection *> clSections;
    float prefMarginLeft = 0;
    float prefMarginRight = 0;
    float prefMarginTop = 0;
    float prefMarginBottom = 0;
    QString prefFontName;       // basic report only
    float prefFontSize = 0;     // basic report only, points
    int prefFontCharset = 0;    // basic report only; the program's character set, not stored
    int prefDrawGrid = 0;       // basic report only: GridLineStyle
    int prefPageNumberPos = 0;  // basic report only: PageNumberPosition
    float prefCustomPageWidth = 0;   // paper code 256: the paper, portrait width
    float prefCustomPageHeight = 0;  // and height
    int lPaperOrientation = 0;  // 1 portrait, 2 landscape

    // The source catalog; nullptr (reported) when it is not loaded.
    dbTable *SourceTable() const;
    // The first section of that type in clSections; nullptr when there is none.
    dbPrintSection *GetSection(int reqSectionType) const;
    bool SectionExists(int reqSectionType) const;
    // The column count / records-per-page limit of the first data section; 1 / 0 without one.
    int ColumnCount() const;
    int MaxRecordsPerPage() const;
    // The page of the current page metrics less the margins, cm.
    float prefPrintWidth() const;
    float prefPrintHeight() const;

    // Sets lPaperOrientation from repOptionSet: the text is padded with "0" to 10 characters
    // (the caller's variable receives the padded text); its first digit limited to 1..2 (an
    // empty text, "0" or a non-digit reads 1).
    void DecodeOptionSet(QString &sSourceOptionSet);
    // Ten "0" with the first replaced by the orientation's first digit.
    QString BuildOptionSet() const;

    // The basic report's page settings from / to the "Pref" settings PrintDeviceName,
    // PrintPaperSize, PrintOrientation, PrintPageMarginLeft/Top/Right/Bottom, PrintFontName,
    // PrintFontSize, PrintDrawGrid and PrintPageNumberPos. Defaults: the current printer and
    // its paper, portrait, 2 cm margins, "Arial" 10 (a size 0 reads 10), full grid, no page
    // numbers. Lengths are written with a "." whatever the locale and read back with "." or a
    // "," of older settings; a text that is no number reads as 0 and the other settings are
    // read all the same.
    void LoadDefaultReportPropertiesFromRegistry();
    void SaveDefaultReportPropertiesToRegistry() const;

    // Loads the stored template of that identifier with its sections and their items (see
    // dbReportTemplateStorage.cpp for the rules). 1 loaded; -1 no such row (nothing changed);
    // -3 a select failed, 0 an unexpected failure (what was loaded before it stays).
    int LoadReportTemplateFromDB(int lReqReportID);
    // A new section of the template with the defaults of its type, owned by the template; its
    // type, identifier and place in clSections are the caller's to set.
    dbPrintSection *CreateSection(int reqSecType);
    // Inserts the template's row when ID is 0 (ID then takes the identifier of the insert),
    // else updates the row of ID; sections are not written. 1 done, 0 nothing to write, -3 a
    // statement failed (ID stays 0 after a failed insert).
    int WriteReportPropertiesToDB();
    // Replaces the stored sections and items of the template by clSections, in one
    // transaction. After a commit the template carries the stored identifiers: each section's
    // ID and key, each item's ID, parentSectionID and key, and the design-object cache keys of
    // its items. On any failure everything is rolled back and the template keeps the
    // identifiers it had. 1 done, else the failing status (-4 unexpected).
    int WriteReportSectionsToDB();
    // Checks the margins (and on a label sheet the label grid) against the current page
    // metrics in cm, eight rules in order; a failing rule replaces sErrorInfo by its message,
    // so the last failing message is kept. True when sErrorInfo is empty afterwards (callers
    // pass an empty text).
    bool ValidateDimensions(QString &sErrorInfo) const;
    // Deletes every stored section of the template (the stored rows, not clSections) with its
    // items, in the caller's transaction; stops at the first that fails. 1 done (also without
    // sections), else the failing status.
    int DeleteReportSectionsFromDB();
    // Deletes the sections, then the template's row, in the caller's transaction. 1 done, else
    // the status of the step that failed (the row stays when a section could not be deleted);
    // 0 an unexpected failure.
    int DeleteReportTemplateFromDB();

    // Enters the items of clSections in the design-object cache (after the cache was emptied).
    void RegisterItemsInCache() const;

private:
    void LoadReportSections();
    std::vector<std::unique_ptr<dbPrintSection>> m_ownedSections;
};

// The program's current report template, created empty on first use.
dbReportTemplate &currentReportTemplate();
// Replaces the current template by a new empty one (the print dialog does at every template it
// picks) and returns it; the replaced object stays alive until the program ends.
dbReportTemplate &RenewCurrentReportTemplate();

// Lets design objects find their report section in the current template
// (dbDesObject::parentSection) and brings the current template's items back into the
// design-object cache after every load of the design objects; the start-up code calls it
// (app/StartupHooks).
void RegisterPrintSectionLookup();
