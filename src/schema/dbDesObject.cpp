/*
 * Converts a design object, such as a field placement, a label or a report item, between its
 * members and the packed texts of its database row, and writes or deletes that row. The decoding
 * methods split the option string, number format and text style into members; the building methods
 * join them again in the same order, and WriteToDatabase calls these while it fills the row.
 * CreateColumnDesignObject prepares a new field placement and saves it the same way. Fields and
 * report sections are looked up by identifier when asked for. The object type and data identifier
 * must be set before the option string is decoded, because a date default depends on them.
 */
#include "schema/dbDesObject.h"

#include "common/CollectionHelpers.h"
#include "common/MessageBox.h"
#include "common/NumberHelpers.h"
#include "common/TextHelpers.h"
#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "data/query/sqlQuery.h"
#include "schema/DesObjectFont.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"

#include <algorithm>
#include <cmath>

namespace {

enum {
    procColumnObject = 7401,
    procParentSection = 7402,
    procDecodeOptionSet = 7403,
    procBuildOptionSet = 7404,
    procWriteToDatabase = 7405,
    procCreateColumnDesignObject = 7406,
    procDefaultColumnWidthFromName = 7407,
    procDeleteFromDatabase = 7408,
};

constexpr int designObjectTableCode = 16;
// Positions 1 to 15 carry settings; the last five are written as zeros.
constexpr int optionSetWidth = 20;
const QString displayFormatSeparator = QStringLiteral("\\");
const QString textStyleSeparator = QStringLiteral(";");

// The last non-empty number and font settings decoded on this thread, with what they gave. A
// model's objects mostly repeat a few settings: a repeat copies the decoded values, and its texts
// share their characters with the earlier object's.
struct DecodedDisplayFormat {
    QString text;
    bool useThousandSep = false;
    bool useFixedDecimals = false;
    int decimalCount = 0;
    QString preText;
    QString afterText;
    bool maskActive = false;
    QString mask;
};

struct DecodedTextStyle {
    QString text;
    QString font;
    int size = 0;
    bool bold = false;
    bool italic = false;
    int color = 0;
    int charset = 0;
};

// Each thread has its own copy, so decoding needs no lock. The text starts empty and empty input
// returns before the comparison, so the untouched initial values are never taken for a decoded
// result.
thread_local DecodedDisplayFormat lastDisplayFormat;
thread_local DecodedTextStyle lastTextStyle;

// The function object is created on first use, so it exists even if the registration runs during
// static initialisation.
PrintSectionLookup &printSectionLookup()
{
    static PrintSectionLookup lookup;
    return lookup;
}

QChar flagChar(bool flag)
{
    return flag ? QLatin1Char('1') : QLatin1Char('0');
}

// Three digits with leading zeros, the number clamped to 0..999.
QString threeDigits(int number)
{
    // The clamp keeps the width at exactly three: 7 gives "007", -5 gives "000" and 1200 gives
    // "999". A fourth digit would push the later positions of the option string to the right.
    return PadLeft(std::clamp(number, 0, 999), QStringLiteral("0"), 3);
}

QString flagText(bool flag)
{
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

// A geometry value as the integer column holds it, halves to the even neighbour.
qint64 storedWhole(double value)
{
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return qint64(std::nearbyint(value));
}

// For the other types WriteToDatabase leaves the displayFormat column out of its statement.
bool writesDisplayFormat(int type)
{
    return type == dotFieldPlacement || type == dotStatisticsBox;
}

bool writesTextStyle(int type)
{
    return type == dotLabel || type == dotReportGrid || type == dotReportField || type == dotSubRecordGrid
           || type == dotSubRecordField;
}

} // namespace

// Replaces the function registered before. It is shared by all threads without a lock, so it
// should be set before other threads ask for sections.
void setPrintSectionLookup(PrintSectionLookup lookup)
{
    printSectionLookup() = std::move(lookup);
}

// For the other object types the data identifier is not looked up as a field, and the result is
// nullptr without a report.
dbColumn *dbDesObject::columnObject() const
{
    TraceProcedure(procColumnObject);
    if (desObjectType != dotFieldPlacement && desObjectType != dotReportField && desObjectType != dotSubRecordField)
        return nullptr;
    return GetColumnByID(dataObjectID, false);
}

// A section identifier of 0 or less means that the object has no section and is no error, so it
// returns quietly. An identifier without a registered lookup is reported.
dbPrintSection *dbDesObject::parentSection() const
{
    TraceProcedure(procParentSection);
    if (parentSectionID <= 0)
        return nullptr;
    if (!printSectionLookup()) {
        TraceProcedure(-procParentSection, 91, __LINE__,
                       QStringLiteral("No report template can give section %1").arg(parentSectionID));
        return nullptr;
    }
    return printSectionLookup()(parentSectionID);
}

QString dbDesObject::getTitleName(bool bFixAndChar) const
{
    return bFixAndChar ? EscapeAmpersands(labelText) : labelText;
}

QString dbDesObject::getMathExpression() const
{
    // A formula of one line is shared as it is: it is read for every record recalculated.
    if (!mathFormula.contains(QLatin1Char('\r')) && !mathFormula.contains(QLatin1Char('\n')))
        return mathFormula;
    // The line breaks are replaced in a copy, so mathFormula keeps its lines and is saved with
    // them.
    QString expression = mathFormula;
    // The pair has to go first: "a\r\nb" becomes "a b", while replacing the single characters
    // first would leave two spaces.
    expression.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    expression.replace(QLatin1Char('\r'), QLatin1Char(' '));
    expression.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return expression;
}

DesObjectFont dbDesObject::fontInformation() const
{
    return DesObjectFont(*this);
}

// The settings are a copy, so changing them does not reach the object.
NumberFormatSettings dbDesObject::numberFormat() const
{
    NumberFormatSettings settings;
    settings.numUseThousandSep = numUseThousandSep;
    settings.numUseFixedDecimals = numUseFixedDecimals;
    settings.numDecimalCount = numDecimalCount;
    settings.numPreText = numPreText;
    settings.numAfterText = numAfterText;
    settings.maskIsActive = maskIsActive;
    settings.maskString = maskString;
    return settings;
}

bool dbDesObject::isDrawingObject() const
{
    switch (desObjectType) {
    case dotLine:
    case dotRectangle:
    case dotRoundedRectangle:
    case dotOval:
    case dotLabel:
    case dotImage:
        return true;
    default:
        return false;
    }
}

// Positions count from 1 here and from 0 in BuildOptionSet: the rotation at position 7 is written
// there at index 6, and "090" gives 90. The two methods must change together. Padding lets a short
// or empty text read as zeros at the end.
void dbDesObject::DecodeOptionSet(const QString &sSourceOptionSet)
{
    TraceProcedure(procDecodeOptionSet);
    const QString options = PadRight(sSourceOptionSet, QStringLiteral("0"), optionSetWidth);
    optExpandDown = OptionFlagAt(options, 1);
    optExpandRight = OptionFlagAt(options, 2);
    optDateFormat = OptionNumberAt(options, 3, 1);
    optHideColumnLabel = OptionFlagAt(options, 4);
    optAlignment = OptionNumberAt(options, 5, 1);
    optMultiline = OptionFlagAt(options, 6);
    optRotation = OptionNumberAt(options, 7, 3);
    optZorder = OptionNumberAt(options, 10, 3);
    optTabNavOrder = OptionNumberAt(options, 13, 3);

    // A date placement without a format of its own shows its field's usual form.
    if (desObjectType == dotFieldPlacement && optDateFormat == 0) {
        // For a field of data type 20 or 22, a user field (column type 0) gets format 3 and the
        // others get 1. The choice is put into the member, so the next save stores it as an
        // explicit format in place of the 0.
        const dbColumn *field = columnObject();
        if (field && (field->dataType == 20 || field->dataType == 22))
            optDateFormat = field->columnType == 0 ? 3 : 1;
    }
}

QString dbDesObject::BuildOptionSet() const
{
    TraceProcedure(procBuildOptionSet);
    // Starting from all zeros leaves the unused positions at "0" and gives every replacement below
    // an existing place.
    QString options(optionSetWidth, QLatin1Char('0'));
    options[0] = flagChar(optExpandDown);
    options[1] = flagChar(optExpandRight);
    // One position holds the format, so it must be 0 to 9: of a longer number only the first
    // character is kept. The alignment follows the same rule.
    options[2] = QString::number(optDateFormat).at(0);
    options[3] = flagChar(optHideColumnLabel);
    options[4] = QString::number(optAlignment).at(0);
    options[5] = flagChar(optMultiline);
    options.replace(6, 3, threeDigits(optRotation));
    options.replace(9, 3, threeDigits(optZorder));
    options.replace(12, 3, threeDigits(optTabNavOrder));
    return options;
}

void dbDesObject::DecodeDisplayFormat(const QString &sDisplayFormat)
{
    if (sDisplayFormat.isEmpty()) {
        // Most objects store none: every setting reset, as the general decoding leaves them.
        numUseThousandSep = false;
        numUseFixedDecimals = false;
        numDecimalCount = 0;
        numPreText = QString();
        numAfterText = QString();
        maskIsActive = false;
        maskString = QString();
        return;
    }
    DecodedDisplayFormat &last = lastDisplayFormat;
    if (sDisplayFormat != last.text) {
        ParseValueList(sDisplayFormat, displayFormatSeparator,
                       {&last.useThousandSep, &last.useFixedDecimals, &last.decimalCount, &last.preText,
                        &last.afterText, &last.maskActive, &last.mask});
        last.text = sDisplayFormat;
    }
    numUseThousandSep = last.useThousandSep;
    numUseFixedDecimals = last.useFixedDecimals;
    numDecimalCount = last.decimalCount;
    numPreText = last.preText;
    numAfterText = last.afterText;
    maskIsActive = last.maskActive;
    maskString = last.mask;
}

QString dbDesObject::BuildDisplayFormat() const
{
    return QStringList{flagText(numUseThousandSep), flagText(numUseFixedDecimals), QString::number(numDecimalCount),
                       numPreText, numAfterText, flagText(maskIsActive), maskString}
        .join(displayFormatSeparator);
}

void dbDesObject::DecodeTextStyle(const QString &sTextStyle)
{
    if (sTextStyle.isEmpty()) {
        // Most objects store none: the font name is the one empty piece, the rest reset, as the
        // general decoding leaves them.
        textFont = QStringLiteral("");
        textSize = 0;
        textBold = false;
        textItalic = false;
        textColor = 0;
        textCharset = 0;
        return;
    }
    DecodedTextStyle &last = lastTextStyle;
    if (sTextStyle != last.text) {
        // The order must match BuildTextStyle: "Arial;10;1;0;0;0" gives Arial in size 10, bold,
        // not italic, with colour and charset 0.
        ParseValueList(sTextStyle, textStyleSeparator,
                       {&last.font, &last.size, &last.bold, &last.italic, &last.color, &last.charset});
        last.text = sTextStyle;
    }
    textFont = last.font;
    textSize = last.size;
    textBold = last.bold;
    textItalic = last.italic;
    textColor = last.color;
    textCharset = last.charset;
}

QString dbDesObject::BuildTextStyle() const
{
    return QStringList{textFont, QString::number(textSize), flagText(textBold), flagText(textItalic),
                       QString::number(textColor), QString::number(textCharset)}
        .join(textStyleSeparator);
}

// Gives 1 when the row is written, -1 when a text is refused, -3 when the database fails, and 0
// when the table is not loaded or there was nothing to write. Texts are checked before any
// statement runs, so a refusal leaves the row as it was.
int dbDesObject::WriteToDatabase(int *newID)
{
    TraceProcedure(procWriteToDatabase);
    // Cleared first, so the caller reads 0 after each kind of failure.
    if (newID)
        *newID = 0;
    dbTable *table = systemTableByCode(designObjectTableCode);
    if (!table) {
        TraceProcedure(-procWriteToDatabase, 91, __LINE__, QStringLiteral("The design object table is not loaded"));
        return 0;
    }

    // Neither stored encoding can hold its own separator: such a text would come back split.
    const bool withFormat = writesDisplayFormat(desObjectType);
    const bool withStyle = writesTextStyle(desObjectType);
    QStringList refused;
    if (withFormat) {
        const QString slash = QStringLiteral("\"\\\" in ");
        if (numPreText.contains(displayFormatSeparator))
            refused << slash + QStringLiteral("the text before numbers");
        if (numAfterText.contains(displayFormatSeparator))
            refused << slash + QStringLiteral("the text after numbers");
        if (maskString.contains(displayFormatSeparator))
            refused << slash + QStringLiteral("the input mask");
    }
    if (withStyle && textFont.contains(textStyleSeparator))
        refused << QStringLiteral("\";\" in the font name");
    // All refused texts are gathered before the message, so the user can correct them in one go.
    if (!refused.isEmpty()) {
        ShowMessageBox(QStringLiteral("The item cannot be saved: these characters cannot be stored in its settings: ")
                           + refused.join(QStringLiteral(", ")) + QStringLiteral(".\nPlease remove them and save again."),
                       1, 0, QStringLiteral("Design Object"), 2);
        return -1;
    }

    bool update = false;
    // An identifier alone does not prove that the row is there: when the count finds none, the
    // object is inserted as if it were new. Below 1 no count is needed.
    if (ID >= 1) {
        sqlQuery count;
        count.setWhereConditionByName(table, QStringLiteral("ID"), 1, ID, 1);
        bool failed = false;
        const int rows = count.sqlGetRowCount(table, &failed);
        // A failed count must not pass for zero rows, or an existing object would be inserted a
        // second time.
        if (failed)
            return -3;
        update = rows > 0;
    }

    // Report positions and sizes are kept in thousandths, so a width of 2.5 is stored as 2500;
    // elsewhere the number is only rounded. The border width and the default column width are
    // written without this scale.
    const double scale = displayLocation == dlReportSection ? 1000.0 : 1.0;
    sqlQuery q;
    const auto set = [&](const char *column, const QVariant &value) {
        q.insertUpdateSetColumnValByName(QString::fromLatin1(column), value, table);
    };
    set("desObjectType", desObjectType);
    set("desTableID", parentTableID);
    set("desObjectID", dataObjectID);
    set("desPrintSectionID", parentSectionID);
    set("displayLocation", displayLocation);
    set("isVisible", isVisible ? 1 : 0);
    set("formTabName", formTabName);
    set("formTabOrder", formTabOrder);
    set("itemPosX", storedWhole(double(posX) * scale));
    set("itemPosY", storedWhole(double(posY) * scale));
    set("totWidth", storedWhole(double(totWidth) * scale));
    set("totHeight", storedWhole(double(totHeight) * scale));
    set("controlWidth", storedWhole(double(controlWidth) * scale));
    set("borderWidth", borderWidth);
    set("defaultColWidth", defaultColWidth);
    set("foreColor", foreColor);
    set("backColor", backColor);
    set("mathFormula", mathFormula);
    set("labelText", labelText);
    set("desOptionSet", BuildOptionSet());
    // A column that is left out keeps its stored value in an update, so the settings of a type
    // that does not use them are not overwritten.
    if (withFormat)
        set("displayFormat", BuildDisplayFormat());
    if (withStyle)
        set("textStyle", BuildTextStyle());

    const int status = update ? q.sqlUpdateSingleRowByID(table, ID) : q.sqlInsert(table);
    // An update hands back the existing identifier, an insert the new one. The ID member is not
    // changed by an insert, so the caller learns the new number only through this pointer.
    if (status == 1 && newID)
        *newID = update ? ID : q.lastInsertedID();
    // Other statuses are traced and reduced to 0, so callers need to know only the values above.
    if (status == 1 || status == -3)
        return status;
    TraceProcedure(-procWriteToDatabase, 91, __LINE__, QStringLiteral("Nothing to write for design object %1").arg(ID));
    return 0;
}

int dbDesObject::CreateColumnDesignObject(int lParentTableID, int newColID, const QString &sColName,
                                          const TextWidthMeasure &measure)
{
    TraceProcedure(procCreateColumnDesignObject);
    // An identifier of 0 makes WriteToDatabase insert, even if this object was loaded from a row
    // before. Members not set in this method, such as position and options, are saved as they
    // stand.
    ID = 0;
    desObjectType = dotFieldPlacement;
    displayLocation = dlRecordForm;
    dataObjectID = newColID;
    parentTableID = lParentTableID;
    isVisible = false;
    labelText.clear();

    // The built-in fields have widths of their own; names compare exactly.
    if (sColName == QLatin1String("ID"))
        defaultColWidth = 700;
    else if (sColName == QLatin1String("sysCreatedBy") || sColName == QLatin1String("sysCreatedOn")
             || sColName == QLatin1String("sysModifiedBy") || sColName == QLatin1String("sysModifiedOn")
             || sColName == QLatin1String("sysOwnerID"))
        defaultColWidth = 2000;
    else if (sColName == QLatin1String("sysStatus"))
        defaultColWidth = 1700;
    else
        defaultColWidth = DefaultColumnWidthFromName(sColName, measure);
    return WriteToDatabase();
}

int dbDesObject::DefaultColumnWidthFromName(const QString &sColName, const TextWidthMeasure &measure)
{
    TraceProcedure(procDefaultColumnWidthFromName);
    const qsizetype length = sColName.size();
    // An empty name would divide by zero in the factor, so it is reported and gets width 0.
    if (length == 0) {
        TraceProcedure(-procDefaultColumnWidthFromName, 11, __LINE__, QStringLiteral("A field name is empty"));
        return 0;
    }
    // A measure passed by the caller takes precedence over the built-in text measuring.
    const double width = measure ? measure(sColName) : GetTextWidth(sColName, 4, 1);
    // Short names get room for their values; names of 13 characters or more get 1.3 times.
    const double factor = std::max(std::pow(18.0 / double(length), 0.8), 1.3);
    return int(std::nearbyint(width * factor));
}

// Removes only the row; the object keeps its members and its ID. Statuses other than 1 and -3
// become 0.
int dbDesObject::DeleteFromDatabase()
{
    TraceProcedure(procDeleteFromDatabase);
    dbTable *table = systemTableByCode(designObjectTableCode);
    if (!table) {
        TraceProcedure(-procDeleteFromDatabase, 91, __LINE__, QStringLiteral("The design object table is not loaded"));
        return 0;
    }
    sqlQuery q;
    const int status = q.sqlDeleteSingleRowByID(table, ID);
    return status == 1 || status == -3 ? status : 0;
}
