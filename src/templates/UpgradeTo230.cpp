/*
 * Rewrites the metadata tables of a 2.2.0 database, and the user tables they describe, into the
 * form the 2.3.0 code expects. Four stages run in a fixed order and stop at the first failure.
 * They share one UpgradeStepRunner, whose kept status lets loops issue changes without checking
 * each result. A change of a system table's structure comes in two halves, the real column and the
 * KS_sysColumns row that describes it, and both have to be made. Old values are read or copied
 * before the column holding them is dropped.
 */
#include "templates/UpgradeTo230.h"

#include "common/StatusCode.h"
#include "templates/UpgradeStepRunner.h"
#include "users/CurrentUser.h"

#include <iterator>

namespace {

// The fixed catalog rows of a 2.2.0 database.
constexpr int catalogTables = 61;
constexpr int catalogColumns = 63;
constexpr int catalogNtoN = 77;
constexpr int catalogUserGroups = 113;
// The field row of dicGuideActive. Its delete tests the column name as well, so a row 373 that
// describes something else stays.
constexpr int fieldGuideActive = 373;

// Storage data types.
constexpr int smallText = 1;
constexpr int integer = 10;
constexpr int checkBox = 25;
constexpr int systemUser = 35;
constexpr int activity = 50;

// The highest position groupRights() writes is 18, so positions 7 to 10 and 19 to 30 keep their
// "0".
constexpr int rightsLength = 30;

QString number(qint64 n)
{
    return QString::number(n);
}

} // namespace

// Only a reference is kept, so the runner must outlive this object.
UpgradeTo230::UpgradeTo230(UpgradeStepRunner &step)
    : m_step(step)
{
}

// The order is a contract: upgradeGroups() selects the columns in this order, and groupRights()
// pairs item i with positions[i]. Moving or adding a name here needs the matching change in that
// array.
const QStringList &UpgradeTo230::oldGroupFlags()
{
    static const QStringList flags = {
        QStringLiteral("recRead"),          QStringLiteral("recCreate"),        QStringLiteral("recUpdate"),
        QStringLiteral("recDelete"),        QStringLiteral("recActivate"),      QStringLiteral("recProtect"),
        QStringLiteral("recImport"),        QStringLiteral("recExport"),        QStringLiteral("allowAuthControl"),
        QStringLiteral("allowDBconfig"),    QStringLiteral("allowSysSettings"), QStringLiteral("allowPublicViews"),
        QStringLiteral("allowCustomViews"), QStringLiteral("allowRemoveProtection")};
    return flags;
}

// With recRead and allowAuthControl at 1 and the other flags at 0, item 0 goes to position 11 and
// item 8 to position 1, which gives "1", nine "0", "1" and nineteen "0".
QString UpgradeTo230::groupRights(const QString &groupName, const QList<qint64> &flags)
{
    // The position of each flag of oldGroupFlags() in the rights string (from 1).
    static const int positions[] = {11, 12, 13, 14, 15, 16, 17, 18, 1, 2, 3, 4, 5, 6};
    // Starting from all "0" means that a list shorter than fourteen flags leaves the remaining
    // rights off.
    QString rights(rightsLength, QLatin1Char('0'));
    for (int i = 0; i < int(std::size(positions)) && i < flags.size(); ++i) {
        const qint64 flag = flags.at(i);
        // Position 1 holds a digit, not a yes or no: 0, 1 and 2 are stored as they are, while 7 or
        // -1 becomes "2". The range test also keeps the character sum within "0" to "2".
        if (positions[i] == 1)
            rights[0] = flag >= 0 && flag <= 2 ? QChar(u'0' + int(flag)) : QLatin1Char('2');
        else
            rights[positions[i] - 1] = flag != 0 ? QLatin1Char('1') : QLatin1Char('0');
    }
    // The built-in group keeps the management of users and permissions.
    if (groupName == QLatin1String("System Administrators"))
        rights[0] = QLatin1Char('2');
    return rights;
}

// Items are compared whole, so field 12 is not found in "112,120". With sortKeys, "-12, 30" names
// field 12; without it the item "-12" does not match. An empty list splits into one empty item,
// which equals no identifier.
bool UpgradeTo230::listNamesField(const QString &list, int fieldID, bool sortKeys)
{
    const QString id = QString::number(fieldID);
    for (QString item : list.split(QLatin1Char(','))) {
        item = item.trimmed();
        if (sortKeys && item.startsWith(QLatin1Char('-')))
            item = item.mid(1).trimmed();
        if (item == id)
            return true;
    }
    return false;
}

bool UpgradeTo230::run()
{
    // upgradeUserCatalogs() has to precede upgradeCatalogRows(): afterwards user catalogs carry
    // tableType 1 instead of 0 and activityColumnID is gone, so its select could no longer work.
    return upgradeFieldRows() && upgradeUserCatalogs() && upgradeCatalogRows() && upgradeGroups();
}

// The statement names defaultColumnWidth, which UpgradeTo230Layouts::dropLayoutColumns() removes,
// so this insert is usable only before that. The time stamp goes in unquoted because it is plain
// digits; texts pass through literal(). An identifier of 0 from the runner means failure and gives
// false.
bool UpgradeTo230::insertOldFieldRow(int kind, int parentTableID, const QString &title, const QString &column,
                                     int dataType, const QString &defaultValue, int width)
{
    return m_step.insertReturningID(
               QStringLiteral("INSERT INTO KS_sysColumns (sysCreatedBy,sysCreatedOn,columnType,parentTableID,"
                              "colLocalName,colDBname,dataType,defaultValue,defaultColumnWidth) VALUES (0,")
               + UpgradeStepRunner::now() + QLatin1Char(',') + number(kind) + QLatin1Char(',') + number(parentTableID)
               + QLatin1Char(',') + m_step.literal(title) + QLatin1Char(',') + m_step.literal(column) + QLatin1Char(',')
               + number(dataType) + QLatin1Char(',') + m_step.literal(defaultValue) + QLatin1Char(',') + number(width)
               + QLatin1Char(')'))
           > 0;
}

// The option string of fields replaces the guide flag; every field of a system table becomes
// kind 4 and the built-in identifier and stamp fields (old kind 2) kind 3.
bool UpgradeTo230::upgradeFieldRows()
{
    // A kind 2 field of a system table is already 4 when the second UPDATE runs, so only fields of
    // other tables become 3. The new optionSet row is written as kind 4 directly.
    return m_step.dropColumn(QStringLiteral("KS_sysColumns"), QStringLiteral("dicGuideActive"))
           && m_step.addColumn(QStringLiteral("KS_sysColumns"), QStringLiteral("optionSet"), smallText)
           && m_step.execute(QStringLiteral("UPDATE KS_sysColumns SET columnType=4 WHERE parentTableID < 84 OR "
                                            "parentTableID=113 OR parentTableID=117"))
           && m_step.execute(QStringLiteral("UPDATE KS_sysColumns SET columnType=3 WHERE columnType=2"))
           && insertOldFieldRow(4, catalogColumns, QStringLiteral("optionSet"), QStringLiteral("optionSet"), smallText,
                                QString(), 1500)
           && m_step.execute(QStringLiteral("DELETE FROM KS_sysColumns WHERE colDBname='dicGuideActive' AND ID=")
                             + number(fieldGuideActive));
}

bool UpgradeTo230::upgradeUserCatalogs()
{
    // The result holds all rows before the loop starts, so the loop can change tables and field
    // rows freely.
    const SqlResult catalogs = m_step.select(
        QStringLiteral("SELECT ID,tableDBName,activityColumnID FROM KS_sysTables WHERE tableType=0 ORDER BY ID"));
    for (int row = 0; m_step.ok() && row < catalogs.rowCount(); ++row) {
        qint64 tableID = 0;
        qint64 activityFieldID = 0;
        if (!UpgradeStepRunner::wholeNumber(catalogs.value(0, row), &tableID))
            return m_step.fail(statusUnexpected, __LINE__, QStringLiteral("A catalog row has no identifier"));
        // The result is ignored on purpose: a null leaves activityFieldID at 0, which
        // upgradeUserCatalog() takes as "no activity field".
        UpgradeStepRunner::wholeNumber(catalogs.value(2, row), &activityFieldID);
        // A failure here needs no test, since ok() in the loop condition ends the loop and is
        // returned below.
        upgradeUserCatalog(int(tableID), catalogs.value(1, row).toString(), int(activityFieldID));
    }
    return m_step.ok();
}

// Every record gets the status "active" (or its old activity value) and the current user as
// owner; the catalog's old owner field stays an ordinary field.
bool UpgradeTo230::upgradeUserCatalog(int tableID, const QString &table, int activityFieldID)
{
    // The name is checked first because it is spliced unquoted into the statements that follow.
    // Status 1 is written to all records, so a catalog without an activity field is finished with
    // it; otherwise removeActivityField() overwrites it.
    if (!m_step.requirePlainName(table, __LINE__) || !m_step.addColumn(table, QStringLiteral("sysStatus"), activity)
        || !m_step.addColumn(table, QStringLiteral("sysOwnerID"), systemUser)
        || !m_step.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET sysStatus=1")))
        return false;
    if (activityFieldID > 0 && !removeActivityField(tableID, table, activityFieldID))
        return false;
    return m_step.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET sysOwnerID=") + number(currentUserID()))
           && insertOldFieldRow(1, tableID, QStringLiteral("Record Status"), QStringLiteral("sysStatus"), activity,
                                QStringLiteral("1"), 2000)
           && insertOldFieldRow(1, tableID, QStringLiteral("Record Owner"), QStringLiteral("sysOwnerID"), systemUser,
                                QStringLiteral("0"), 2000);
}

// The status takes the activity field's values; the field, the catalog's views that show or
// sort by it and every filter tree that tests it are removed.
bool UpgradeTo230::removeActivityField(int tableID, const QString &table, int activityFieldID)
{
    // The field row is the only link from the identifier to the real column name, so it is read
    // before it is deleted.
    const SqlResult field = m_step.select(QStringLiteral("SELECT colDBname FROM KS_sysColumns WHERE ID=")
                                          + number(activityFieldID));
    // A failed select also comes back empty, so this test must come before the row count;
    // otherwise it would look like a missing field row.
    if (!m_step.ok())
        return false;
    if (field.rowCount() == 0)
        return m_step.fail(statusUnexpected, __LINE__,
                           QStringLiteral("The activity field %1 of %2 has no field row").arg(activityFieldID).arg(table));
    const QString column = field.value(0, 0).toString();
    // The copy into sysStatus must come before dropColumn(), which destroys the old values.
    if (!m_step.requirePlainName(column, __LINE__)
        || !m_step.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET sysStatus=") + column)
        || !m_step.dropColumn(table, column)
        || !m_step.execute(QStringLiteral("DELETE FROM KS_sysColumns WHERE ID=") + number(activityFieldID)))
        return false;

    // A view goes when one of its shown fields or sort keys is the field itself.
    const SqlResult views = m_step.select(QStringLiteral("SELECT ID,displayColumnList,sortColumnList FROM KS_sysViews "
                                                         "WHERE vwTableID=") + number(tableID) + QStringLiteral(" ORDER BY ID"));
    for (int row = 0; m_step.ok() && row < views.rowCount(); ++row) {
        // Shown fields are plain identifiers, while sort keys may have a leading "-", hence the
        // different last argument.
        if (!listNamesField(views.value(1, row).toString(), activityFieldID, false)
            && !listNamesField(views.value(2, row).toString(), activityFieldID, true))
            continue;
        const QString viewID = views.value(0, row).toString();
        // The view's filter rows go with it, as they refer to it only by viewID.
        m_step.execute(QStringLiteral("DELETE FROM KS_sysViews WHERE ID=") + viewID);
        m_step.execute(QStringLiteral("DELETE FROM KS_sysFilterItems WHERE viewID=") + viewID);
    }

    // Any view whose filter tree tests the field loses the whole tree and stays itself.
    const QString id = number(activityFieldID);
    // There is no test of the catalog here, so views of other catalogs are covered too. Trees of
    // the views deleted above are already gone, and DISTINCT lists a tree with several matching
    // rows once.
    const SqlResult trees = m_step.select(QStringLiteral("SELECT DISTINCT viewID FROM KS_sysFilterItems WHERE columnID1=")
                                          + id + QStringLiteral(" OR columnID2=") + id + QStringLiteral(" OR columnID3=")
                                          + id + QStringLiteral(" OR columnID4=") + id);
    for (int row = 0; m_step.ok() && row < trees.rowCount(); ++row)
        m_step.execute(QStringLiteral("DELETE FROM KS_sysFilterItems WHERE viewID=") + trees.value(0, row).toString());
    return m_step.ok();
}

// Catalog rows carry their code in tableCode and their kind in tableType; the activity and
// owner references and the relationship's cancelled column go.
bool UpgradeTo230::upgradeCatalogRows()
{
    // The old tableType is copied to tableCode before it is overwritten, and the general kind 3 is
    // set before the exception for 13. An old type 0 ends as code 0, kind 1; 13 as code 13, kind
    // 2; 5 as code 5, kind 3.
    const QString tables = QStringLiteral("KS_sysTables");
    // allowActivity is derived from activityColumnID, so that column is dropped only afterwards.
    // Hiding kind 3 catalogs from the desktop likewise relies on the kinds set above it.
    return m_step.addColumn(tables, QStringLiteral("tableCode"), integer)
           && m_step.execute(QStringLiteral("UPDATE KS_sysTables SET tableCode=tableType"))
           && m_step.execute(QStringLiteral("UPDATE KS_sysTables SET tableType=3 WHERE tableCode>0"))
           && m_step.execute(QStringLiteral("UPDATE KS_sysTables SET tableType=2 WHERE tableCode=13"))
           && m_step.execute(QStringLiteral("UPDATE KS_sysTables SET tableType=1 WHERE tableCode=0"))
           && m_step.addColumn(tables, QStringLiteral("allowActivity"), checkBox)
           && m_step.execute(QStringLiteral("UPDATE KS_sysTables SET allowActivity=1 WHERE activityColumnID>0"))
           && insertOldFieldRow(4, catalogTables, QStringLiteral("tableCode"), QStringLiteral("tableCode"), integer,
                                QString(), 1500)
           && insertOldFieldRow(4, catalogTables, QStringLiteral("allowActivity"), QStringLiteral("allowActivity"),
                                checkBox, QString(), 1500)
           && m_step.dropColumn(tables, QStringLiteral("activityColumnID"))
           && m_step.dropColumn(tables, QStringLiteral("ownerColumnID"))
           && m_step.execute(QStringLiteral("DELETE FROM KS_sysColumns WHERE colDBname='activityColumnID' AND parentTableID=")
                             + number(catalogTables))
           && m_step.execute(QStringLiteral("DELETE FROM KS_sysColumns WHERE colDBname='ownerColumnID' AND parentTableID=")
                             + number(catalogTables))
           && m_step.execute(QStringLiteral("UPDATE KS_sysTables SET displayOnDesktop=0 WHERE tableType=3"))
           && m_step.dropColumn(QStringLiteral("KS_sysNtoN"), QStringLiteral("CANCELEDXcolumnID"))
           && m_step.execute(QStringLiteral("DELETE FROM KS_sysColumns WHERE colDBname='CANCELEDXcolumnID' AND parentTableID=")
                             + number(catalogNtoN));
}

// Each group's rights string is built from its flags before the flag columns are dropped.
bool UpgradeTo230::upgradeGroups()
{
    const QString groups = QStringLiteral("KS_sysUserGroups");
    if (!m_step.addColumn(groups, QStringLiteral("authSettings"), smallText))
        return false;
    // Field 0 is the identifier, field 1 the name, and flag f of oldGroupFlags() is field 2 + f.
    const SqlResult rows = m_step.select(QStringLiteral("SELECT ID,groupName,") + oldGroupFlags().join(QLatin1Char(','))
                                         + QStringLiteral(" FROM KS_sysUserGroups ORDER BY ID"));
    for (int row = 0; m_step.ok() && row < rows.rowCount(); ++row) {
        QList<qint64> flags;
        for (int f = 0; f < oldGroupFlags().size(); ++f) {
            qint64 flag = 0;
            UpgradeStepRunner::wholeNumber(rows.value(2 + f, row), &flag);  // a null flag is 0
            flags << flag;
        }
        qint64 groupID = 0;
        if (!UpgradeStepRunner::wholeNumber(rows.value(0, row), &groupID))
            return m_step.fail(statusUnexpected, __LINE__, QStringLiteral("A user group has no identifier"));
        m_step.execute(QStringLiteral("UPDATE KS_sysUserGroups SET authSettings=")
                       + m_step.literal(groupRights(rows.value(1, row).toString(), flags))
                       + QStringLiteral(" WHERE ID=") + number(groupID));
    }
    // No result is checked in these two loops: after a failure the runner does nothing more, and
    // the final insert then reports false for the whole method.
    for (const QString &flag : oldGroupFlags())
        m_step.dropColumn(groups, flag);
    // The catalog is tested with the name so that a field of another table with the same column
    // name keeps its row.
    for (const QString &flag : oldGroupFlags())
        m_step.execute(QStringLiteral("DELETE FROM KS_sysColumns WHERE colDBname=") + m_step.literal(flag)
                       + QStringLiteral(" AND parentTableID=") + number(catalogUserGroups));
    return insertOldFieldRow(4, catalogUserGroups, QStringLiteral("authSettings"), QStringLiteral("authSettings"),
                             smallText, QString(), 1500);
}
