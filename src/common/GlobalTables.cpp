/*
 * Keeps the name tables together in one object and folds Turkish letters to plain ones. The
 * accessors return references that can be written through, so whatever fills or rewrites a table
 * changes it for later readers too. The folding table is constant and needs no filling, but its
 * use depends on the character set held in localeValues().
 */
#include "common/GlobalTables.h"

#include "common/LocaleValues.h"

namespace {

constexpr int turkishCharset = 162;

struct Tables {
    QStringList dataTypeNames;
    QList<int> dataTypesOffered;
    QStringList relationshipKindNames;
    QStringList relationshipKindCodes;
    QStringList activityStateNames;
    QStringList duplicateActionNames;
    QStringList operatorCaptions;
    QStringList numericOperatorCaptions;
    QStringList objectKindNames;
    QStringList filterJoinTexts;
    QStringList onlineStateNames;
    QStringList transferTaskStatusNames;
};

Tables &tables()
{
    // Built on first use, so a caller need not care about the order in which static objects are
    // set up. The lists start empty.
    static Tables t;
    return t;
}

} // namespace

QStringList &DataTypeNames() { return tables().dataTypeNames; }
QList<int> &DataTypesOffered() { return tables().dataTypesOffered; }
QStringList &RelationshipKindNames() { return tables().relationshipKindNames; }
QStringList &RelationshipKindCodes() { return tables().relationshipKindCodes; }
QStringList &ActivityStateNames() { return tables().activityStateNames; }
QStringList &DuplicateActionNames() { return tables().duplicateActionNames; }
QStringList &OperatorCaptions() { return tables().operatorCaptions; }
QStringList &NumericOperatorCaptions() { return tables().numericOperatorCaptions; }
QStringList &ObjectKindNames() { return tables().objectKindNames; }
QStringList &FilterJoinTexts() { return tables().filterJoinTexts; }
QStringList &OnlineStateNames() { return tables().onlineStateNames; }
QStringList &TransferTaskStatusNames() { return tables().transferTaskStatusNames; }

const QList<FoldingEntry> &CharacterFoldingTable()
{
    // Number and character differ where code page 1254 departs from Latin-1: 199 is also U+00C7,
    // but 208 stands for U+011E.
    static const QList<FoldingEntry> table = {
        {199, QChar(0x00C7), QLatin1Char('C')}, {231, QChar(0x00E7), QLatin1Char('c')},
        {208, QChar(0x011E), QLatin1Char('G')}, {240, QChar(0x011F), QLatin1Char('g')},
        {253, QChar(0x0131), QLatin1Char('i')}, {221, QChar(0x0130), QLatin1Char('I')},
        {214, QChar(0x00D6), QLatin1Char('O')}, {246, QChar(0x00F6), QLatin1Char('o')},
        {222, QChar(0x015E), QLatin1Char('S')}, {254, QChar(0x015F), QLatin1Char('s')},
        {220, QChar(0x00DC), QLatin1Char('U')}, {252, QChar(0x00FC), QLatin1Char('u')},
    };
    return table;
}

QChar FoldLocalCharacter(QChar c)
{
    if (localeValues().interfaceCharset != turkishCharset)
        return c;
    for (const FoldingEntry &entry : CharacterFoldingTable()) {
        // The match is on the Unicode character, not on the code page number. Letter case
        // survives: U+0130 becomes "I" and U+0131 becomes "i".
        if (entry.letter == c)
            return entry.plain;
    }
    return c;
}
