/*
 * Prepares the process-wide constants and name tables at start-up. InitGlobals sets the constants,
 * passes the caller's reader on to LoadStartupFlags, then has FillGlobalTables build the tables
 * and ends with the command-line switches. The tables are lists filled by position: a code is the
 * index of its text, so moving a literal changes which code it names. Tables with gaps in their
 * codes are first sized past the highest code, and the unnamed slots stay empty strings.
 */
#include "app/InitGlobals.h"

#include "common/Clock.h"
#include "common/GlobalConstants.h"
#include "common/GlobalTables.h"
#include "common/PathHelpers.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "schema/dbColumn.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

constexpr int procInitGlobals = 2132;
constexpr int procFillGlobalTables = 10200;
constexpr int twipsPerInch = 1440;
constexpr int defaultTwipsPerPixel = 15;   // 96 dots per inch

// Divides the 1440 twips of an inch by the screen's logical dots per inch and rounds to a whole
// number: 96 dots give 15, 120 give 12, 144 give 10. The axes are asked separately because their
// densities may differ.
int twipsPerPixel(bool horizontal)
{
    // The cast yields null when there is no application object or only a console one, so the
    // screen is asked for only under a GUI application.
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen)
        return defaultTwipsPerPixel;
    const double dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    // A density of zero or less would make the division meaningless, so it falls back to 15 as a
    // missing screen does.
    return dpi > 0 ? int(std::lround(twipsPerInch / dpi)) : defaultTwipsPerPixel;
}

// Gives count empty strings, so that entries can then be set by index; the valid indexes end at
// count - 1, which is 80 for sized(81).
QStringList sized(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QString();
    return list;
}

} // namespace

void InitGlobals(const StartupIniReader &readIniValue)
{
    TraceProcedure(procInitGlobals);
    GlobalConstants &g = globalConstants();
    g.startTime = currentClock().tickSeconds();
    g.displayScaleFactor = 1.0f;
    g.busyPointerEnabled = true;
    g.productName = QStringLiteral("Quorvel");
    g.makerName = QStringLiteral("Brasquin");
    g.programVersion = QStringLiteral(QV_VERSION_TEXT);
    g.programFolder = programFolder();
    g.adminGroupName = QStringLiteral("System Administrators");
    g.homePageAddress = QStringLiteral("https://www.brasquin.example/");
    g.catalogTablePrefix = QStringLiteral("KT_");
    g.catalogColumnPrefix = QStringLiteral("KC_");
    g.fieldPlacementHeight = 405;
    g.maxFilesPerSubFolder = 1000;
    LoadStartupFlags(readIniValue);
    g.twipsPerPixelX = twipsPerPixel(true);
    g.twipsPerPixelY = twipsPerPixel(false);
    g.utf8ByteOrderMark = QByteArray("\xEF\xBB\xBF", 3);
    FillGlobalTables();
    ReadCommandLineSwitches();
}

// Every table is assigned whole before single entries are set, so a repeated call leaves nothing
// behind from the earlier one.
void FillGlobalTables()
{
    TraceProcedure(procFillGlobalTables);

    // Each code is used below as an index into an 81-slot list, so a new code must stay within 0
    // to 80; the highest now is 61.
    DataTypesOffered() = {1, 2, 10, 11, 16, 20, 21, 22, 25, 30, 35, 40, 50, 60, 61};

    // The names come from the field class, which holds the one list of them.
    DataTypeNames() = sized(81);
    // as_const keeps the loop from detaching the shared Qt list, which would copy it.
    for (const int code : std::as_const(DataTypesOffered()))
        DataTypeNames()[code] = dbColumn::DataTypeName(code);

    // Slot 0 is empty, so the kinds run from 1 to 5. This list and the one of short codes below
    // must keep the same order: index 3 is "1 to Many Relationship" here and "1toN" there.
    RelationshipKindNames() = {QString(), QStringLiteral("1-1 Relationship (Sym.)"),
                               QStringLiteral("1-1 Relationship (Asym.)"), QStringLiteral("1 to Many Relationship"),
                               QStringLiteral("Many to 1 Relationship"), QStringLiteral("Many to Many Relationship")};
    RelationshipKindCodes() = {QString(), QStringLiteral("1to1S"), QStringLiteral("1to1A"),
                               QStringLiteral("1toN"), QStringLiteral("Nto1"), QStringLiteral("NtoN")};

    // Ten slots for six names: 0 to 5 are filled from the list, 6 to 9 stay empty.
    ActivityStateNames() = sized(10);
    const QStringList states = {QStringLiteral("Inactive"), QStringLiteral("Active"), QStringLiteral("Protected"),
                                QStringLiteral("Discarded"), QStringLiteral("Disabled"), QStringLiteral("Dismissed")};
    for (int i = 0; i < states.size(); ++i)
        ActivityStateNames()[i] = states.at(i);

    DuplicateActionNames() = {QStringLiteral("Allow"), QStringLiteral("Notify"), QStringLiteral("Reject"), QString()};

    // One table holds two groups of captions: the plain comparisons at 0 to 11 and the relative
    // periods from 21 on. Slots 12 to 20 and those after the last period stay empty.
    OperatorCaptions() = sized(81);
    const QStringList dateCaptions = {
        QString(), QStringLiteral("is exactly"), QStringLiteral("is before"), QStringLiteral("is equal to or before"),
        QStringLiteral("is after"), QStringLiteral("is equal to or after"), QStringLiteral("is not equal to"),
        QStringLiteral("begins with"), QStringLiteral("ends with"), QStringLiteral("contains"),
        QStringLiteral("contains (word)"), QStringLiteral("not contains")};
    for (int i = 0; i < dateCaptions.size(); ++i)
        OperatorCaptions()[i] = dateCaptions.at(i);
    // These 37 captions land at 21 to 57, so the position here plus 21 is the operator code:
    // "now", at position 15, becomes 36, and "within today", at 25, becomes 46. Inserting a
    // caption in the middle would shift the code of each one after it.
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
    for (int i = 0; i < periodCaptions.size(); ++i)
        OperatorCaptions()[21 + i] = periodCaptions.at(i);
    // The comparison checks word the relative dates of this table for the data type.
    setOperatorCaptionsTable(&OperatorCaptions());

    // Uses the same operator codes as the table above with wording for numbers: code 2 is "is less
    // than" here and "is before" there. Slot 10, "contains (word)" above, is left empty, and so is
    // everything from 12 on.
    NumericOperatorCaptions() = sized(81);
    const QStringList numericCaptions = {
        QString(), QStringLiteral("is equal to"), QStringLiteral("is less than"), QStringLiteral("is equal or less than"),
        QStringLiteral("is greater than"), QStringLiteral("is equal or greater than"), QStringLiteral("is not equal to"),
        QStringLiteral("begins with"), QStringLiteral("ends with"), QStringLiteral("contains"), QString(),
        QStringLiteral("not contains")};
    for (int i = 0; i < numericCaptions.size(); ++i)
        NumericOperatorCaptions()[i] = numericCaptions.at(i);

    ObjectKindNames() = sized(100);
    // The codes have gaps (15 to 20, and 25), so each name carries its own code instead of relying
    // on its position. A code must stay below 100, the size of the table.
    const QList<QPair<int, const char *>> kinds = {
        {1, "Catalog"}, {2, "Field"}, {3, "Desktop Page"}, {4, "Data Table"}, {5, "Data Window"},
        {6, "Menu"}, {7, "User"}, {8, "User Group"}, {9, "Record Owner"}, {10, "User View"},
        {11, "System View"}, {12, "Global View"}, {13, "View Definition"}, {14, "View Field"},
        {21, "Line"}, {22, "Rectangle"}, {23, "Rounded Rectangle"}, {24, "Oval"}, {26, "Label"},
        {27, "Image"}};
    for (const auto &entry : kinds)
        ObjectKindNames()[entry.first] = QString::fromLatin1(entry.second);

    // The spaces around the words belong to the text, so a join can be put straight between two
    // conditions.
    FilterJoinTexts() = {QString(), QStringLiteral(" AND "), QStringLiteral(" OR ")};

    // Ten slots make room for code 9, "Unknown"; 4 to 8 stay empty.
    OnlineStateNames() = sized(10);
    OnlineStateNames()[0] = QStringLiteral("Offline");
    OnlineStateNames()[1] = QStringLiteral("Online");
    OnlineStateNames()[2] = QStringLiteral("Busy");
    OnlineStateNames()[3] = QStringLiteral("DND");
    OnlineStateNames()[9] = QStringLiteral("Unknown");

    // Codes 4 to 7 and 10 have no name and give an empty string.
    TransferTaskStatusNames() = sized(11);
    TransferTaskStatusNames()[0] = QStringLiteral("Unknown");
    TransferTaskStatusNames()[1] = QStringLiteral("In Queue");
    TransferTaskStatusNames()[2] = QStringLiteral("In Progress");
    TransferTaskStatusNames()[3] = QStringLiteral("Completed");
    TransferTaskStatusNames()[8] = QStringLiteral("Failed");
    TransferTaskStatusNames()[9] = QStringLiteral("Canceled");
}
