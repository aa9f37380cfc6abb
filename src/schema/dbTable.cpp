#include "schema/dbTable.h"

#include "common/Clock.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "schema/dbColumn.h"
#include "schema/dbMenu.h"
#include "schema/ModelCaches.h"

namespace {

enum {
    procDecodeOptionSet = 7101,
    procBuildOptionSet = 7102,
    procOptRecalcRequired = 7103,
    procGetOptimumDisplayColumn = 7104,
    procColumnFromName = 7105,
    procMenuFromName = 7106,
    procViewFromName = 7107,
};

constexpr int catalogOptionWidth = 20;
constexpr int recalcFlagPosition = 7;

QString fixed(const QString &text, bool bFixAndChar)
{
    return bFixAndChar ? EscapeAmpersands(text) : text;
}

bool flagAt(const QString &options, int position)
{
    return ParseBoolean(QString(options.at(position - 1)));
}

} // namespace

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
    if (m_lastRecalcQuery < 0 || now - m_lastRecalcQuery > 1.0) {
        m_storedOptionSet.clear();
        if (dbTable *catalogs = systemTableByCode(1)) {
            sqlQuery q;
            int status = 0;
            const QString stored = q.sqlSelectSingleColumnByID(catalogs, QStringLiteral("tblOptionSet"), ID, &status);
            if (status == 1)
                m_storedOptionSet = stored;
        }
    }
    m_lastRecalcQuery = now;
    return m_storedOptionSet.size() >= recalcFlagPosition && flagAt(m_storedOptionSet, recalcFlagPosition);
}

void dbTable::DecodeOptionSet(QString &sSourceOptionSet)
{
    TraceProcedure(procDecodeOptionSet);
    sSourceOptionSet = PadRight(sSourceOptionSet, QStringLiteral("0"), catalogOptionWidth);
    optDisplayOnDesktop = flagAt(sSourceOptionSet, 1);
    optAllowActivity = flagAt(sSourceOptionSet, 2);
    optAllowProtection = flagAt(sSourceOptionSet, 3);
    optShowSearchBox = flagAt(sSourceOptionSet, 4);
    optShowViewBox = flagAt(sSourceOptionSet, 5);
    optUseCachedRecset = flagAt(sSourceOptionSet, 6);
    optRecalcMathFields = flagAt(sSourceOptionSet, 7);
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
    for (dbColumn *column : columns) {
        if (!column || !TextEquals(name, column->*member))
            continue;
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
    return firstColumnNamed(dbColsByID, sColDBname, colTypes, &dbColumn::colDBname);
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
        for (int i = 0; i < 5; ++i) {
            if (meets[i] && !found[i])
                found[i] = column;
        }
    }
    for (dbColumn *column : found) {
        if (column)
            return column;
    }
    for (dbColumn *column : dbColsByID) {
        if (column && column->colDBname == QLatin1String("ID"))
            return column;
    }
    return nullptr;
}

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

void dbTable::ResetAuthRights()
{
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
