/*
 * Rewrites the system tables of a database in place, each statement going through the one
 * UpgradeStepRunner that run() shares with its two helpers. New option columns come first, then
 * writeCatalogOptions() folds the old flag columns into tblOptionSet, and only after that are
 * those columns and their field rows removed. createReminderTable() builds its table from the list
 * reminderColumns. Single calls are mostly left unchecked, because run() asks the runner through
 * ok() at the end whether a change failed.
 */
#include "templates/UpgradeTo300.h"

#include "common/StatusCode.h"
#include "templates/UpgradeStepRunner.h"

namespace {

// One entry feeds both addColumn() and insertFieldRow(), so the stored column and the field row
// describing it agree on name and data type.
struct ReminderColumn {
    const char *name;
    int dataType;
    const char *title;
    int kind;
};

// KS_sysAlarms with its key first; the fields of kind 3 get their (hidden) placements.
const ReminderColumn reminderColumns[] = {
    {"ID", 10, "ID", 4},
    {"sysCreatedBy", 35, "Created By", 3},
    {"sysCreatedOn", 22, "Created On", 3},
    {"sysModifiedBy", 35, "Modified By", 3},
    {"sysModifiedOn", 22, "Modified On", 3},
    {"alrType", 10, "Reminder Type", 4},
    {"alrStatus", 10, "Status", 3},
    {"alrEventTime", 22, "Event Time", 3},
    {"alrFireTime", 22, "Remind On", 3},
    {"alrRemindAt", 10, "Remind At", 4},
    {"alrBeforeVal", 10, "Before Value", 4},
    {"alrBeforeUnit", 10, "Before Unit", 4},
    {"alrColumnID", 10, "Source", 3},
    {"alrRecordID", 10, "Record ID", 4},
    {"alrUserID", 10, "User ID", 4},
    {"alrRecurPeriod", 10, "Recur Period", 3},
    {"alrRecurDays", 1, "Recur Days", 4},
    {"alrDescription", 1, "Description", 3},
};

// Any non-zero number counts as set, so -1 and 1 both give "1". The result is one character in
// either case, which keeps the later positions of the option string in place.
QString flagText(const QVariant &value)
{
    qint64 flag = 0;
    UpgradeStepRunner::wholeNumber(value, &flag);  // a null flag is 0
    return flag != 0 ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

UpgradeTo300::UpgradeTo300(UpgradeStepRunner &step)
    : m_step(step)
{
}

bool UpgradeTo300::run()
{
    const QString tables = QStringLiteral("KS_sysTables");
    // tblOptionSet must exist before writeCatalogOptions() fills it, and the early return keeps
    // the old flag columns from being dropped when their values were not copied.
    if (!m_step.addColumn(tables, QStringLiteral("searchCompType"), 10)
        || !m_step.addColumn(tables, QStringLiteral("tblOptionSet"), 1) || !writeCatalogOptions())
        return false;
    // KS_sysTables has a catalog row for itself; its ID is the parent of the two new field rows
    // and limits the deletion of the old ones below.
    const int tablesID = m_step.readTableID(
        QStringLiteral("SELECT ID FROM KS_sysTables WHERE tableDBName='KS_sysTables' AND tableCode=1"));
    m_step.insertFieldRow(QStringLiteral("searchCompType"), QStringLiteral("searchCompType"), tablesID, 10, 4);
    m_step.insertFieldRow(QStringLiteral("tblOptionSet"), QStringLiteral("tblOptionSet"), tablesID, 1, 4);
    for (const char *flag : {"displayOnDesktop", "allowActivity", "allowProtection"})
        m_step.dropColumn(tables, QString::fromLatin1(flag));
    // The parent ID restricts the deletion to fields of KS_sysTables; a field of the same name in
    // another catalog keeps its row.
    for (const char *flag : {"displayOnDesktop", "allowActivity", "allowProtection"})
        m_step.execute(QStringLiteral("DELETE FROM KS_sysColumns WHERE colDBname=") + m_step.literal(QString::fromLatin1(flag))
                       + QStringLiteral(" AND parentTableID=") + QString::number(tablesID));

    m_step.addColumn(QStringLiteral("KS_sysDesignObjects"), QStringLiteral("desOptionSet"), 1);
    const int designID = m_step.readTableID(
        QStringLiteral("SELECT ID FROM KS_sysTables WHERE tableDBName='KS_sysDesignObjects' AND tableCode=16"));
    m_step.insertFieldRow(QStringLiteral("desOptionSet"), QStringLiteral("desOptionSet"), designID, 1, 4);

    m_step.addColumn(QStringLiteral("KS_sysViews"), QStringLiteral("viewOrder"), 10);
    const int viewsID =
        m_step.readTableID(QStringLiteral("SELECT ID FROM KS_sysTables WHERE tableDBName='KS_sysViews' AND tableCode=7"));
    m_step.insertFieldRow(QStringLiteral("viewOrder"), QStringLiteral("viewOrder"), viewsID, 10, 4, QStringLiteral("0"));

    if (!createReminderTable())
        return false;

    // The catalog option string now switches the search box and the view selector.
    m_step.execute(QStringLiteral("DELETE FROM KS_sysDesignObjects WHERE desObjectType=31"));
    m_step.execute(QStringLiteral("DELETE FROM KS_sysDesignObjects WHERE desObjectType=32"));

    m_step.execute(QStringLiteral("UPDATE KS_sysTables SET tableLocalName='Instant Message', tableLocalNamePL='Message Box' "
                                  "WHERE tableDBName='KS_sysMessages' AND tableType=2"));
    m_step.execute(QStringLiteral("UPDATE KS_sysTables SET tableLocalName='System Task', tableLocalNamePL='System Tasks' "
                                  "WHERE tableDBName='KS_sysTasks' AND tableType=2"));
    m_step.execute(QStringLiteral("UPDATE KS_sysTables SET tableLocalName='System File', tableLocalNamePL='System Files' "
                                  "WHERE tableDBName='KS_sysFiles' AND tableType=2"));
    // This title change and the next two select by column name and kind alone, without a parent
    // table.
    m_step.execute(QStringLiteral("UPDATE KS_sysColumns SET colLocalName='Box' WHERE colDBname='msgBox' AND columnType=3"));
    m_step.execute(QStringLiteral("UPDATE KS_sysColumns SET colLocalName='Life Time' WHERE colDBname='msgExpireTime' "
                                  "AND columnType=3"));
    m_step.execute(QStringLiteral("UPDATE KS_sysColumns SET colLocalName='Message Type' WHERE colDBname='msgType' "
                                  "AND columnType=3"));

    // Screen pixels become twips; the column width of record lists is not a design size.
    m_step.execute(QStringLiteral("UPDATE KS_sysDesignObjects SET itemPosX=itemPosX*15, itemPosY=itemPosY*15, "
                                  "totWidth=totWidth*15, totHeight=totHeight*15, controlWidth=controlWidth*15"));
    // All three values must match, so a row with ID 118 that belongs to another view or column
    // stays.
    m_step.execute(QStringLiteral("DELETE FROM KS_sysFilterItems WHERE ID=118 AND viewID=405 AND columnID1=635"));
    return m_step.ok();
}

// Desktop, activity and protection as "1" or "0", then the search box and the view selector on.
bool UpgradeTo300::writeCatalogOptions()
{
    // There is no filter on the table type, so system tables get an option string as well. The
    // column order fixes the indexes 0 to 3 used below.
    const SqlResult rows = m_step.select(
        QStringLiteral("SELECT ID,displayOnDesktop,allowActivity,allowProtection FROM KS_sysTables ORDER BY ID"));
    for (int row = 0; m_step.ok() && row < rows.rowCount(); ++row) {
        qint64 id = 0;
        // The UPDATE finds its row by this ID, so a row without one fails the step rather than
        // being passed over.
        if (!UpgradeStepRunner::wholeNumber(rows.value(0, row), &id))
            return m_step.fail(statusUnexpected, __LINE__, QStringLiteral("A catalog row has no identifier"));
        // Desktop on, activity off and protection on give "101", and with the fixed tail
        // "1011100000": ten characters, the fourth and fifth being the search box and the view
        // selector.
        const QString options = flagText(rows.value(1, row)) + flagText(rows.value(2, row)) + flagText(rows.value(3, row))
                                + QStringLiteral("1100000");
        m_step.execute(QStringLiteral("UPDATE KS_sysTables SET tblOptionSet=") + m_step.literal(options)
                       + QStringLiteral(" WHERE ID=") + QString::number(id));
    }
    return m_step.ok();
}

bool UpgradeTo300::createReminderTable()
{
    const QString table = QStringLiteral("KS_sysAlarms");
    m_step.createTable(table);
    // The key is made with the table, so ID is skipped here; the second loop includes it because
    // the key has a field row too.
    for (const ReminderColumn &c : reminderColumns) {
        if (QLatin1String(c.name) != QLatin1String("ID"))
            m_step.addColumn(table, QString::fromLatin1(c.name), c.dataType);
    }
    const int tableID = m_step.insertCatalogRow(QStringLiteral("System Reminder"), QStringLiteral("System Reminders"),
                                                table, 2, 17, false);
    for (const ReminderColumn &c : reminderColumns)
        m_step.insertFieldRow(QString::fromLatin1(c.title), QString::fromLatin1(c.name), tableID, c.dataType, c.kind);
    return m_step.ok();
}
