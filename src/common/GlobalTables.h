#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// The process-wide name tables through which code numbers become words on the screen, filled
// once at start-up by FillGlobalTables (app/). Each table is indexed by its code from 0; a code that is
// not listed holds the empty text.

// Field data type names by FieldDataType code (0 to 80).
QStringList &DataTypeNames();
// The data types offered when a field is created, in their order.
QList<int> &DataTypesOffered();
// Relationship kind names and short codes by kind (0 to 5).
QStringList &RelationshipKindNames();
QStringList &RelationshipKindCodes();
// Record activity and reminder state names (0 to 9).
QStringList &ActivityStateNames();
// Actions on a duplicate field value (0 to 3).
QStringList &DuplicateActionNames();
// Condition captions for text, date, time and date-time fields by condition code (0 to 80).
// The condition rows rewrite the entries 28, 35, 37, 46 and 47 for the data type they show.
QStringList &OperatorCaptions();
// Condition captions for the other fields by condition code (0 to 80).
QStringList &NumericOperatorCaptions();
// Object kind names by object type, data object type and design object type (0 to 99).
QStringList &ObjectKindNames();
// The texts that join filter conditions: 1 " AND ", 2 " OR ".
QStringList &FilterJoinTexts();
// Online states of users (0 to 9).
QStringList &OnlineStateNames();
// Transfer task states (0 to 10).
QStringList &TransferTaskStatusNames();

// The Turkish letters of code page 1254 (as code page numbers and as characters) and the plain
// letters they fold to.
struct FoldingEntry {
    int codePage1254;
    QChar letter;
    QChar plain;
};
const QList<FoldingEntry> &CharacterFoldingTable();
// The plain letter of a Turkish letter when the local character set is Turkish (162); any
// other character, and every character under another character set, unchanged.
QChar FoldLocalCharacter(QChar c);
