/*
 * Turns a stored value into the text to show and gives its alignment through an out parameter.
 * FormatValueForDisplay first looks for the word of a coded system column, then chooses by data
 * type, and for computed fields (16) by optMathTask and optMathDataType. Its overloads end in the
 * version taking text, except for whole numbers and dates that arrive as a number and can be
 * formatted directly. FormatValueAsPlaced supplies the settings of the field's placement, while
 * FormatValueStandard is a separate path without words or placement settings. A missing field is
 * reported and gives an empty text.
 */
#include "schema/FieldValueText.h"

#include "common/GlobalTables.h"
#include "common/NumberHelpers.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/query/SqlDialect.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "values/DisplayText.h"
#include "values/dateData.h"
#include "values/numericData.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

// A call is traced under the number itself, a failure under its negative.
enum { procFormatValueForDisplay = 8331, procFormatValueStandard = 8332 };

// At this location a Long Text is put on one line and stored dates take format 1.
enum { locationRecordGrid = 39 };
enum { alignLeft = 2, alignRight = 3 };
enum { systemCatalogWithRecords = 2 };

// Rounding to the nearest whole number, halves to the even neighbour; nothing when the value
// does not fit a 32-bit signed number.
std::optional<qint32> roundedWhole(double v)
{
    // With the usual rounding mode 2.5 gives 2 and 3.5 gives 4. The range is tested after
    // rounding, so 2147483647.4 still fits and 2147483647.5 does not. The test for a finite number
    // is needed because a NaN would pass both range comparisons.
    const double r = std::nearbyint(v);
    if (!std::isfinite(r) || r < double(std::numeric_limits<qint32>::min())
        || r > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint32(r);
}

// A Long Text cut to maxLength characters (with "..") when longer, trimmed at both ends.
QString cutLongText(const QString &value, int maxLength)
{
    // A limit below 1 means no limit. The length is measured before trimming and the dots come on
    // top of it: "12345678" with a limit of 5 gives "12345..", seven characters.
    if (maxLength < 1 || value.size() <= maxLength)
        return TrimWhitespace(value);
    return TrimWhitespace(value.left(maxLength)) + QStringLiteral("..");
}

// A text on one line: each line break (CR LF, or a lone CR or LF) becomes one blank.
QString onOneLine(QString text)
{
    // The pair has to be replaced first; otherwise its two characters would be replaced singly and
    // leave two blanks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString numberDisplay(int dataType, const QString &value, const NumberFormatSettings &placement)
{
    numericData number;
    number.Init(dataType, value);
    return number.GetDisplayFormatByDesignObject(placement);
}

// The word of a coded column of a system catalog. Returns nothing when the column has no word
// list; a failure fills the failure text and gives "".
std::optional<QString> systemColumnWord(const QString &column, const QString &value, int &alignment,
                                        QString &failure)
{
    const double v = LeadingNumberSkippingBlanks(value);
    // Some columns below compare the text itself and others the number read from it. For msgStatus
    // just the exact text "1" means Read, whereas the numeric tests also take a value with blanks
    // before it.
    const auto is = [&column](const char *name) { return column == QLatin1String(name); };

    if (is("msgStatus"))
        return value == QLatin1String("1") ? QStringLiteral("Read") : QStringLiteral("Unread");
    if (is("msgPriority"))
        return value == QLatin1String("1") ? QStringLiteral("High") : QStringLiteral("Normal");
    // The value is a number of minutes, and parts of an hour or day are dropped: 90 gives "1
    // hour", 150 gives "2 hours" and 3000 gives "2 days". A negative value gives an empty text.
    if (is("msgExpireTime")) {
        if (v >= 0 && v <= 59)
            return value + QStringLiteral(" mins");
        if (v >= 60 && v <= 119)
            return QStringLiteral("1 hour");
        if (v >= 120 && v <= 1439)
            return QString::number(qint64(std::floor(v / 60))) + QStringLiteral(" hours");
        if (v == 1440)
            return QStringLiteral("1 day");
        if (v > 1440) {
            const double days = std::floor(v / 1440);
            if (!(days < 9.2e18)) {  // beyond a 64-bit count of days, or no number at all
                failure = QStringLiteral("Life time out of range: ") + value;
                return QString();
            }
            return QString::number(qint64(days)) + QStringLiteral(" days");
        }
        return QString();
    }
    if (is("msgBox")) {
        if (v == 0)
            return QStringLiteral("Inbox");
        if (v == 1)
            return QStringLiteral("Sent");
        return QString();
    }
    // An empty word is still a word: it ends the formatting, so the bare code is not shown.
    // Returning nothing would let it through to the format of its data type.
    if (is("msgType"))
        return QString();
    if (is("fOrigFileSize")) {
        // The size is passed on as a 32-bit number, so one above 2147483647 is reported instead of
        // being converted. The alignment changes after this test, which leaves a failed value
        // aligned left.
        const std::optional<qint32> bytes = roundedWhole(v);
        if (!bytes) {
            failure = QStringLiteral("File size out of range: ") + value;
            return QString();
        }
        alignment = alignRight;
        return FormatFileSize(*bytes);
    }
    if (is("fStoreMode")) {
        if (value == QLatin1String("1"))
            return QStringLiteral("Link");
        if (value == QLatin1String("2"))
            return QStringLiteral("Local Database");
        if (value == QLatin1String("3"))
            return QStringLiteral("Remote Database");
        return QString();
    }
    if (is("fUploadStatus")) {
        if (value == QLatin1String("1"))
            return QStringLiteral("In Queue");
        if (value == QLatin1String("2"))
            return QStringLiteral("In Progress");
        if (value == QLatin1String("3"))
            return QStringLiteral("Ready");
        if (value == QLatin1String("8"))
            return QStringLiteral("Failed");
        if (value == QLatin1String("9"))
            return QStringLiteral("Canceled");
        return QString();
    }
    if (is("taskStatus")) {
        // Rounding can lead out of the tested range, as 9.6 becomes 10, so the index is checked
        // against the list as well. A state in the range but without a name gives an empty text,
        // one outside it "Unknown".
        if (v >= 0 && v < 10) {
            const int state = int(std::nearbyint(v));
            const QStringList &names = TransferTaskStatusNames();
            return state < names.size() ? names.at(state) : QString();
        }
        return QStringLiteral("Unknown");
    }
    if (is("taskType")) {
        if (v == 1)
            return QStringLiteral("Upload");
        if (v == 2)
            return QStringLiteral("Download");
        return QString();
    }
    if (is("alrColumnID")) {
        // Zero or less means that no field is named and is no failure. A positive number must lead
        // to a loaded field with a catalog, and the text then reads like "Customers > Phone".
        if (v <= 0)
            return QString();
        const std::optional<qint32> id = roundedWhole(v);
        const dbColumn *field = id ? GetColumnByID(*id, false) : nullptr;
        if (!field || !field->parentTable) {
            failure = QStringLiteral("Field not found: ") + value;
            return QString();
        }
        return field->parentTable->localName + QStringLiteral(" > ") + field->colLocalName;
    }
    if (is("alrStatus")) {
        // Only values outside 0 to 5 are failures. States 0, 2 and 3 are accepted but have no
        // word, so they show as an empty text.
        if (v < 0 || v > 5) {
            failure = QStringLiteral("Unknown reminder state: ") + value;
            return QString();
        }
        if (v == 1)
            return QStringLiteral("Active");
        if (v == 4)
            return QStringLiteral("Disabled");
        if (v == 5)
            return QStringLiteral("Dismissed");
        return QString();
    }
    if (is("alrRecurPeriod")) {
        // Works like the reminder states: 1 to 4 lie in the range and give an empty text without a
        // report.
        if (v < 0 || v > 8) {
            failure = QStringLiteral("Unknown recurrence period: ") + value;
            return QString();
        }
        if (v == 0)
            return QStringLiteral("None");
        if (v == 5)
            return QStringLiteral("Daily");
        if (v == 6)
            return QStringLiteral("Weekly");
        if (v == 7)
            return QStringLiteral("Monthly");
        if (v == 8)
            return QStringLiteral("Yearly");
        return QString();
    }
    // Tells the caller that the column is not coded, so its value is formatted by data type.
    return std::nullopt;
}

// A calendar date and time read from text, formatted for the value type.
QString calendarText(const QString &value, int valueType, int format)
{
    dateData date;
    date.setDataType(valueType);
    date.SetDate(value);
    return date.GetFormattedDateTime(format, valueType);
}

} // namespace

QString FormatValueForDisplay(const dbColumn *column, const QString &value, int displayLocation,
                              int maxLength, int &alignment)
{
    // Without a placement the number settings are the default ones and the date format is 0.
    return FormatValueForDisplay(column, value, displayLocation, maxLength, alignment,
                                 NumberFormatSettings(), 0);
}

QString FormatValueAsPlaced(const dbColumn *column, const QString &value, int displayLocation, int maxLength,
                            int &alignment)
{
    // A null column is let through with default settings, because the function called next reports
    // it.
    const dbDesObject *placement = column ? column->designObject() : nullptr;
    return FormatValueForDisplay(column, value, displayLocation, maxLength, alignment,
                                 placement ? placement->numberFormat() : NumberFormatSettings(),
                                 placement ? placement->optDateFormat : 0);
}

QString FormatValueForDisplay(const dbColumn *column, const QString &value, int displayLocation,
                              int maxLength, int &alignment, const NumberFormatSettings &placement,
                              int optDateFormat)
{
    TraceProcedure(procFormatValueForDisplay);
    // Set before the first return, so the caller gets a defined alignment on the failing paths
    // too.
    alignment = alignLeft;
    if (!column) {
        TraceProcedure(-procFormatValueForDisplay, 91, __LINE__, QStringLiteral("No field given."));
        return QString();
    }

    if (column->parentTable && column->parentTable->tableType == systemCatalogWithRecords) {
        QString failure;
        const std::optional<QString> word = systemColumnWord(column->colDBname, value, alignment, failure);
        // Must come before the test of the word: a failure also returns a word, an empty one,
        // which would otherwise be given back without a trace.
        if (!failure.isEmpty()) {
            TraceProcedure(-procFormatValueForDisplay, 5, __LINE__, failure);
            return QString();
        }
        if (word)
            return *word;
    }

    switch (column->dataType) {
    case 1:
        // A field placement without a mask shows the text as typed.
        if (column->textFilter == 4 && !placement.maskString.isEmpty())
            return ApplyDigitMask(value, placement.maskString, true);
        return value;
    case 2: {
        // The text is cut before its line breaks are replaced, so a CR LF pair counts as two
        // characters towards the limit. "ab", CR LF, "cd" with a limit of 5 becomes "ab c.." in
        // the record grid.
        const QString text = cutLongText(value, maxLength);
        return displayLocation == locationRecordGrid ? onOneLine(text) : text;
    }
    case 10:
    case 11:
        alignment = alignRight;
        return numberDisplay(column->dataType, value, placement);
    case 16:
        // For a computed field the task decides how the stored text is read: 0 as a number, 1 as
        // plain text, 2 as a calendar date, and 3 to 8 by the type of the result. Other tasks give
        // an empty text.
        switch (column->optMathTask) {
        case 0:
            alignment = alignRight;
            return numberDisplay(16, value, placement);
        case 1:
            return value;
        case 2:
            // Task 2 has its date read from text by calendarText and always shown in format 1,
            // whatever optDateFormat says.
            return calendarText(value, column->optMathDataType, 1);
        case 3: case 4: case 5: case 6: case 7: case 8:
            switch (column->optMathDataType) {
            case 1: case 30: case 35:
                return value;
            case 10: case 11:
                alignment = alignRight;
                return numberDisplay(16, value, placement);
            // These results are read in the database form, unlike those of task 2, and take the
            // placement's date format at each location, the record grid included.
            case 20: case 21: case 22: {
                dateData date;
                date.SetDateTimeFromDB(value, column->optMathDataType);
                return date.GetFormattedDateTime(optDateFormat, column->optMathDataType);
            }
            case 25: case 50:
                return FormatSpecialValue(value, column->optMathDataType);
            default:
                return QString();
            }
        default:
            return QString();
        }
    case 20:
    case 21:
    case 22: {
        dateData date;
        // A value that cannot be read as a date shows as empty, not as its raw text.
        if (!date.SetDateTimeFromDB(value, column->dataType))
            return QString();
        // The grid uses format 1 for its dates, and optDateFormat counts only elsewhere.
        const int format = displayLocation == locationRecordGrid ? 1 : optDateFormat;
        return date.GetFormattedDateTime(format, column->dataType);
    }
    case 25:
    case 50:
        return FormatSpecialValue(value, column->dataType);
    default:
        return value;
    }
}

QString FormatValueForDisplay(const dbColumn *column, qint64 stored, int displayLocation, int maxLength,
                              int &alignment, const NumberFormatSettings &placement, int optDateFormat)
{
    // Fields of system catalogs are kept off the direct path because their numbers may stand for
    // words: a stored msgExpireTime of 90 has to come out as "1 hour", and only the text version
    // looks words up. A null column also goes there and is reported.
    const bool ownCatalog = column && !(column->parentTable && column->parentTable->tableType == systemCatalogWithRecords);
    if (ownCatalog && column->dataType == 10) {
        TraceProcedure(procFormatValueForDisplay);
        alignment = alignRight;
        return numericData::WholeNumberDisplay(stored, placement);
    }
    if (ownCatalog && column->dataType == 20) {
        TraceProcedure(procFormatValueForDisplay);
        alignment = alignLeft;
        dateData date;
        if (!date.SetDateTimeFromDB(stored, 20))
            return QString();
        // The choice of format repeats the one in the text version. The two must stay alike, or
        // the same date would look different depending on how it was handed in.
        return date.GetFormattedDateTime(displayLocation == locationRecordGrid ? 1 : optDateFormat, 20);
    }
    // The other types take the number as text and go through the full choice above.
    return FormatValueForDisplay(column, SqlDialect::wholeNumberText(stored), displayLocation, maxLength, alignment,
                                 placement, optDateFormat);
}

QString FormatValueStandard(const dbColumn *column, const QString &value, int displayLocation,
                            int maxLength, int &alignment)
{
    // The location has no effect here, so a Long Text keeps its line breaks even for the record
    // grid.
    Q_UNUSED(displayLocation);
    TraceProcedure(procFormatValueStandard);
    alignment = alignLeft;
    if (!column) {
        TraceProcedure(-procFormatValueStandard, 91, __LINE__, QStringLiteral("No field given."));
        return QString();
    }
    // Reads a date in its database form and writes it in the fixed format 5; an unreadable value
    // gives an empty text.
    const auto storedDigitsText = [&value](int type) {
        dateData date;
        return date.SetDateTimeFromDB(value, type) ? date.GetFormattedDateTime(5, type) : QString();
    };

    switch (column->dataType) {
    case 2:
        return cutLongText(value, maxLength);
    // Numbers keep their stored text, without the placement's number format, and are just aligned
    // right.
    case 10:
    case 11:
        alignment = alignRight;
        return value;
    case 16:
        switch (column->optMathTask) {
        case 0:
            alignment = alignRight;
            return value;
        case 1:
            return value;
        case 2:
            // Same reading as in FormatValueForDisplay, but in format 5, which the other dates of
            // this function use too.
            return calendarText(value, column->optMathDataType, 5);
        case 3: case 4: case 5: case 6: case 7: case 8:
            switch (column->optMathDataType) {
            case 1: case 25: case 30: case 35: case 50:
                return value;
            case 10: case 11:
                alignment = alignRight;
                return value;
            case 20: case 21: case 22:
                return storedDigitsText(column->optMathDataType);
            default:
                return QString();
            }
        default:
            return QString();
        }
    case 20:
    case 21:
    case 22:
        return storedDigitsText(column->dataType);
    // Type 50 is formatted here when it is the field's own type. As the result type of a computed
    // field it keeps its stored text, and so does type 25 in both cases.
    case 50:
        return FormatSpecialValue(value, 50);
    default:
        return value;
    }
}
