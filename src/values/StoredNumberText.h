#pragma once

#include <QString>

class numericData;

// How a number a user typed is kept in stored text (a view's filter value, a field's default),
// so that every user reads the same number whatever his locale, and how such a text is read
// back in the user's own notation.
//
// Written: "-", the digits, "." and the decimals; no grouping, no leading zeros, no trailing
// decimal zeros, except that exactly three decimals get a trailing "0" ("1.1250"), so that a
// written text never looks like a grouped thousand ("1.125").
//
// Read: a stored text whose reading does not depend on the locale - no "." or ",", or exactly
// one of them not followed by exactly three digits, which is then the decimal mark - reads alike
// for every user. A text that only its writer's locale could tell ("1.000", "1,500", "1.234,5",
// any grouping), which older versions stored as typed, is read as it stands, under the reader's
// locale. Nothing is rewritten by reading: a stored text takes the new form when it is saved again.
class StoredNumberText
{
public:
    // The stored form of a number typed in the user's locale. A text that does not read wholly
    // as one number there, or whose number a Decimal cannot hold, is kept as typed (trimmed), so
    // that the reader refuses it as the writer's check did.
    static QString Write(const QString &typed);
    // The stored form of the number held (with the digit limits of its data type); "" for a
    // number that is refused.
    static QString Written(numericData &number);

    // The stored text in the user's notation, to be read as a number typed there: its single
    // decimal mark becomes the user's decimal symbol; any other text stays as it stands.
    static QString ToLocal(const QString &stored);
    // The stored number as the user's locale shows it for editing: ToLocal, then the plain locale
    // form of the number (no grouping, no trailing decimal zeros). A text that is no number there
    // is shown as ToLocal gives it.
    static QString Shown(const QString &stored);

    // A piece of a number's text (what a view's "begins with", "contains" ... looks for) typed in
    // the user's locale: its grouping symbols dropped where they are not a "." (a "." in a piece
    // always stood for the decimal point), the decimal symbol written as ".". Read back with
    // ToLocal, and shown with ShownPiece.
    static QString WritePiece(const QString &typed);
    // A stored piece in the user's notation: every "." as the user's decimal symbol, a "," as
    // ToLocal takes it.
    static QString ShownPiece(const QString &stored);

    // True when the stored text reads alike in every locale (see above).
    static bool ReadsAlike(const QString &stored);
};
