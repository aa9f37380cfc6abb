/*
 * Changes the storage type of existing decimal and date-time columns, then adds two report tables
 * and extends the design objects. run() goes through these stages in order and stops early if the
 * conversion or a report table fails. Both tables come from the same createReportTable(), driven
 * by a column list and its length. All work passes through the shared UpgradeStepRunner, whose
 * ok() gives each method its result.
 */
#include "templates/UpgradeTo310.h"

#include "common/LocaleValues.h"
#include "common/StatusCode.h"
#include "templates/UpgradeStepRunner.h"

#include <iterator>

namespace {

using NewColumn = UpgradeTo310::NewColumn;

// ID has to stay the first entry, because createReportTable() starts adding columns at index 1.
const NewColumn reportDesignColumns[] = {
    {"ID", 10},           {"sysCreatedBy", 35},      {"sysCreatedOn", 22},     {"sysModifiedBy", 35},
    {"sysModifiedOn", 22}, {"reportName", 1},        {"repType", 10},          {"repTableID", 10},
    {"repAccess", 10},    {"repUserID", 10},         {"repDeviceName", 1},     {"repPaperCode", 10},
    {"repMarginLeft", 10}, {"repMarginRight", 10},   {"repMarginTop", 10},     {"repMarginBottom", 10},
    {"repLabelWidth", 10}, {"repLabelHeight", 10},   {"repLabelSpacingX", 10}, {"repLabelSpacingY", 10},
    {"repLabelRows", 10}, {"repLabelCols", 10},      {"repOptionSet", 1},
};

const NewColumn reportSectionColumns[] = {
    {"ID", 10},          {"sysCreatedBy", 35},  {"sysCreatedOn", 22},  {"sysModifiedBy", 35}, {"sysModifiedOn", 22},
    {"secType", 10},     {"secReportID", 10},   {"secMenuID", 10},     {"secViewID", 10},     {"secHeight", 10},
    {"secOptionSet", 1}, {"secGridFields", 1},  {"secGridWidths", 1},
};

// The titles of the key and the stamps; every other field is titled by its column name.
QString fieldTitle(const QString &column)
{
    if (column == QLatin1String("sysCreatedBy"))
        return QStringLiteral("Created By");
    if (column == QLatin1String("sysCreatedOn"))
        return QStringLiteral("Created On");
    if (column == QLatin1String("sysModifiedBy"))
        return QStringLiteral("Modified By");
    if (column == QLatin1String("sysModifiedOn"))
        return QStringLiteral("Modified On");
    // The key ends up here as well: its column name "ID" already serves as its title.
    return column;
}

} // namespace

UpgradeTo310::UpgradeTo310(UpgradeStepRunner &step)
    : m_step(step)
{
}

bool UpgradeTo310::run()
{
    // Converting first limits the query to fields that existed before this step. Run later, it
    // would also pick up the date-time stamps of the two report tables, which addColumn() has just
    // created with that data type.
    if (!convertNumberColumns()
        || !createReportTable(QStringLiteral("KS_sysReportDesigns"), 18, reportDesignColumns,
                              int(std::size(reportDesignColumns)))
        || !createReportTable(QStringLiteral("KS_sysReportSections"), 19, reportSectionColumns,
                              int(std::size(reportSectionColumns))))
        return false;
    m_step.addColumn(QStringLiteral("KS_sysDesignObjects"), QStringLiteral("desPrintSectionID"), 10);
    const int designID = m_step.readTableID(
        QStringLiteral("SELECT ID FROM KS_sysTables WHERE tableDBName='KS_sysDesignObjects' AND tableCode=16"));
    m_step.insertFieldRow(QStringLiteral("desPrintSectionID"), QStringLiteral("desPrintSectionID"), designID, 10, 4);
    // The character set becomes the sixth part of every text style (font;size;bold;italic;colour).
    m_step.execute(QStringLiteral("UPDATE KS_sysDesignObjects SET textStyle=textStyle || ")
                   + m_step.literal(QLatin1Char(';') + QString::number(localeValues().interfaceCharset))
                   + QStringLiteral(" WHERE textStyle<>''"));
    return m_step.ok();
}

// Each field of a decimal or date-time data type, in user catalogs and system tables alike,
// gets the column type a new database gives its data type.
bool UpgradeTo310::convertNumberColumns()
{
    // The LEFT JOIN keeps a field row whose parent catalog does not exist, with a null table name,
    // so that the loop can report it; an inner join would leave it out silently.
    const SqlResult columns = m_step.select(
        QStringLiteral("SELECT KS_sysTables.tableDBName,KS_sysColumns.colDBname,KS_sysColumns.dataType FROM KS_sysColumns "
                       "LEFT JOIN KS_sysTables ON KS_sysColumns.parentTableID=KS_sysTables.ID "
                       "WHERE KS_sysColumns.dataType=11 OR KS_sysColumns.dataType=22 ORDER BY KS_sysColumns.ID"));
    for (int row = 0; m_step.ok() && row < columns.rowCount(); ++row) {
        const QVariant table = columns.value(0, row);
        const QString column = columns.value(1, row).toString();
        // Without a table name there is no column to convert, so the step fails and names the
        // field.
        if (!table.isValid() || table.isNull())
            return m_step.fail(statusUnexpected, __LINE__,
                               QStringLiteral("The field %1 belongs to no catalog").arg(column));
        m_step.changeColumnType(table.toString(), column, columns.value(2, row).toInt());
    }
    return m_step.ok();
}

bool UpgradeTo310::createReportTable(const QString &table, int tableCode, const NewColumn *columns, int count)
{
    m_step.createTable(table);
    // Index 0 is the key, which is made with the table.
    for (int i = 1; i < count; ++i)
        m_step.addColumn(table, QString::fromLatin1(columns[i].name), columns[i].dataType);
    const QString title = table.mid(3);  // "sysReportDesigns" for KS_sysReportDesigns
    // One title serves as both singular and plural name. Type 3 marks a system table, which the
    // catalog numbering of the step to 3.2.0 leaves out, as it takes only types below 3.
    const int tableID = m_step.insertCatalogRow(title, title, table, 3, tableCode, false);
    // This loop starts at 0, since the key needs a field row too. The catalog row has to come
    // first because its ID is the parent of these rows.
    for (int i = 0; i < count; ++i) {
        const QString column = QString::fromLatin1(columns[i].name);
        m_step.insertFieldRow(fieldTitle(column), column, tableID, columns[i].dataType, 4);
    }
    return m_step.ok();
}
