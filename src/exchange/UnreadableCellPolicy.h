#pragma once

#include <QString>

// What an import does with rows holding a non-empty cell that cannot be converted for its
// field. The first such cell of a run asks the user, showing its line, field and text; the
// answer holds for the rest of the run.
class UnreadableCellPolicy
{
public:
    enum Action {
        ImportWithDefaults,     // write the row, the field left at its default (or unchanged)
        SkipRow,                // leave the row out
        StopRun                 // stop; the run then asks whether to keep what was written
    };

    Action decide(int lineNumber, const QString &fieldName, const QString &cellText);
    bool asked() const { return m_asked; }

private:
    bool m_asked = false;
    Action m_answer = ImportWithDefaults;
};

// The record identifier a key text names: a text that reads whole as a number, rounded to the
// nearest whole number (halves to the even one); 0 when it names none.
int IdentifierFromKeyText(const QString &keyText);
