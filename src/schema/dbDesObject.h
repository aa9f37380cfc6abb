#pragma once

#include "values/NumberFormatSettings.h"

#include <QString>

#include <functional>

class dbColumn;
class dbPrintSection;
class DesObjectFont;

// Kinds of design object (desObjectType).
enum DesignObjectType : int {
    dotFieldPlacement = 2,     // a field on a catalog's record form
    dotLine = 21,
    dotRectangle = 22,
    dotRoundedRectangle = 23,
    dotOval = 24,
    dotLabel = 26,
    dotImage = 27,
    dotOldToolBoxLeft = 31,    // tool boxes older databases carry, one of each per catalog; shown nowhere
    dotOldToolBoxRight = 32,
    dotStatisticsBox = 33,     // in the tool box above a catalog's record list
    dotReportGrid = 85,        // grid of the report template's source-catalog records
    dotReportField = 86,       // field of the source catalog
    dotSubRecordGrid = 88,     // grid of sub-records reached through a data menu
    dotSubRecordField = 89     // field of such a sub-record
};

// Where a design object lies (displayLocation), and the unit of its geometry.
enum DisplayLocation : int {
    dlRecordForm = 1,     // twips
    dlToolBox = 7,        // width in twips; posX >= 0 left side, < 0 right side
    dlReportSection = 10  // centimetres in memory, thousandths of a centimetre in the row
};

// Measures a text in twips (the width rule of new field placements); tests pass their own.
using TextWidthMeasure = std::function<double(const QString &text)>;

// The section of the current report template kept under a section identifier; nullptr, after
// reporting it, when the template holds no such section. The report templates install it at
// start-up (the design objects lie below them).
using PrintSectionLookup = std::function<dbPrintSection *(int sectionID)>;
void setPrintSectionLookup(PrintSectionLookup lookup);

// One placed item: a field placement or a drawing on a catalog's record form, a statistics box
// in a record list's tool box, or a grid, field or drawing in a report section; one row of
// KS_sysDesignObjects. It holds values only, no references to other objects, so it has no Kill.
// The writing members open no transaction and change no collection: callers reload the design
// objects to see what they wrote.
class dbDesObject
{
public:
    int ID = 0;                // 0, negative or a number no row has: not stored yet
    int desObjectType = 0;     // DesignObjectType
    int parentTableID = 0;     // the catalog whose form or tool box holds it (report grids: the listed catalog)
    int dataObjectID = 0;      // the placed field (2, 86, 89); a report image's stored file; else the catalog
    int parentSectionID = 0;   // the report section of a report item; 0 otherwise
    int displayLocation = 0;   // DisplayLocation
    bool isVisible = false;
    QString formTabName;
    int formTabOrder = 0;
    float posX = 0;
    float posY = 0;
    float totWidth = 0;
    float totHeight = 0;
    int controlWidth = 0;      // the editor part of a field placement; its caption takes the rest
    int defaultColWidth = 0;   // twips, the field's column in record lists and views
    float finalPosX = 0;       // working values of the report layout, never stored
    float finalPosY = 0;
    float finalWidth = 0;
    float finalHeight = 0;
    bool optExpandDown = false;
    bool optExpandRight = false;
    int optDateFormat = 0;     // date display format code of a date placement; 0 not chosen
    bool optHideColumnLabel = false;
    int optAlignment = 0;      // 1 top centre ... 9 centre
    bool optMultiline = false;
    int optRotation = 0;       // a line: 0 horizontal, 90 vertical
    int optZorder = 0;         // stacking number on the record form
    int optTabNavOrder = 0;    // keyboard order of a field placement, from 1; 0 not set
    int borderWidth = 0;
    int foreColor = 0;
    int backColor = 0;         // negative: transparent
    QString textFont;
    int textSize = 0;          // whole points
    bool textBold = false;
    bool textItalic = false;
    int textColor = 0;
    QString labelText;
    int textCharset = 0;
    bool numUseThousandSep = false;
    bool numUseFixedDecimals = false;
    int numDecimalCount = 0;
    QString numPreText;
    QString numAfterText;
    bool maskIsActive = false;
    QString maskString;
    QString mathFormula;       // expression or data path of a computed field; a statistics box's formula
    int objectType = 68;

    // The placed field of a field placement or report field item, looked up without the check
    // flag (a missing field is reported); nullptr for every other kind.
    dbColumn *columnObject() const;
    // The report section of a report item in the current report template; nullptr when
    // parentSectionID is 0 or less, or (reported) when the template holds no such section.
    dbPrintSection *parentSection() const;
    // labelText; with bFixAndChar every "&" doubled so it shows literally in a caption.
    QString getTitleName(bool bFixAndChar = false) const;
    // mathFormula as one expression line: every line break (CR LF, CR or LF) one blank.
    QString getMathExpression() const;
    bool isTransparent() const { return backColor < 0; }
    // The text font (textFont, textSize, textBold, textItalic) as font information for
    // measuring: FontSource(object.fontInformation()).
    DesObjectFont fontInformation() const;
    // The number and mask settings as the display texts of values read them.
    NumberFormatSettings numberFormat() const;
    // Lines, rectangles, rounded rectangles, ovals, labels and images.
    bool isDrawingObject() const;

    // Sets the nine option members from a desOptionSet text of any length (padded on the right
    // with "0" to 20). A date or date-time field placement without a date format gets 3 (a
    // user field) or 1 (any other field); the field must be loaded for that.
    void DecodeOptionSet(const QString &sSourceOptionSet);
    // The 20-character desOptionSet: one digit for the date format and the alignment (the
    // first character of the number), three for rotation, stacking and tab order (clamped to
    // 0..999), "0" in the unused positions.
    QString BuildOptionSet() const;
    // The number and mask settings from / to their stored form, seven fields joined by "\".
    // Decoding resets all seven first; missing fields stay reset, extra fields are ignored.
    void DecodeDisplayFormat(const QString &sDisplayFormat);
    QString BuildDisplayFormat() const;
    // The font settings from / to their stored form, six fields joined by ";", by the same rule.
    void DecodeTextStyle(const QString &sTextStyle);
    QString BuildTextStyle() const;

    // Stores the object as one row: an update when ID is positive and its row exists, else an
    // insert (ID stays as it was; callers reload to see the new identifier). The number and
    // mask settings are written for field placements and statistics boxes only, the font
    // settings for labels and report grids and fields only; report geometry is written in
    // thousandths of a centimetre. An encoding whose text would hold its own separator ("\"
    // in the number texts or the mask, ";" in the font name) is refused: -1, reported, nothing
    // written. 1 written, -3 a statement failed, 0 an unexpected failure. newID, when given,
    // receives the identifier the insert got (the stored ID after an update, 0 on failure).
    int WriteToDatabase(int *newID = nullptr);
    // Makes this object the invisible record-form placement of a new field and inserts it: a
    // new row (ID 0) of kind 2 at location 1 for the field, with the default column width by
    // the field's name; settings the caller made (number format, mask, formula) are written
    // with it. measure gives a name's width in twips (GetTextWidth in the large sample font
    // when empty). Returns what WriteToDatabase returns.
    int CreateColumnDesignObject(int lParentTableID, int newColID, const QString &sColName,
                                 const TextWidthMeasure &measure = TextWidthMeasure());
    // Deletes the object's row. 1 done, -3 a statement failed, 0 an unexpected failure. The
    // object stays in the collections until the next load.
    int DeleteFromDatabase();

private:
    // The list-column width of a field name in twips: its measured width times
    // max((18 / length)^0.8, 1.3), rounded; 0 (reported) for an empty name.
    static int DefaultColumnWidthFromName(const QString &sColName, const TextWidthMeasure &measure);
};
