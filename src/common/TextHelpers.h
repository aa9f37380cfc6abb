#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// Text helpers. Where casing matters, the local character set 162 (localeValues()) selects
// the Turkish rules for the dotted and dotless i.

// "" for a database null, else the value as text.
QString NullToEmpty(const QVariant &value);
// A flag read from a value: a text is true when its lower-cased form is "true", "yes", "ja",
// "wahr", "evet", "doğru" or "1"; a flag is itself; a number is true above 0.
bool ParseBoolean(const QVariant &value);
// The flag of an option string at a position counted from 1, as ParseBoolean reads that one
// character: true for "1" only; false beyond the end.
bool OptionFlagAt(const QString &options, int position);
// Both values as text, trimmed of blanks, equal without regard to case (tabs and line breaks
// count).
bool TextEquals(const QVariant &a, const QVariant &b);
// The text as TextEquals compares it: blanks trimmed, lower-cased (Turkish casing under
// character set 162).
QString TextFoldKey(const QString &text);
// TextEquals of the text and the text whose TextFoldKey is given: for a search through many
// names with one key folded once.
bool TextMatchesFoldKey(const QString &text, const QString &foldKey);
// A name as typed (trimmed) equals a stored name (as stored, blanks kept) without regard to case.
bool NameEqualsStored(const QString &typedName, const QString &storedName);
QString UpperCaseTR(const QString &text);
QString LowerCaseTR(const QString &text);
// The first character and every character after a blank, "." or "_" upper case, the rest lower.
QString CapitalizeWords(const QString &text);
// The English plural of the trimmed noun; "" unless the local character set is 0 or 162.
QString PluralizeEnglish(const QString &noun);
// Only ASCII letters, digits and the extra characters, in order; under 162 the Turkish letters
// are first folded to their ASCII look-alikes.
QString CleanText(const QString &text, const QString &extraAllowed = QString());
// True when every character is an ASCII letter or digit, an extra character or (with
// allowHigh) a character of the ANSI code page above 127; false for "".
bool IsAllowedText(const QString &text, bool allowHigh, const QString &extra = QString());
// Blanks, CR, LF, tabs, NUL and the extra characters removed from both ends.
QString TrimWhitespace(const QString &text, const QString &extraChars = QString());
// The value's text padded to the width with the first character of fill; never cut.
QString PadLeft(const QVariant &value, const QString &fill, int width);
QString PadRight(const QVariant &value, const QString &fill, int width);
// Every single quote doubled and every unpaired UTF-16 surrogate replaced by U+FFFD: the body
// of an SQL text literal.
QString SqlQuote(const QString &text);
// The text with each UTF-16 surrogate that is not part of a pair replaced by U+FFFD (a text cut
// in the middle of a character); whole characters stay as they are.
QString ReplaceUnpairedSurrogates(const QString &text);
// A text searched literally with LIKE ... ESCAPE '\': "\" -> "\\", "%" -> "\%", "_" -> "\_".
QString EscapeLikePattern(const QString &text);
// Every "&" doubled unless the text already holds "&&"; every CR LF becomes a blank.
QString EscapeAmpersands(const QString &text);
// Non-overlapping occurrences, without regard to case; 0 for an empty search text.
int CountTextOccurrences(const QString &text, const QString &search);
// compType 9: the value occurs; 10: it occurs as a whole word; 11: it does not occur.
bool TextMatchesCondition(const QString &text, const QString &value, int compType);

// Whether comparison code 1-80 is offered for a data type in a filter condition row
// (subType 0) or the record-list search box (subType 28). Rewrites the captions 28, 35, 37,
// 46 and 47 of the caption table for the data type whenever the code's caption is not empty.
bool IsOperatorAllowed(int code, int dataType, int subType);
// The comparison caption table (indexes 0-80) the start-up code fills; not owned.
void setOperatorCaptionsTable(QStringList *table);

// From pos (1-based) looks for a digit backwards (direction 2) or forwards (3), leaves pos on
// the first digit met and returns the value of the run of digits there; 0 when none.
double ReadNumberAt(const QString &text, int &pos, int direction);
// Splits a full name at its last blank into first and last name, or builds it from them.
void SplitFullName(QString &fullName, QString &firstName, QString &lastName);
// A link address: "mailto:" for filter 5, "http://" for filter 6; filter 0 picks 5 or 6.
QString MakeLinkTarget(const QString &text, int &filter);
// A code of `length` upper-case hexadecimal characters from the system's cryptographic random
// source, different from every code issued before in this run ("" when none is left).
QString NewUniqueCode(int length);
// The markup of a bordered text block for a markup label; colours are BGR values.
QString BuildTooltipMarkup(const QString &text, int thickness, qint64 borderColour, qint64 backColour,
                           qint64 textColour, int alignment);
