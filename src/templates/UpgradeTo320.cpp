#include "templates/UpgradeTo320.h"

#include "common/MainWindowObject.h"
#include "common/StatusCode.h"
#include "data/model/dbDatabase.h"
#include "data/query/SqlDialect.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "templates/UpgradeStepRunner.h"

namespace {

constexpr int computedField = 16;

QString catalogRowQuery(const char *table, int tableCode)
{
    return QStringLiteral("SELECT ID FROM KS_sysTables WHERE tableDBName='%1' AND tableCode=%2")
        .arg(QLatin1String(table))
        .arg(tableCode);
}

} // namespace

UpgradeTo320::UpgradeTo320(UpgradeStepRunner &step)
    : m_step(step)
{
}

bool UpgradeTo320::run()
{
    if (!addSystemColumns() || !readComputedFields())
        return false;
    // The model is read inside the open transaction, so it holds the new columns.
    currentDatabase().ReloadDatabaseObjects();
    if (!systemTableByCode(1) || !systemTableByCode(2))
        return m_step.fail(statusUnexpected, __LINE__, QStringLiteral("The database model could not be loaded"));
    return storeComputedFields() && removeOrphanedReportItems();
}

bool UpgradeTo320::addSystemColumns()
{
    m_step.addColumn(QStringLiteral("KS_sysTables"), QStringLiteral("listOrder"), 10);
    const int tablesID = m_step.readTableID(catalogRowQuery("KS_sysTables", 1));
    m_step.insertFieldRow(QStringLiteral("listOrder"), QStringLiteral("listOrder"), tablesID, 10, 4);
    if (!numberCatalogs())
        return false;

    m_step.addColumn(QStringLiteral("KS_sysDataMenus"), QStringLiteral("menuOptionSet"), 1);
    const int menusID = m_step.readTableID(catalogRowQuery("KS_sysDataMenus", 11));
    m_step.insertFieldRow(QStringLiteral("menuOptionSet"), QStringLiteral("menuOptionSet"), menusID, 1, 4);

    m_step.addColumn(QStringLiteral("KS_sysReportDesigns"), QStringLiteral("repPaperWidth"), 10);
    m_step.addColumn(QStringLiteral("KS_sysReportDesigns"), QStringLiteral("repPaperHeight"), 10);
    const int reportsID = m_step.readTableID(catalogRowQuery("KS_sysReportDesigns", 18));
    m_step.insertFieldRow(QStringLiteral("repPaperWidth"), QStringLiteral("repPaperWidth"), reportsID, 10, 4);
    m_step.insertFieldRow(QStringLiteral("repPaperHeight"), QStringLiteral("repPaperHeight"), reportsID, 10, 4);

    // A formula may be longer than a small text.
    m_step.changeColumnType(QStringLiteral("KS_sysDesignObjects"), QStringLiteral("mathFormula"), 2);

    m_step.addColumn(QStringLiteral("KS_sysOptionLists"), QStringLiteral("optionNumValue"), 11);
    const int optionsID = m_step.readTableID(catalogRowQuery("KS_sysOptionLists", 5));
    m_step.insertFieldRow(QStringLiteral("optionNumValue"), QStringLiteral("optionNumValue"), optionsID, 11, 4);
    return m_step.ok();
}

// User catalogs and system catalogs with records of their own are numbered 1, 2, 3 ... by
// their plural names as the catalog list sorts text; system tables keep 0.
bool UpgradeTo320::numberCatalogs()
{
    const SqlResult catalogs = m_step.select(QStringLiteral("SELECT ID FROM KS_sysTables WHERE tableType<3 ORDER BY ")
                                             + m_step.dialect().orderKey(QStringLiteral("tableLocalNamePL"), true, 1)
                                             + QStringLiteral(", ID"));
    for (int row = 0; m_step.ok() && row < catalogs.rowCount(); ++row) {
        qint64 id = 0;
        if (!UpgradeStepRunner::wholeNumber(catalogs.value(0, row), &id))
            return m_step.fail(statusUnexpected, __LINE__, QStringLiteral("A catalog row has no identifier"));
        m_step.execute(QStringLiteral("UPDATE KS_sysTables SET listOrder=%1 WHERE ID=%2").arg(row + 1).arg(id));
    }
    return m_step.ok();
}

// Each computed field gets a column of its catalog's table in the storage type of its result,
// then every user catalog is recalculated, each in the progress window; a cancel keeps the
// values reached and the step goes on.
bool UpgradeTo320::readComputedFields()
{
    m_computedFields = m_step.select(
        QStringLiteral("SELECT KS_sysColumns.ID,KS_sysTables.tableDBName,KS_sysColumns.colDBname FROM KS_sysColumns "
                       "LEFT JOIN KS_sysTables ON KS_sysColumns.parentTableID=KS_sysTables.ID "
                       "WHERE KS_sysColumns.dataType=%1 ORDER BY KS_sysColumns.ID")
            .arg(computedField));
    for (int row = 0; m_step.ok() && row < m_computedFields.rowCount(); ++row) {
        if (!m_step.requirePlainName(m_computedFields.value(1, row).toString(), __LINE__)
            || !m_step.requirePlainName(m_computedFields.value(2, row).toString(), __LINE__))
            return false;
    }
    return m_step.ok();
}

bool UpgradeTo320::storeComputedFields()
{
    for (int row = 0; m_step.ok() && row < m_computedFields.rowCount(); ++row) {
        const QString id = m_computedFields.value(0, row).toString();
        const QString table = m_computedFields.value(1, row).toString();
        const dbColumn *field = allColumnsByID().value(id);
        if (!field || !field->parentTable)
            return m_step.fail(statusUnexpected, __LINE__,
                               QStringLiteral("The computed field %1 of %2 was not loaded").arg(id, table));
        m_step.addColumn(table, m_computedFields.value(2, row).toString(), field->dbDataType());
    }
    // Each catalog's recalculation shows its progress window over the main window.
    const QList<dbTable *> catalogs = allTablesByID().items();
    for (dbTable *catalog : catalogs) {
        if (m_step.ok() && catalog->tableType == 1)
            catalog->RecalculateComputedFieldsForAllRecords(mainWindowObject(), nullptr, 0);
    }
    return m_step.ok();
}

// Report field items whose field is not loaded (deleted, or none at all) are removed.
bool UpgradeTo320::removeOrphanedReportItems()
{
    const SqlResult items = m_step.select(QStringLiteral("SELECT ID,desObjectID FROM KS_sysDesignObjects "
                                                         "WHERE desObjectType=86 OR desObjectType=89 ORDER BY ID"));
    for (int row = 0; m_step.ok() && row < items.rowCount(); ++row) {
        if (!currentDatabase().CheckColumnExistsByID(items.value(1, row)))
            m_step.execute(QStringLiteral("DELETE FROM KS_sysDesignObjects WHERE ID=") + items.value(0, row).toString());
    }
    return m_step.ok();
}
