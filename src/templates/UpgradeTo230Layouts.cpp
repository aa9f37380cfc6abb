/*
 * Moves the form layout of fields out of KS_sysColumns into rows of a new table,
 * KS_sysDesignObjects, and creates the system tables for tasks and files on the way. Column arrays
 * drive the creation: the same entry yields the real column and its field row. The layout is then
 * copied, corrected by a few updates, and only then are the old columns dropped. The inserts use
 * tableCode and allowActivity, which UpgradeTo230 adds to KS_sysTables, so its run() must come
 * first. Failures are kept by the shared UpgradeStepRunner.
 */
#include "templates/UpgradeTo230Layouts.h"

#include "common/StatusCode.h"
#include "templates/UpgradeStepRunner.h"

#include <iterator>

namespace {

using NewColumn = UpgradeTo230Layouts::NewColumn;

// The 0 is only a mark inside these arrays: createSystemTable() adds no column for it and stores
// data type 10 in the field row.
constexpr int keyColumn = 0;    // the data type slot of ID: made with the table
// These kinds are stored as columnType. writePlacements() selects kinds below 4, so a shown field
// is among its rows and an internal one is not.
constexpr int shown = 3;
constexpr int internal = 4;

// An entry gives column name, data type, title, kind and default width. The order of entries is
// the order in which columns are added and field rows inserted. Names and titles are read as
// Latin-1.
const NewColumn taskColumns[] = {
    {"ID", keyColumn, "ID", shown, 600},
    {"sysCreatedBy", 35, "Created By", shown, 2000},
    {"sysCreatedOn", 22, "Created On", shown, 2000},
    {"sysModifiedBy", 35, "Modified By", shown, 2000},
    {"sysModifiedOn", 22, "Modified On", shown, 2000},
    {"taskType", 10, "Task Type", shown, 2000},
    {"taskMachineID", 1, "Machine ID", shown, 2000},
    {"taskObjectID", 10, "Object ID", shown, 2000},
    {"taskStatus", 10, "Status", shown, 2000},
};

// Six of these twenty fields are internal, so writePlacements() selects the other fourteen.
const NewColumn fileColumns[] = {
    {"ID", keyColumn, "ID", shown, 600},
    {"sysCreatedBy", 35, "Created By", shown, 2000},
    {"sysCreatedOn", 22, "Created On", shown, 2000},
    {"sysModifiedBy", 35, "Modified By", shown, 2000},
    {"sysModifiedOn", 22, "Modified On", shown, 2000},
    {"fOrigMachineID", 1, "Machine ID", shown, 2000},
    {"fOrigLocation", 1, "Original Location", shown, 2000},
    {"fOrigFileName", 1, "File Name", shown, 2000},
    {"fOrigFileSize", 10, "File Size", shown, 1200},
    {"fDataSubFolder", 1, "DB SubFolder", internal, 2000},
    {"fDataFileName", 1, "DB File Name", internal, 2000},
    {"fStoreMode", 10, "Storage Method", shown, 1700},
    {"fUploadStatus", 10, "Upload Status", shown, 1800},
    {"fIsShared", 25, "Shared", internal, 1500},
    {"fIsCompressed", 25, "Compressed", shown, 1700},
    {"fIsEncrypted", 25, "Encrypted", shown, 1700},
    {"fHash", 1, "Hash", internal, 2000},
    {"fDescription", 1, "Description", shown, 2000},
    {"fBinPreview", 61, "fBinPreview", internal, 2000},
    {"fBinOriginal", 61, "fBinOriginal", internal, 2000},
};

// With all fields internal, this table gets no placements describing itself. writePlacements() and
// writeToolBoxEntries() name these columns in their inserts, so a renamed column has to be changed
// there too.
const NewColumn designObjectColumns[] = {
    {"ID", keyColumn, "ID", internal, 600},
    {"sysCreatedBy", 35, "Created By", internal, 2000},
    {"sysCreatedOn", 22, "Created On", internal, 2000},
    {"sysModifiedBy", 35, "Modified By", internal, 2000},
    {"sysModifiedOn", 22, "Modified On", internal, 2000},
    {"desObjectType", 10, "desObjectType", internal, 1500},
    {"desObjectID", 10, "desObjectID", internal, 1500},
    {"desTableID", 10, "desTableID", internal, 1500},
    {"displayLocation", 10, "displayLocation", internal, 1500},
    {"isVisible", 25, "isVisible", internal, 1500},
    {"formTabName", 1, "formTabName", internal, 1500},
    {"formTabOrder", 10, "formTabOrder", internal, 1500},
    {"itemPosX", 10, "itemPosX", internal, 1500},
    {"itemPosY", 10, "itemPosY", internal, 1500},
    {"totWidth", 10, "totWidth", internal, 1500},
    {"totHeight", 10, "totHeight", internal, 1500},
    {"controlWidth", 10, "controlWidth", internal, 1500},
    {"borderWidth", 10, "borderWidth", internal, 1500},
    {"defaultColWidth", 10, "defaultColWidth", internal, 1500},
    {"foreColor", 10, "foreColor", internal, 1500},
    {"backColor", 10, "backColor", internal, 1500},
    {"displayFormat", 1, "displayFormat", internal, 1500},
    {"mathFormula", 1, "mathFormula", internal, 1500},
    {"textStyle", 1, "textStyle", internal, 1500},
    {"labelText", 1, "labelText", internal, 1500},
};

// The layout columns of a 2.2.0 field row, in the order they are dropped.
const char *const layoutColumns[] = {"displayLocation", "formTabName", "formTabOrder", "formPosX", "formPosY",
                                     "controlWidth", "controlHeight", "headerWidth", "defaultColumnWidth"};

QString number(qint64 n)
{
    return QString::number(n);
}

// Reduces an old displayLocation to the isVisible value of a placement: 7 gives 1, 0 stays 0 and
// -2 gives -1.
int sign(qint64 n)
{
    return n > 0 ? 1 : (n < 0 ? -1 : 0);
}

} // namespace

// The runner is held by reference and must outlive this object.
UpgradeTo230Layouts::UpgradeTo230Layouts(UpgradeStepRunner &step)
    : m_step(step)
{
}

// KS_sysDesignObjects has to exist before the placements are written, and dropLayoutColumns() must
// follow both the table creation, whose field rows still use defaultColumnWidth, and
// writePlacements(), which reads the old layout. The update of negative control widths cleans up
// differences computed by writePlacements(). The last three deletes test a second value besides
// the ID, so a row that has the same ID but other contents stays.
bool UpgradeTo230Layouts::run()
{
    // The two numbers after the names are tableType and tableCode. Tasks and files have type 2 and
    // so get tool box entries from writeToolBoxEntries(); the design objects have type 3 and do
    // not.
    return createSystemTable(QStringLiteral("KS_sysTasks"), QStringLiteral("System Task"), QStringLiteral("System Tasks"),
                             2, 15, false, taskColumns, int(std::size(taskColumns)))
           && createSystemTable(QStringLiteral("KS_sysFiles"), QStringLiteral("System File"),
                                QStringLiteral("System Files"), 2, 14, true, fileColumns, int(std::size(fileColumns)))
           && createSystemTable(QStringLiteral("KS_sysDesignObjects"), QStringLiteral("sysDesignObjects"),
                                QStringLiteral("sysDesignObjects"), 3, 16, false, designObjectColumns,
                                int(std::size(designObjectColumns)))
           && writePlacements() && writeToolBoxEntries()
           && m_step.execute(QStringLiteral("UPDATE KS_sysDesignObjects SET totHeight=27 WHERE totHeight=30"))
           && m_step.execute(QStringLiteral("UPDATE KS_sysDesignObjects SET controlWidth=0 WHERE controlWidth<0"))
           && dropLayoutColumns()
           // Views of type 1 are gone from 2.3.0 on; three rows of the old template data go too.
           && m_step.execute(QStringLiteral("DELETE FROM KS_sysViews WHERE viewType=1"))
           && m_step.execute(QStringLiteral("DELETE FROM KS_sysViews WHERE ID=13 AND vwColumnID=641"))
           && m_step.execute(QStringLiteral("DELETE FROM KS_sysViews WHERE ID=469 AND vwColumnID=709"))
           && m_step.execute(QStringLiteral("DELETE FROM KS_sysFilterItems WHERE ID=118 AND viewID=405 AND columnID1=635"));
}

// Builds the real table first, then its catalog row, then the field rows, which need the catalog
// row's identifier as their parent. The count must be the length of the array behind the pointer.
bool UpgradeTo230Layouts::createSystemTable(const QString &table, const QString &localName, const QString &localNamePL,
                                            int tableType, int tableCode, bool onDesktop, const NewColumn *columns,
                                            int count)
{
    if (!m_step.createTable(table))
        return false;
    // ID is skipped because createTable() already made it, yet it stays in the array so that it
    // gets a field row below.
    for (int i = 0; i < count; ++i) {
        if (columns[i].dataType != keyColumn
            && !m_step.addColumn(table, QString::fromLatin1(columns[i].name), columns[i].dataType))
            return false;
    }
    // The four fixed zeros are primaryColumnID, searchColumnID, allowActivity and allowProtection;
    // the desktop flag follows them.
    const int tableID = m_step.insertReturningID(
        QStringLiteral("INSERT INTO KS_sysTables (sysCreatedBy,sysCreatedOn,tableLocalName,tableLocalNamePL,tableDBName,"
                       "tableType,tableCode,primaryColumnID,searchColumnID,allowActivity,allowProtection,"
                       "displayOnDesktop) VALUES (0,")
        + UpgradeStepRunner::now() + QLatin1Char(',') + m_step.literal(localName) + QLatin1Char(',')
        + m_step.literal(localNamePL) + QLatin1Char(',') + m_step.literal(table) + QLatin1Char(',') + number(tableType)
        + QLatin1Char(',') + number(tableCode) + QStringLiteral(",0,0,0,0,") + (onDesktop ? QLatin1Char('1') : QLatin1Char('0'))
        + QLatin1Char(')'));
    // An identifier of 0 means the catalog row failed, and no field rows are tried. Failures
    // inside the loop show up in the ok() returned at the end.
    for (int i = 0; tableID > 0 && i < count; ++i) {
        const NewColumn &c = columns[i];
        m_step.insertReturningID(
            QStringLiteral("INSERT INTO KS_sysColumns (sysCreatedBy,sysCreatedOn,columnType,parentTableID,colLocalName,"
                           "colDBname,dataType,defaultColumnWidth) VALUES (0,")
            + UpgradeStepRunner::now() + QLatin1Char(',') + number(c.kind) + QLatin1Char(',') + number(tableID)
            + QLatin1Char(',') + m_step.literal(QString::fromLatin1(c.title)) + QLatin1Char(',')
            + m_step.literal(QString::fromLatin1(c.name)) + QLatin1Char(',')
            + number(c.dataType == keyColumn ? 10 : c.dataType) + QLatin1Char(',') + number(c.width) + QLatin1Char(')'));
    }
    return m_step.ok();
}

// One field placement per field of kinds 0 to 3, read in identifier order so that the new
// identifiers follow the fields'.
bool UpgradeTo230Layouts::writePlacements()
{
    // The field rows that createSystemTable() has just written are part of this result, since they
    // are in KS_sysColumns by now.
    const SqlResult fields = m_step.select(
        QStringLiteral("SELECT ID,parentTableID,dataType,displayLocation,formTabOrder,formPosX,formPosY,controlWidth,"
                       "controlHeight,headerWidth,defaultColumnWidth,formTabName FROM KS_sysColumns "
                       "WHERE columnType<4 ORDER BY ID"));
    // The first eleven selected columns are numbers and fill v[0] to v[10] in select order;
    // formTabName, a text, is column 11 and is read separately. A change to the select list must
    // be carried over to this count, the unpacking below and that index.
    constexpr int numbers = 11;
    for (int row = 0; m_step.ok() && row < fields.rowCount(); ++row) {
        qint64 v[numbers];
        for (int c = 0; c < numbers; ++c) {
            // A null or unreadable number fails the step instead of being stored as 0, because the
            // old columns are dropped later and the value could not be recovered from them.
            if (!UpgradeStepRunner::wholeNumber(fields.value(c, row), &v[c]))
                return m_step.fail(statusUnexpected, __LINE__,
                                   QStringLiteral("The layout of field %1 is not a number: %2")
                                       .arg(fields.value(0, row).toString(), fields.columnNames.value(c)));
        }
        const qint64 id = v[0], catalog = v[1], dataType = v[2], location = v[3], tabOrder = v[4], posX = v[5],
                     posY = v[6], width = v[7], height = v[8], headerWidth = v[9], columnWidth = v[10];
        // The record-status field has a placement of its own location, off the record form.
        const int displayLocation = dataType == 50 ? 3 : 1;
        // The 2 is the object type used here for fields; tool box entries use 31 and 32. The old
        // control width becomes the total width, and the new control width is what remains after
        // the header: 300 with a header of 100 gives 200. A width of 80 with the same header gives
        // -20, which run() later raises to 0.
        m_step.execute(QStringLiteral("INSERT INTO KS_sysDesignObjects (sysCreatedBy,sysCreatedOn,desObjectType,"
                                      "desObjectID,desTableID,displayLocation,isVisible,formTabName,formTabOrder,"
                                      "itemPosX,itemPosY,totWidth,totHeight,controlWidth,defaultColWidth) VALUES (0,")
                       + UpgradeStepRunner::now() + QStringLiteral(",2,") + number(id) + QLatin1Char(',')
                       + number(catalog) + QLatin1Char(',') + number(displayLocation) + QLatin1Char(',')
                       + number(sign(location)) + QLatin1Char(',') + m_step.literal(fields.value(11, row).toString())
                       + QLatin1Char(',') + number(tabOrder) + QLatin1Char(',') + number(posX) + QLatin1Char(',')
                       + number(posY) + QLatin1Char(',') + number(width) + QLatin1Char(',') + number(height)
                       + QLatin1Char(',') + number(width - headerWidth) + QLatin1Char(',') + number(columnWidth)
                       + QLatin1Char(')'));
    }
    return m_step.ok();
}

// The search box at the left and the view selector at the right of the tool box above the
// record list of every user catalog and every system catalog with records of its own.
bool UpgradeTo230Layouts::writeToolBoxEntries()
{
    // By now user catalogs have type 1, and type 2 includes the task and file tables created
    // earlier in run(), so they are covered as well.
    const SqlResult catalogs = m_step.select(QStringLiteral("SELECT ID FROM KS_sysTables WHERE tableType<3 ORDER BY ID"));
    const QString head = QStringLiteral("INSERT INTO KS_sysDesignObjects (sysCreatedBy,sysCreatedOn,desObjectType,"
                                        "desObjectID,desTableID,displayLocation,isVisible,itemPosX,totWidth,"
                                        "controlWidth) VALUES (0,");
    for (int row = 0; m_step.ok() && row < catalogs.rowCount(); ++row) {
        qint64 id = 0;
        if (!UpgradeStepRunner::wholeNumber(catalogs.value(0, row), &id))
            return m_step.fail(statusUnexpected, __LINE__, QStringLiteral("A catalog row has no identifier"));
        const QString c = number(id);
        // The catalog's identifier serves as both desObjectID and desTableID. The remaining values
        // are location 7, visible 1, x position 1, total width 175 and control width 120.
        m_step.execute(head + UpgradeStepRunner::now() + QStringLiteral(",31,") + c + QLatin1Char(',') + c
                       + QStringLiteral(",7,1,1,175,120)"));
        // Starting at -186 with a width of 185, the selector ends at -1, which mirrors the search
        // box starting at 1.
        m_step.execute(head + UpgradeStepRunner::now() + QStringLiteral(",32,") + c + QLatin1Char(',') + c
                       + QStringLiteral(",7,1,-186,185,150)"));
    }
    return m_step.ok();
}

// After this no insert may name defaultColumnWidth or another layout column of KS_sysColumns, so
// it has to stay behind the code that writes field rows in the old layout.
bool UpgradeTo230Layouts::dropLayoutColumns()
{
    for (const char *column : layoutColumns)
        m_step.dropColumn(QStringLiteral("KS_sysColumns"), QString::fromLatin1(column));
    // If the catalog row is not found, the runner has failed and the 0 returned is harmless: the
    // deletes below are not sent.
    const int fieldsCatalog =
        m_step.readTableID(QStringLiteral("SELECT ID FROM KS_sysTables WHERE tableDBName='KS_sysColumns'"));
    // The parent test is essential: displayLocation, formTabName, formTabOrder and controlWidth
    // are also columns of KS_sysDesignObjects, and a delete by name alone would remove their new
    // field rows.
    for (const char *column : layoutColumns)
        m_step.execute(QStringLiteral("DELETE FROM KS_sysColumns WHERE colDBname=") + m_step.literal(QString::fromLatin1(column))
                       + QStringLiteral(" AND parentTableID=") + number(fieldsCatalog));
    return m_step.ok();
}
