#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class dbColumn;

// How one source cell's text becomes a field's stored value in an import. Each rule returns
// 1 when the text converted (the value set) and 0 when it did not; a run treats a non-empty
// cell that gave 0 as a bad row and an empty one as "use the default" (new records) or "leave
// the field" (updates). Each cell is converted on its own: nothing carries over between cells.
namespace SourceValueRules {

// Small Text: with the Numeric / Phone filter (4) the digits only, padded on the left with "0"
// to maskDigits (never shortened); otherwise the text without CR and LF, cut to 255 characters.
int ConvertSmallText(const QString &text, int textFilter, int maskDigits, QString &value);
// Long Text: a text holding CR LF stays; otherwise every CR and every LF becomes CR LF.
int ConvertLongText(const QString &text, QString &value);
// Integer and Decimal: a text that reads whole as one number in the user's locale.
int ConvertNumber(const QString &text, double &value);
// Date (20), Time (21), DateTime (22): the stored digits of a text in the user's locale forms,
// "yyyy-mm-dd", or already in stored digits; an empty text is no value ("0", for times "-2").
int ConvertDateTime(const QString &text, int dataType, QString &value);
// Check Box: "1" for a text read as true, else "0".
int ConvertCheckBox(const QString &text, QString &value);
// Activity: the record state of the configured state texts (inactive, active, protected,
// discarded) or the built-in words; an empty text gives the field's default. An unknown word,
// or protected / discarded where the catalog allows no protection, does not convert.
int ConvertActivity(const QString &text, const QStringList &stateTexts, bool allowProtection,
                    const QString &defaultValue, int &state);

// Option List: the identifier of the field's first option item whose text equals the text
// (trimmed, case ignored); an empty text clears the field (0). A text naming no item does not
// convert.
int ConvertOptionItem(const dbColumn *field, const QString &text, int &optionID);
// System User: the first account whose login or real name equals the text exactly; an empty
// text clears the field (0). A text naming no account does not convert.
int ConvertSystemUser(const QString &text, int &userID);

// One cell for its field, by the field's data type, with the configured state texts and the
// catalog's protection option: 1 with the value to store, 0 when the text does not convert or
// the type takes no imported text (computed, files, binary data). Relationship fields are not
// handled here: the run resolves them, since it may create the related record.
int ConvertSourceValue(const dbColumn *field, const QString &text, QVariant &value);
// The same for a workbook cell that has a typed value as well (WorkbookCells::value): a number
// goes into an Integer or Decimal field as it stands, a date, time or date-time into a date
// field of a type it holds (a date-time's date into a Date, its time into a Time, a date at
// midnight into a DateTime), whatever the locale; any other pair is read by the cell's text.
// A cell that cannot be read (WorkbookCells::IsUnreadable) converts for no field.
int ConvertSourceValue(const dbColumn *field, const QString &text, const QVariant &cellValue, QVariant &value);

} // namespace SourceValueRules
