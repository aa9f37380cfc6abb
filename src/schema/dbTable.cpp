/*
 * Keeps the in-memory side of a catalog: its display names, its option flags, lookups in its lists
 * of fields, menus and views, and the stacking order of its record form. Lookups and stacking work
 * on the loaded lists, while the recalculation flag is read from and written to the stored catalog
 * row, with the option text kept in m_storedOptionSet between calls. Decoding, building and the
 * flag methods rely on the same character positions. Kill empties the lists together with the
 * direct field pointers.
 */
#include "schema/dbTable.h"

#include "common/Clock.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/query/SqlDialect.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbMenu.h"
#include "schema/ModelCaches.h"
#include "schema/TableScriptCatalog.h"

#include <algorithm>
#include <utility>

namespace {

enum {
    procDecodeOptionSet = 7101,
    procBuildOptionSet = 7102,
    procOptRecalcRequired = 7103,
    procGetOptimumDisplayColumn = 7104,
    procColumnFromName = 7105,
    procSetOptRecalcRequired = 7106,
    procRefreshFormItemZorder = 7107,
    procMenuFromName = 7108,
    procViewFromName = 7109,
};

// Stacking values: field placements and labels lie above every other drawing.
constexpr int textLayerOffset = 20000;
// While stacking numbers run from 1 to below 1000, this step passes all others of the same layer:
// a drawing gets 1000 or -1000, a text item 21000 or 19000. Other text items sort from 20001 up,
// so 19000 lies behind them and still in front of the drawings.
constexpr int frontBackStep = 1000;

bool isTextLayerItem(const dbDesObject *item)
{
    return item->desObjectType == dotFieldPlacement || item->desObjectType == dotLabel;
}

constexpr int catalogOptionWidth = 20;
constexpr int recalcFlagPosition = 7;

QString fixed(const QString &text, bool bFixAndChar)
{
    return bFixAndChar ? EscapeAmpersands(text) : text;
}

} // namespace

dbTable::dbTable() = default;

dbTable::~dbTable() = default;

QString dbTable::getTitleName(bool bFixAndChar) const
{
    return fixed(localTitleName, bFixAndChar);
}

QString dbTable::getItemName(bool bFixAndChar) const
{
    return fixed(localName, bFixAndChar);
}

QString dbTable::getPluralName(bool bFixAndChar) const
{
    // The plural is formed from the item name; the title stands in when that gives an empty text.
    const QString plural = PluralizeEnglish(localName);
    return fixed(plural.isEmpty() ? localTitleName : plural, bFixAndChar);
}

int dbTable::GetDefaultViewID() const
{
    if (defaultUserViewID != 0)
        return defaultUserViewID;
    if (defaultPublicViewID != 0)
        return defaultPublicViewID;
    // Views are keyed by the decimal text of their identifier.
    return dbViewsByID.isEmpty() ? 0 : dbViewsByID.keyAt(0).toInt();
}

bool dbTable::optRecalcRequired()
{
    TraceProcedure(procOptRecalcRequired);
    const double now = currentClock().tickSeconds();
    // A negative time forces a read. Otherwise the row is read again only when more than a second
    // has passed since the previous call.
    if (m_lastRecalcQuery < 0 || now - m_lastRecalcQuery > 1.0) {
        // Cleared before the read, so a catalog table that is not loaded or a failed read makes
        // the answer false instead of repeating an old one.
        m_storedOptionSet.clear();
        if (dbTable *catalogs = systemTableByCode(1)) {
            sqlQuery q;
            int status = 0;
            const QString stored = q.sqlSelectSingleColumnByID(catalogs, QStringLiteral("tblOptionSet"), ID, &status);
            if (status == 1)
                m_storedOptionSet = stored;
        }
    }
    // Set on every call, not only on a read: calls at 10.0, 10.6 and 11.2 seconds are all answered
    // from the text held at 10.0.
    m_lastRecalcQuery = now;
    // The text is kept as stored, without padding, so one shorter than seven characters counts as
    // not set.
    return m_storedOptionSet.size() >= recalcFlagPosition && OptionFlagAt(m_storedOptionSet, recalcFlagPosition);
}

int dbTable::setOptRecalcRequired(bool bValue, bool *wasSet)
{
    TraceProcedure(procSetOptRecalcRequired);
    dbTable *catalogs = systemTableByCode(1);
    if (!catalogs) {
        TraceProcedure(-procSetOptRecalcRequired, 91, __LINE__, QStringLiteral("The catalog table is not loaded"));
        return 0;
    }
    sqlQuery read;
    int status = 0;
    const QString stored = read.sqlSelectSingleColumnByID(catalogs, QStringLiteral("tblOptionSet"), ID, &status);
    if (status != 1) {
        // A catalog row that cannot be read is not written blind.
        m_storedOptionSet.clear();
        return -3;
    }
    // The stored text is the base, not BuildOptionSet, so the other positions keep what the row
    // holds. Setting the flag on "1100" writes "11000010000000000000".
    QString options = PadRight(stored, QStringLiteral("0"), catalogOptionWidth);
    if (wasSet)
        *wasSet = OptionFlagAt(options, recalcFlagPosition);
    options[recalcFlagPosition - 1] = bValue ? QLatin1Char('1') : QLatin1Char('0');
    m_storedOptionSet = options;
    sqlQuery write;
    write.insertUpdateSetColumnValByName(QStringLiteral("tblOptionSet"), options, catalogs);
    return write.sqlUpdateSingleRowByID(catalogs, ID) == 1 ? 1 : -3;
}

void dbTable::DecodeOptionSet(QString &sSourceOptionSet)
{
    TraceProcedure(procDecodeOptionSet);
    sSourceOptionSet = PadRight(sSourceOptionSet, QStringLiteral("0"), catalogOptionWidth);
    optDisplayOnDesktop = OptionFlagAt(sSourceOptionSet, 1);
    optAllowActivity = OptionFlagAt(sSourceOptionSet, 2);
    optAllowProtection = OptionFlagAt(sSourceOptionSet, 3);
    optShowSearchBox = OptionFlagAt(sSourceOptionSet, 4);
    optShowViewBox = OptionFlagAt(sSourceOptionSet, 5);
    optUseCachedRecset = OptionFlagAt(sSourceOptionSet, 6);
    optRecalcMathFields = OptionFlagAt(sSourceOptionSet, 7);
}

void dbTable::DecodeOptionSet(const QString &sSourceOptionSet)
{
    QString padded = sSourceOptionSet;
    DecodeOptionSet(padded);
}

QString dbTable::BuildOptionSet() const
{
    TraceProcedure(procBuildOptionSet);
    QString options(catalogOptionWidth, QLatin1Char('0'));
    // The order of this array is the order of the positions DecodeOptionSet reads; a flag moved
    // here must move there too.
    const bool flags[] = {optDisplayOnDesktop, optAllowActivity,   optAllowProtection, optShowSearchBox,
                          optShowViewBox,      optUseCachedRecset, optRecalcMathFields};
    for (int i = 0; i < 7; ++i)
        options[i] = flags[i] ? QLatin1Char('1') : QLatin1Char('0');
    return options;
}

bool dbTable::ColumnExists(int lCheckColumnID) const
{
    return dbColsByID.contains(QString::number(lCheckColumnID));
}

bool dbTable::MenuExists(int lCheckMenuID) const
{
    return dbMenusByID.contains(QString::number(lCheckMenuID));
}

namespace {

dbColumn *firstColumnNamed(const KeyedCollection<dbColumn *> &columns, const QString &name,
                           const QList<int> &colTypes, QString dbColumn::*member)
{
    TraceProcedure(procColumnFromName);
    const QString wanted = TextFoldKey(name);
    for (dbColumn *column : columns) {
        if (!column || !TextMatchesFoldKey(column->*member, wanted))
            continue;
        // A field with the right name but another type does not end the search, so a later one of
        // the same name can still match. An empty list accepts every type.
        if (colTypes.isEmpty() || colTypes.contains(column->columnType))
            return column;
    }
    return nullptr;
}

} // namespace

dbColumn *dbTable::GetColumnObjectFromLocalName(const QString &sColLocalName, const QList<int> &colTypes) const
{
    return firstColumnNamed(dbColsByID, sColLocalName, colTypes, &dbColumn::colLocalName);
}

dbColumn *dbTable::GetColumnObjectFromDBName(const QString &sColDBname, const QList<int> &colTypes) const
{
    if (!colTypes.isEmpty())
        return firstColumnNamed(dbColsByID, sColDBname, colTypes, &dbColumn::colDBname);
    // The index holds bare field pointers, so it is dropped as soon as the collection's revision
    // differs, before any of them is used.
    if (m_fieldsByDBNameRevision != dbColsByID.revision()) {
        m_fieldsByDBName.clear();
        m_fieldsByDBNameRevision = dbColsByID.revision();
    }
    // A field found before still has the name (a field's database name may change in place).
    const QString wanted = TextFoldKey(sColDBname);
    if (dbColumn *known = m_fieldsByDBName.value(wanted); known && TextMatchesFoldKey(known->colDBname, wanted)) {
        TraceProcedure(procColumnFromName);
        return known;
    }
    dbColumn *found = firstColumnNamed(dbColsByID, sColDBname, colTypes, &dbColumn::colDBname);
    // Only hits are kept; a name not found is searched again on each call. After a rename the new
    // hit replaces the entry under that name.
    if (found)
        m_fieldsByDBName.insert(wanted, found);
    return found;
}

dbMenu *dbTable::GetMenuObjectFromMenuName(const QString &sMenuName) const
{
    TraceProcedure(procMenuFromName);
    for (dbMenu *menu : dbMenusByID) {
        if (menu && NameEqualsStored(sMenuName, menu->menuName))
            return menu;
    }
    return nullptr;
}

dbView *dbTable::GetViewObjectFromViewName(const QString &sViewName) const
{
    TraceProcedure(procViewFromName);
    for (dbView *view : dbViewsByID) {
        if (view && NameEqualsStored(sViewName, view->vwName))
            return view;
    }
    return nullptr;
}

dbColumn *dbTable::GetOptimumDisplayColumn() const
{
    TraceProcedure(procGetOptimumDisplayColumn);
    // The first user field meeting each criterion, in order of preference.
    dbColumn *found[5] = {};
    for (dbColumn *column : dbColsByID) {
        if (!column || column->columnType != 0)
            continue;
        const bool meets[5] = {column->textFilter == 3, column->textFilter == 1, column->dupAction == 2,
                               column->dataType == 1, column->dataType == 2};
        // One field may fill several places, and each place keeps its first field. A field that
        // meets only the fourth test therefore loses to a later one that meets the first.
        for (int i = 0; i < 5; ++i) {
            if (meets[i] && !found[i])
                found[i] = column;
        }
    }
    for (dbColumn *column : found) {
        if (column)
            return column;
    }
    // The last resort is the field named exactly "ID", in this case and of any column type.
    for (dbColumn *column : dbColsByID) {
        if (column && column->colDBname == QLatin1String("ID"))
            return column;
    }
    return nullptr;
}

// Maps a record state to one the catalog's options allow. State 3 without protection becomes 0 if
// activity is allowed, else 1; state 2 without protection becomes 1. States not listed pass
// through unchanged.
int dbTable::GetEffectiveActivityStatus(int recState) const
{
    switch (recState) {
    case 0:
        return optAllowActivity ? 0 : 1;
    case 2:
        return optAllowProtection ? 2 : 1;
    case 3:
        if (optAllowProtection)
            return 3;
        return optAllowActivity ? 0 : 1;
    default:
        return recState;
    }
}

// Moves the target to the front (direction 1) or back of its layer, then renumbers the visible
// form items from 1; a null target only renumbers. With a rectangle at 1, an oval at 2 and a label
// at 3, bringing the rectangle forward sorts 2, 1000, 20003 and leaves oval 1, rectangle 2, label
// 3. Only the loaded objects change.
void dbTable::RefreshFormItemZorder(dbDesObject *targetDesObject, int reqDirection)
{
    TraceProcedure(procRefreshFormItemZorder);
    if (targetDesObject) {
        const int step = reqDirection == 1 ? frontBackStep : -frontBackStep;
        targetDesObject->optZorder = (isTextLayerItem(targetDesObject) ? textLayerOffset : 0) + step;
    }

    // The visible record-form items with their sort values; the others keep their places.
    KeyedCollection<dbDesObject *> kept;
    kept.reserve(dbDesignItemsByID.Count());
    QList<std::pair<int, dbDesObject *>> stacked;
    stacked.reserve(dbDesignItemsByID.Count());
    for (int i = 0; i < dbDesignItemsByID.Count(); ++i) {
        dbDesObject *item = dbDesignItemsByID.at(i);
        if (item && item->displayLocation == dlRecordForm && item->isVisible) {
            int sortValue = item->optZorder;
            // The target already carries its layer offset from above; adding it again would lift a
            // text item sent back over the others.
            if (item != targetDesObject && isTextLayerItem(item))
                sortValue += textLayerOffset;
            stacked.append({sortValue, item});
        } else {
            kept.Add(item, dbDesignItemsByID.keyAt(i));
        }
    }
    if (stacked.isEmpty())
        return;
    // Stable, so items with equal values keep their collection order.
    std::stable_sort(stacked.begin(), stacked.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    int position = 0;
    for (const auto &entry : std::as_const(stacked)) {
        entry.second->optZorder = ++position;
        // Visible items end up after all the others, in stacking order, so walking the collection
        // meets them from back to front.
        kept.Add(entry.second, SqlDialect::wholeNumberText(entry.second->ID));
    }
    dbDesignItemsByID = kept;
}

ScriptCatalog *dbTable::scriptCatalog()
{
    if (!m_scriptCatalog)
        m_scriptCatalog = std::make_unique<TableScriptCatalog>(*this);
    return m_scriptCatalog.get();
}

void dbTable::ResetAuthRights()
{
    // A right that is not listed here keeps its old value, so a new flag has to be added to this
    // list.
    for (bool *flag : {&authSelectAnyUser, &authCreateAnyUser, &authUpdateAnyUser, &authDeleteAnyUser,
                       &authActivateAnyUser, &authProtectAnyUser, &authImportAnyUser, &authExportAnyUser,
                       &authSelectOwner, &authUpdateOwner, &authDeleteOwner, &authActivateOwner,
                       &authProtectOwner, &authImportOwner, &authExportOwner})
        *flag = false;
}

void dbTable::Kill()
{
    dbColsByID.Clear();
    dbColsByName.Clear();
    dbMenusByID.Clear();
    dbDesignItemsByID.Clear();
    dbViewsByID.Clear();
    IDColumn = nullptr;
    primaryColumn = nullptr;
    recStatusColumn = nullptr;
    recOwnerColumn = nullptr;
}
