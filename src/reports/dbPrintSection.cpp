/*
 * Keeps one band of a report template in step with its stored row and the rows of its items.
 * Loading fills clItems and the design-object cache with plain pointers, while m_ownedItems holds
 * the objects themselves. Storing inserts the section first, because its items need the new
 * identifier, and deleting goes the other way round. Options travel as one fixed-position text
 * that BuildOptionSet writes and DecodeOptionSet reads. The width functions depend on the current
 * template and page metrics, so their results change with those.
 */
#include "reports/dbPrintSection.h"

#include "common/NumberHelpers.h"
#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/DesignObjectReader.h"
#include "data/model/dbDataSet.h"
#include "data/model/dbDatabase.h"
#include "data/query/StreamedRow.h"
#include "data/query/sqlQuery.h"
#include "reports/PageMetrics.h"
#include "reports/dbReportTemplate.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {
// Each number is passed to TraceProcedure on entry, and its negative when the same procedure
// reports an error.
enum ProcNo {
    procDeleteSectionFromDB = 23109,
    procDeleteSectionsWhere = 23110,
    procGetDesignWidth = 23130,
    procPageColumnWidth = 23131,
    procGridDesObject = 23132,
    procCreateNewReportSectionOnDB = 23133,
    procUpdateReportSectionOnDB = 23134,
    procLoadDesignObjectsFromDB = 23135,
    procChangeItemZorder = 23136,
};
enum { codeDesignObjects = 16, codeReportSections = 19 };
constexpr int compEqual = 1;

QChar flagChar(bool flag)
{
    return flag ? QLatin1Char('1') : QLatin1Char('0');
}

// A length as the integer columns hold it: the nearest thousandth of a centimetre, halves to even.
qint64 storedLength(float centimetres)
{
    // Rounding matters because a float seldom holds a decimal exactly: 2.54 is held slightly below
    // its value and would be cut to 2539, while the nearest whole number is 2540.
    return qint64(std::nearbyint(double(centimetres) * 1000.0));
}

} // namespace

dbPrintSection::dbPrintSection() = default;
dbPrintSection::~dbPrintSection() = default;

dbDesObject *dbPrintSection::CreateItem()
{
    auto item = std::make_unique<dbDesObject>();
    item->displayLocation = dlReportSection;
    // This is the section's ID at the time of the call; for a section not stored yet,
    // CreateNewReportSectionOnDB sets it again on the items in clItems.
    item->parentSectionID = ID;
    m_ownedItems.push_back(std::move(item));
    // The pointer stays valid when the vector grows, since only the unique_ptr moves and not the
    // object it owns.
    return m_ownedItems.back().get();
}

// ---- geometry ----------------------------------------------------------------------------------

float dbPrintSection::GetDesignWidth() const
{
    TraceProcedure(procGetDesignWidth);
    const dbReportTemplate &current = currentReportTemplate();
    // Label printing is tested first, so the column count has no effect on a label sheet.
    if (current.bModeLabelPrint)
        return current.dLabelWidth;
    if (optColumnCount <= 1)
        return pageMetrics().pageWidth;
    // With the 9 cm column of the example in pageColumnWidth and a left margin of 2 cm, the canvas
    // is 11 cm wide.
    return pageColumnWidth() + current.prefMarginLeft;
}

float dbPrintSection::pageColumnWidth() const
{
    TraceProcedure(procPageColumnWidth);
    // The count can be 0 here, as the default or from a decoded "0", and would otherwise be the
    // divisor below.
    if (optColumnCount == 0) {
        TraceProcedure(-procPageColumnWidth, 11, __LINE__, QStringLiteral("The section %1 has no page column.").arg(ID));
        return 0;
    }
    const dbReportTemplate &current = currentReportTemplate();
    // A 21 cm page with margins of 2 and 1 cm and two columns gives (21 - 2 - 1) / 2 = 9 cm.
    return (pageMetrics().pageWidth - current.prefMarginLeft - current.prefMarginRight) / float(optColumnCount);
}

dbDesObject *dbPrintSection::GridDesObject() const
{
    TraceProcedure(procGridDesObject);
    if (!optTabularFormat)
        return nullptr;
    if (clItems.isEmpty()) {
        TraceProcedure(-procGridDesObject, 9, __LINE__, QStringLiteral("The tabular section %1 has no grid item.").arg(ID));
        return nullptr;
    }
    return clItems.at(0);
}

// ---- option string -----------------------------------------------------------------------------

void dbPrintSection::DecodeOptionSet(QString &sSourceOptionSet)
{
    // The padding guarantees that the fixed positions read below exist, even for an empty or short
    // text; options missing at the end read as 0 or false.
    sSourceOptionSet = PadRight(sSourceOptionSet, QStringLiteral("0"), 20);
    const QString &s = sSourceOptionSet;
    optColumnCount = OptionNumberAt(s, 1, 1);
    optHideOnFirstPage = s.at(1) == QLatin1Char('1');
    optStartWithNewPage = s.at(2) == QLatin1Char('1');
    optKeepTogether = s.at(3) == QLatin1Char('1');
    // OptionNumberAt counts positions from 1 and at() from 0, so the limit fills indexes 4 to 6
    // and the next flag stands at index 7.
    optMaxRecPerPage = OptionNumberAt(s, 5, 3);
    optTabularFormat = s.at(7) == QLatin1Char('1');
    optShowColumnHeaders = s.at(8) == QLatin1Char('1');
    optDisabled = s.at(9) == QLatin1Char('1');
}

QString dbPrintSection::BuildOptionSet() const
{
    // The order must match DecodeOptionSet. Two columns, keep together, a limit of 25 and tabular
    // format give "2001025100".
    QString options;
    // The limits keep each number within its fixed places; a column count of 10 would shift every
    // option after it. A count of 0 is stored as 1.
    options += QString::number(std::clamp(optColumnCount, 1, 9));
    options += flagChar(optHideOnFirstPage);
    options += flagChar(optStartWithNewPage);
    options += flagChar(optKeepTogether);
    options += PadLeft(std::clamp(optMaxRecPerPage, 0, 999), QStringLiteral("0"), 3);
    options += flagChar(optTabularFormat);
    options += flagChar(optShowColumnHeaders);
    options += flagChar(optDisabled);
    return options;
}

// ---- storage -----------------------------------------------------------------------------------

int dbPrintSection::CreateNewReportSectionOnDB(QList<int> *newItemIDs)
{
    TraceProcedure(procCreateNewReportSectionOnDB);
    if (newItemIDs)
        newItemIDs->clear();
    dbTable *sections = systemTableByCode(codeReportSections);
    if (!sections) {
        TraceProcedure(-procCreateNewReportSectionOnDB, 91, __LINE__, QStringLiteral("The report tables are not loaded"));
        return 0;
    }
    QStringList fieldIDs;
    // A null field is written as 0 instead of being skipped, so the fields stay paired by position
    // with the widths.
    for (const dbColumn *field : std::as_const(clGridFields))
        fieldIDs << QString::number(field ? field->ID : 0);
    QStringList widths;
    for (float width : std::as_const(clGridWidths))
        widths << QString::number(storedLength(width));

    sqlQuery insert;
    const auto set = [&](const char *column, const QVariant &value) {
        insert.insertUpdateSetColumnValByName(QString::fromLatin1(column), value, sections);
    };
    set("secReportID", parentReportID);
    set("secType", secType);
    set("secMenuID", menuID);
    set("secViewID", viewID);
    set("secHeight", storedLength(secHeight));
    set("secOptionSet", BuildOptionSet());
    set("secGridFields", fieldIDs.join(QLatin1Char(',')));
    set("secGridWidths", widths.join(QLatin1Char(',')));
    if (insert.sqlInsert(sections) != statusDone)
        return 0;
    // The identifier must be taken before the loop, which hands it to every item as its parent.
    ID = insert.lastInsertedID();

    for (dbDesObject *item : clItems) {
        item->parentSectionID = ID;
        int itemID = 0;
        // On a failure here newItemIDs holds just the items written so far, and ID already names
        // the new row.
        if (item->WriteToDatabase(&itemID) != statusDone)
            return 0;
        if (newItemIDs)
            newItemIDs->append(itemID);
    }
    return 1;
}

int dbPrintSection::UpdateReportSectionOnDB()
{
    TraceProcedure(procUpdateReportSectionOnDB);
    dbTable *sections = systemTableByCode(codeReportSections);
    if (!sections) {
        TraceProcedure(-procUpdateReportSectionOnDB, 91, __LINE__, QStringLiteral("The report tables are not loaded"));
        return 0;
    }
    sqlQuery update;
    update.insertUpdateSetColumnValByName(QStringLiteral("secHeight"), storedLength(secHeight), sections);
    update.insertUpdateSetColumnValByName(QStringLiteral("secOptionSet"), BuildOptionSet(), sections);
    return update.sqlUpdateSingleRowByID(sections, ID);
}

void dbPrintSection::LoadDesignObjectsFromDB()
{
    TraceProcedure(procLoadDesignObjectsFromDB);
    // Clearing drops only the list entries; items loaded earlier stay in m_ownedItems, so pointers
    // to them remain valid.
    clItems.Clear();
    dbTable *table = systemTableByCode(codeDesignObjects);
    if (!table) {
        TraceProcedure(-procLoadDesignObjectsFromDB, 91, __LINE__, QStringLiteral("The design object table is not loaded"));
        return;
    }
    sqlQuery select;
    select.AddAllSelectableColumns(table);
    select.setWhereConditionByName(table, QStringLiteral("displayLocation"), compEqual, int(dlReportSection), 1);
    select.setWhereConditionByName(table, QStringLiteral("desPrintSectionID"), compEqual, ID, 1);
    // Items are written in drawing order and get ascending identifiers.
    select.setSortParameterByName(table, QStringLiteral("ID"), 1);
    KeyedCollection<dbDesObject *> &cache = allDesObjectsByID();
    dbDatabase &database = currentDatabase();
    // The column positions are worked out from the first row and reused for the rest; with no rows
    // they are never needed.
    std::optional<DesignObjectColumns> at;
    select.sqlSelectRows(table, [&](const StreamedRow &row) {
        if (!at)
            at.emplace(row);
        const int type = row.wholeNumber(at->type);
        const int fieldID = row.wholeNumber(at->field);
        // Only these two item types are dropped for a field that is not loaded; the other types
        // are kept whatever their field number.
        if ((type == dotReportField || type == dotSubRecordField) && !database.CheckColumnExistsByID(fieldID))
            return;
        auto item = std::make_unique<dbDesObject>();
        item->ID = row.wholeNumber(at->id);
        item->desObjectType = type;
        item->parentTableID = row.wholeNumber(at->catalog);
        item->dataObjectID = fieldID;
        readDesignObject(row, *at, *item);
        // Back from stored thousandths to centimetres: 2540 becomes 2.54. This has to follow
        // readDesignObject and happen once per item.
        item->posX /= 1000.0f;
        item->posY /= 1000.0f;
        item->totWidth /= 1000.0f;
        item->totHeight /= 1000.0f;
        const QString key = QString::number(item->ID);
        // When the list refuses the key, the unique_ptr destroys the item on return, so the cache
        // must not receive the pointer before this test.
        if (!clItems.Add(item.get(), key))
            return;
        cache.Add(item.get(), key);
        // Ownership moves last, because item is null after the move and the two Add calls still
        // need its pointer.
        m_ownedItems.push_back(std::move(item));
    });
    // Only a single item can switch the section to tabular, and a flag already set by the option
    // text is never cleared here.
    if (clItems.Count() == 1 && !optTabularFormat) {
        const int type = clItems.at(0)->desObjectType;
        if (type == dotReportGrid || type == dotSubRecordGrid)
            optTabularFormat = true;
    }
}

int dbPrintSection::DeleteSectionFromDB()
{
    TraceProcedure(procDeleteSectionFromDB);
    // A section never stored has no rows; its identifier must not select the items of others.
    if (ID < 1)
        return 1;
    dbTable *items = systemTableByCode(codeDesignObjects);
    dbTable *sections = systemTableByCode(codeReportSections);
    if (!items || !sections) {
        TraceProcedure(-procDeleteSectionFromDB, 91, __LINE__, QStringLiteral("The report tables are not loaded"));
        return 0;
    }
    sqlQuery removeItems;
    removeItems.setWhereConditionByName(items, QStringLiteral("desPrintSectionID"), compEqual, ID, 1);
    const int result = removeItems.sqlDelete(items);
    if (result != 1)
        return result;
    sqlQuery removeRow;
    return removeRow.sqlDeleteSingleRowByID(sections, ID);
}

int dbPrintSection::DeleteSectionsWhere(const QString &sectionColumn, int objectID)
{
    TraceProcedure(procDeleteSectionsWhere);
    dbTable *sections = systemTableByCode(codeReportSections);
    if (!sections) {
        TraceProcedure(-procDeleteSectionsWhere, 91, __LINE__, QStringLiteral("The report tables are not loaded"));
        return 0;
    }
    sqlQuery select;
    select.selFillColumnListByName(QStringLiteral("ID"), sections);
    select.setWhereConditionByName(sections, sectionColumn, compEqual, objectID, 1);
    int result = select.sqlSelect(sections);
    if (result != statusDone)
        return result;
    const std::unique_ptr<dbDataSet> rows = select.getFullDataSet(0, -1);
    // The identifiers are collected before the first deletion, so the loop over the rows is
    // finished when rows start to disappear.
    QList<int> sectionIDs;
    for (; !rows->eofStatus; rows->moveNext())
        sectionIDs << rows->currentRowID();
    for (int sectionID : std::as_const(sectionIDs)) {
        // A temporary section carrying just the ID is enough, since DeleteSectionFromDB reads no
        // other member.
        dbPrintSection section;
        section.ID = sectionID;
        result = section.DeleteSectionFromDB();
        if (result != statusDone)
            return result;
    }
    return statusDone;
}

// ---- items -------------------------------------------------------------------------------------

void dbPrintSection::ChangeItemZorder(dbDesObject *targetDesObject, int reqDirection)
{
    TraceProcedure(procChangeItemZorder);
    // The values 1000 and -1000 are provisional: they lie outside the 1 to n of an earlier
    // renumbering while there are fewer than 1000 items, and the loop below replaces them. With A,
    // B, C at 1, 2, 3, bringing A to the front gives 1000, 2, 3, which sorts to B, C, A and is
    // renumbered 1, 2, 3.
    if (targetDesObject && reqDirection == 1)
        targetDesObject->optZorder = 1000;
    else if (targetDesObject && reqDirection == 4)
        targetDesObject->optZorder = -1000;
    // Items and keys are copied out together because the list is emptied and refilled in the new
    // order.
    struct Entry {
        dbDesObject *item;
        QString key;
    };
    std::vector<Entry> entries;
    for (int i = 0; i < clItems.Count(); ++i)
        entries.push_back({clItems.at(i), clItems.keyAt(i)});
    // The sort must be stable so that items with equal optZorder, such as several still at the
    // same starting value, keep their present order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.item->optZorder < b.item->optZorder; });
    clItems.Clear();
    int order = 0;
    for (const Entry &entry : entries) {
        entry.item->optZorder = ++order;
        clItems.Add(entry.item, entry.key);
    }
}

void dbPrintSection::Kill()
{
    clItems.Clear();
    clGridFields.clear();
    clGridWidths.clear();
}
