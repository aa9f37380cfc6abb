#pragma once

#include <QList>
#include <QString>

// The separator choices of delimited record files, in the order the import and export dialogs
// list them, and how a stored choice is restored.
namespace SeparatorChoices {

struct Entry {
    QString caption;
    QString separator;  // "" for "Custom": the typed text is used
};

enum { customPosition = 3 };

// "Comma (,)", "Semicolon (;)", "Tab", "Custom".
QList<Entry> FieldSeparators();
// "CRLF (default)", "CR", "LF".
QList<Entry> LineSeparators();
// The position to select for a stored option: a position of the list as it stands, or for
// "-1" (nothing stored) the entry of the system's list separator; position 0 when neither
// names an entry.
int InitialFieldSeparatorPosition(const QString &storedOption, const QString &listSeparator);
// The separator of a position; the typed text for "Custom".
QString FieldSeparatorAt(int position, const QString &customText);
// Whether a typed separator can be used: not empty, no quote, CR or LF.
bool IsValidCustomSeparator(const QString &text);

} // namespace SeparatorChoices
