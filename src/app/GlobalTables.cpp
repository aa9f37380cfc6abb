/*
 * Holds the lookup lists that turn numeric codes into names and captions, plus the folding of
 * Turkish letters to plain ones. The lists live in one shared object and are empty until
 * FillGlobalTables() runs, so that call must come before any lookup by index. In most lists the
 * code itself is the index, and codes without a text hold an empty string.
 */
#include "app/GlobalTables.h"

#include "common/LocaleValues.h"
#include "common/Trace.h"
#include "schema/dbColumn.h"

namespace {

constexpr int procFillGlobalTables = 10200;
constexpr int turkishCharset = 162;

// Gives a list of empty strings, so that slots can be assigned by index in any order; writing to
// an index beyond the size of a QStringList is not allowed.
QStringList sized(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QString();
    return list;
}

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

// A local static is built on the first call, so the accessors work even during the initialization
// of other static objects.
Tables &tables()
{
    static Tables t;
    return t;
}

} // namespace

// This and the accessors below return a reference to the shared list itself, so a change made
// through it is seen by every later reader.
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
    // Each plain letter keeps the case of its original. Dotless U+0131 folds to small i and dotted
    // U+0130 to capital I, which ordinary case conversion would not give.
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
    // Folding applies only under the Turkish interface charset; under any other one, even a letter
    // listed in the table comes back unchanged.
    if (localeValues().interfaceCharset != turkishCharset)
        return c;
    for (const FoldingEntry &entry : CharacterFoldingTable()) {
        // Only the letter is compared; the entry's number plays no part here. U+015F, for example,
        // matches its entry and returns 's', while 'x' matches none and is returned as it is.
        if (entry.letter == c)
            return entry.plain;
    }
    return c;
}

// Every list is assigned anew before its slots are set, so a repeated call rebuilds the same
// content and drops changes made through the accessors.
void FillGlobalTables()
{
    TraceProcedure(procFillGlobalTables);
    Tables &t = tables();

    // These codes also serve as indexes into dataTypeNames below. A new code above 80 needs a
    // larger size there.
    t.dataTypesOffered = {1, 2, 10, 11, 16, 20, 21, 22, 25, 30, 35, 40, 50, 60, 61};

    // The names come from the field class, which holds the one list of them.
    t.dataTypeNames = sized(81);
    // as_const keeps the range loop from detaching the shared list. Names are set only for offered
    // codes, so index 3, for example, stays empty.
    for (const int code : std::as_const(t.dataTypesOffered))
        t.dataTypeNames[code] = dbColumn::DataTypeName(code);

    // Runs parallel to relationshipKindCodes: index 3 is "1 to Many Relationship" here and "1toN"
    // there. An entry added to or moved in one list must be matched in the other; index 0 is empty
    // in both.
    t.relationshipKindNames = {QString(), QStringLiteral("1-1 Relationship (Sym.)"),
                               QStringLiteral("1-1 Relationship (Asym.)"), QStringLiteral("1 to Many Relationship"),
                               QStringLiteral("Many to 1 Relationship"), QStringLiteral("Many to Many Relationship")};
    t.relationshipKindCodes = {QString(), QStringLiteral("1to1S"), QStringLiteral("1to1A"),
                               QStringLiteral("1toN"), QStringLiteral("Nto1"), QStringLiteral("NtoN")};

    t.activityStateNames = sized(10);
    const QStringList states = {QStringLiteral("Inactive"), QStringLiteral("Active"), QStringLiteral("Protected"),
                                QStringLiteral("Discarded"), QStringLiteral("Disabled"), QStringLiteral("Dismissed")};
    // Fills indexes 0 to 5; 6 to 9 remain empty but can be read.
    for (int i = 0; i < states.size(); ++i)
        t.activityStateNames[i] = states.at(i);

    t.duplicateActionNames = {QStringLiteral("Allow"), QStringLiteral("Notify"), QStringLiteral("Reject"), QString()};

    // Two runs share this list: the comparison captions from index 0 and the period captions from
    // index 21. Indexes 12 to 20 and 58 to 80 stay empty.
    t.operatorCaptions = sized(81);
    const QStringList dateCaptions = {
        QString(), QStringLiteral("is exactly"), QStringLiteral("is before"), QStringLiteral("is equal to or before"),
        QStringLiteral("is after"), QStringLiteral("is equal to or after"), QStringLiteral("is not equal to"),
        QStringLiteral("begins with"), QStringLiteral("ends with"), QStringLiteral("contains"),
        QStringLiteral("contains (word)"), QStringLiteral("not contains")};
    for (int i = 0; i < dateCaptions.size(); ++i)
        t.operatorCaptions[i] = dateCaptions.at(i);
    const QStringList periodCaptions = {
        QStringLiteral("within last X years"), QStringLiteral("within previous year"),
        QStringLiteral("within last X months"), QStringLiteral("within previous month"),
        QStringLiteral("within last X weeks"), QStringLiteral("within previous week"),
        QStringLiteral("within last X days"), QStringLiteral("within yesterday"),
        QStringLiteral("within last X hours"), QStringLiteral("within previous hour"),
        QStringLiteral("within last X mins"), QStringLiteral("within previous min"),
        QStringLiteral("within last X secs"), QStringLiteral("within previous sec"),
        QStringLiteral("is before now"), QStringLiteral("now"), QStringLiteral("is after now"),
        QStringLiteral("within next sec"), QStringLiteral("within next X secs"),
        QStringLiteral("within current min"), QStringLiteral("within next min"),
        QStringLiteral("within next X mins"), QStringLiteral("within current hour"),
        QStringLiteral("within next hour"), QStringLiteral("within next X hours"),
        QStringLiteral("within today"), QStringLiteral("within tomorrow"),
        QStringLiteral("within next X days"), QStringLiteral("within this week"),
        QStringLiteral("within next week"), QStringLiteral("within next X weeks"),
        QStringLiteral("within this month"), QStringLiteral("within next month"),
        QStringLiteral("within next X months"), QStringLiteral("within this year"),
        QStringLiteral("within next year"), QStringLiteral("within next X years")};
    // The position in the list fixes the operator code: "now" is the sixteenth entry, so i is 15
    // and its code 36. Inserting a caption in the middle would shift the codes of all those after
    // it.
    for (int i = 0; i < periodCaptions.size(); ++i)
        t.operatorCaptions[21 + i] = periodCaptions.at(i);

    // Uses the same operator codes as operatorCaptions with wording for numbers: code 2 is "is
    // less than" here and "is before" there. Code 10 is left empty, which keeps "not contains" at
    // 11 in both lists, and no period captions are set.
    t.numericOperatorCaptions = sized(81);
    const QStringList numericCaptions = {
        QString(), QStringLiteral("is equal to"), QStringLiteral("is less than"), QStringLiteral("is equal or less than"),
        QStringLiteral("is greater than"), QStringLiteral("is equal or greater than"), QStringLiteral("is not equal to"),
        QStringLiteral("begins with"), QStringLiteral("ends with"), QStringLiteral("contains"), QString(),
        QStringLiteral("not contains")};
    for (int i = 0; i < numericCaptions.size(); ++i)
        t.numericOperatorCaptions[i] = numericCaptions.at(i);

    t.objectKindNames = sized(100);
    const QList<QPair<int, const char *>> kinds = {
        {1, "Catalog"}, {2, "Field"}, {3, "Desktop Page"}, {4, "Data Table"}, {5, "Data Window"},
        {6, "Menu"}, {7, "User"}, {8, "User Group"}, {9, "Record Owner"}, {10, "User View"},
        {11, "System View"}, {12, "Global View"}, {13, "View Definition"}, {14, "View Field"},
        {21, "Line"}, {22, "Rectangle"}, {23, "Rounded Rectangle"}, {24, "Oval"}, {26, "Label"},
        {27, "Image"}};
    // The kinds carry their code explicitly because the numbering has gaps: 15 to 20 and 25 have
    // no name. A code must stay below 100, the size given above.
    for (const auto &entry : kinds)
        t.objectKindNames[entry.first] = QString::fromLatin1(entry.second);

    // The spaces around the words belong to the texts, so conditions can be joined without adding
    // any.
    t.filterJoinTexts = {QString(), QStringLiteral(" AND "), QStringLiteral(" OR ")};

    t.onlineStateNames = sized(10);
    t.onlineStateNames[0] = QStringLiteral("Offline");
    t.onlineStateNames[1] = QStringLiteral("Online");
    t.onlineStateNames[2] = QStringLiteral("Busy");
    t.onlineStateNames[3] = QStringLiteral("DND");
    // Index 9 is the last slot; 4 to 8 stay empty.
    t.onlineStateNames[9] = QStringLiteral("Unknown");

    // Eleven slots cover indexes 0 to 10, of which 4 to 7 and 10 have no text.
    t.transferTaskStatusNames = sized(11);
    t.transferTaskStatusNames[0] = QStringLiteral("Unknown");
    t.transferTaskStatusNames[1] = QStringLiteral("In Queue");
    t.transferTaskStatusNames[2] = QStringLiteral("In Progress");
    t.transferTaskStatusNames[3] = QStringLiteral("Completed");
    t.transferTaskStatusNames[8] = QStringLiteral("Failed");
    t.transferTaskStatusNames[9] = QStringLiteral("Canceled");
}
