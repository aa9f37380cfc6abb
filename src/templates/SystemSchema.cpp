/*
 * Describes the system tables as data. buildSchema assembles one SystemTableDef per table with the
 * small helpers above it, and systemSchema() keeps the finished list for the rest of the run.
 * SchemaCreator walks that list to make the tables, their columns and their catalog and field
 * rows, then takes the default views from systemViews(), which refer to tables by code and to
 * columns by name. Codes and column names therefore have to agree between the schema, the views
 * and the code that fills the tables.
 */
#include "templates/SystemSchema.h"

namespace {

// Data types of the field rows.
constexpr int smallText = 1;
// Serves as a storage type too, for the mathFormula column.
constexpr int longText = 2;
// Also used for references to other rows, such as parentTableID; the definitions here carry no
// relationship for them.
constexpr int integer = 10;
constexpr int decimal = 11;
// SchemaCreator passes the same 22 to GetNowDBDateTime for the creation stamps.
constexpr int dateTime = 22;
// Holds 0 or 1, as the seed rows write it into isDefault and isActive.
constexpr int checkBox = 25;
// Used for the audit columns and for the users of a message. Rows installed by the system carry 0
// as their creator.
constexpr int systemUser = 35;
// Only the two binary columns of KS_sysFiles have this type.
constexpr int binaryData = 61;

// Kinds of the field rows.
constexpr int shown = 3;
// The step from 3 to 4 decides about placements: AdjustMetadataRows writes a width only for kinds
// up to 3, so a width given to an internal field has no effect there.
constexpr int internal = 4;

// A column whose title is its own name.
SystemColumnDef col(const char *name, int dataType, int kind = internal)
{
    // What is not set here keeps the initial value from SystemColumnDef. titled() changes the
    // title and width afterwards, and buildSchema changes the default value of viewOrder and the
    // storage type of mathFormula.
    SystemColumnDef c;
    c.name = QString::fromLatin1(name);
    c.dataType = dataType;
    c.kind = kind;
    c.title = c.name;
    return c;
}

// A column with a title of its own and, for a shown field, the width of its placement.
SystemColumnDef titled(const char *name, int dataType, int kind, const char *title, int width = 2000)
{
    // The default width of 2000 is also the value that AdjustMetadataRows passes over, so the two
    // numbers must change together. A field that is given another width, such as fOrigFileSize
    // with 1200, costs one update of its placement.
    SystemColumnDef c = col(name, dataType, kind);
    c.title = QString::fromLatin1(title);
    c.placementWidth = width;
    return c;
}

// ID and the four audit columns that every system table begins with.
QList<SystemColumnDef> auditColumns(int idKind, int auditKind)
{
    // ID has a kind of its own because a catalog can hide it and still show the audit columns, as
    // KS_sysAlarms does. CreateTables skips this entry by its name, since the column comes with
    // the table, but WriteMetadataRows needs it for the field row.
    SystemColumnDef id = titled("ID", integer, idKind, "ID", 600);
    return {id,
            titled("sysCreatedBy", systemUser, auditKind, "Created By"),
            titled("sysCreatedOn", dateTime, auditKind, "Created On"),
            titled("sysModifiedBy", systemUser, auditKind, "Modified By"),
            titled("sysModifiedOn", dateTime, auditKind, "Modified On")};
}

// A system table (kind 3) titled "sys" + the name after "KS_sys", all fields internal.
SystemTableDef systemTable(int code, const char *dbName, const QList<SystemColumnDef> &own)
{
    // listOrder and onDesktop are left at their initial values, since only the catalogs with
    // records of their own set them.
    SystemTableDef t;
    t.code = code;
    t.dbName = QString::fromLatin1(dbName);
    t.tableType = 3;
    // Drops the first three characters, so that "KS_sysViews" becomes "sysViews". A name passed to
    // this helper therefore has to begin with "KS_".
    t.localName = t.dbName.mid(3);
    t.localNamePL = t.localName;
    t.columns = auditColumns(internal, internal) + own;
    return t;
}

// A system catalog with records of its own (kind 2).
SystemTableDef systemCatalog(int code, const char *dbName, const char *name, const char *namePL, int listOrder,
                              bool onDesktop, int idKind, const QList<SystemColumnDef> &own)
{
    // The audit columns are shown in every catalog made here, whereas the caller decides about the
    // ID.
    SystemTableDef t;
    t.code = code;
    t.dbName = QString::fromLatin1(dbName);
    t.tableType = 2;
    t.localName = QString::fromLatin1(name);
    t.localNamePL = QString::fromLatin1(namePL);
    // Counted from 1, because AdjustMetadataRows takes 0 as "no order to write". The order follows
    // the plural titles and not the codes: Message Box 1, System Files 2, System Reminders 3 (code
    // 17), System Tasks 4 (code 15).
    t.listOrder = listOrder;
    t.onDesktop = onDesktop;
    t.columns = auditColumns(idKind, shown) + own;
    return t;
}

// The codes must stay unique and run from 1 without a gap, because SchemaCreator::BuildSchema
// counts from 1 to the size of this list to check that each table is bound; a new table takes the
// next number, 20. The creation steps fetch tables by fixed codes (1, 4, 7, 8, 10 and 16) and fill
// them by column name, so a code or a column changed here has to be changed there as well.
QList<SystemTableDef> buildSchema()
{
    // The only column of the schema with a default value, which WriteMetadataRows hands on to its
    // field row.
    SystemColumnDef viewOrder = col("viewOrder", integer);
    viewOrder.defaultValue = QStringLiteral("0");
    // A formula can be long: a long-text column registered as a small-text field.
    SystemColumnDef mathFormula = col("mathFormula", smallText);
    // dataType stays small text. WriteMetadataRows registers the field with that type, while
    // CreateTables asks physicalType() and makes the long-text column.
    mathFormula.storageType = longText;

    // An entry lists only the table's own columns, as the helpers put ID and the audit columns in
    // front. The internal tables use col() throughout, with names for titles. The catalogs use
    // titled(), because their fields appear before users, and fall back on col() for three
    // internal columns: msgOwnerID and the two binary columns of KS_sysFiles.
    return {
        systemTable(1, "KS_sysTables",
                    {col("tableLocalName", smallText), col("tableLocalNamePL", smallText), col("tableDBName", smallText),
                     col("tableType", integer), col("tableCode", integer), col("primaryColumnID", integer),
                     col("searchColumnID", integer), col("searchCompType", integer), col("listOrder", integer),
                     col("tblOptionSet", smallText)}),
        systemTable(2, "KS_sysColumns",
                    {col("columnType", integer), col("parentTableID", integer), col("colLocalName", smallText),
                     col("colDBname", smallText), col("dataType", integer), col("textFilter", integer),
                     col("defaultValue", smallText), col("xRefType", integer), col("xTableID", integer),
                     col("xDisplayColumnID", integer), col("xCounterColumnID", integer), col("isUnique", integer),
                     col("optionSet", smallText)}),
        systemTable(3, "KS_sysConfig",
                    {col("configUserID", integer), col("configName", smallText), col("configValue", smallText),
                     col("configData", longText)}),
        systemTable(4, "KS_sysUsers",
                    {col("loginName", smallText), col("realName", smallText), col("loginPassword", smallText),
                     col("isActive", checkBox), col("lastLogonTime", dateTime), col("userGroupMemberships", smallText),
                     col("lastCheckOutTime", dateTime), col("onlineStatus", integer)}),
        systemTable(5, "KS_sysOptionLists",
                    {col("parentTableID", integer), col("parentColumnID", integer), col("optionValue", smallText),
                     col("optionNumValue", decimal), col("listOrder", integer)}),
        systemTable(6, "KS_sysFieldSettings", {col("parentTableID", integer), col("parentColumnID", integer)}),
        systemTable(7, "KS_sysViews",
                    {col("viewName", smallText), col("viewType", integer), viewOrder, col("globalViewID", integer),
                     col("userID", integer), col("vwTableID", integer), col("vwColumnID", integer),
                     col("vwMenuID", integer), col("isDefault", checkBox), col("displayColumnList", smallText),
                     col("sortColumnList", smallText), col("colWidthList", smallText)}),
        systemTable(8, "KS_sysUserGroups",
                    {col("groupName", smallText), col("userGroupIsActive", checkBox), col("authSettings", smallText)}),
        systemTable(9, "KS_sysNtoN",
                    {col("xNtoNColumnID", integer), col("primaryTableRowID", integer),
                     col("secondaryTableRowID", integer)}),
        systemTable(10, "KS_sysFilterItems",
                    {col("viewID", integer), col("itemID", integer), col("parentID", integer),
                     col("isLogicOperator", checkBox), col("logicType", integer), col("columnID1", integer),
                     col("columnID2", integer), col("columnID3", integer), col("columnID4", integer),
                     col("compType", integer), col("compValue", smallText)}),
        systemTable(11, "KS_sysDataMenus",
                    {col("menuName", smallText), col("parentTableID", integer), col("xColumnID", integer),
                     col("dataTableID", integer), col("listOrder", integer), col("menuOptionSet", smallText)}),
        systemTable(12, "KS_sysAccessRights",
                    {col("authAuthority", integer), col("authUserGroupID", integer), col("authUserID", integer),
                     col("authApplyToRecOwner", integer), col("authObjectType", integer), col("authTableID", integer),
                     col("authColumnID", integer), col("authIsActive", integer), col("authPermSelect", integer),
                     col("authPermUpdate", integer), col("authPermCreate", integer), col("authPermDelete", integer),
                     col("authPermActivate", integer), col("authPermProtect", integer),
                     col("authPermImport", integer), col("authPermExport", integer)}),
        systemCatalog(13, "KS_sysMessages", "Instant Message", "Message Box", 1, true, shown,
                      {titled("msgFromUserID", systemUser, shown, "From"),
                       titled("msgToUserID", systemUser, shown, "To"),
                       col("msgOwnerID", systemUser, internal),
                       titled("msgBox", integer, shown, "Box"),
                       titled("msgStatus", integer, shown, "Status"),
                       titled("msgPriority", integer, shown, "Priority"),
                       titled("msgExpireTime", integer, shown, "Life Time"),
                       titled("msgText", longText, shown, "Message"),
                       titled("msgType", integer, shown, "Message Type")}),
        systemCatalog(14, "KS_sysFiles", "System File", "System Files", 2, true, shown,
                      {titled("fOrigMachineID", smallText, shown, "Machine ID"),
                       titled("fOrigLocation", smallText, shown, "Original Location"),
                       titled("fOrigFileName", smallText, shown, "File Name"),
                       titled("fOrigFileSize", integer, shown, "File Size", 1200),
                       titled("fDataSubFolder", smallText, internal, "DB SubFolder"),
                       titled("fDataFileName", smallText, internal, "DB File Name"),
                       titled("fStoreMode", integer, shown, "Storage Method", 1700),
                       titled("fUploadStatus", integer, shown, "Upload Status", 1800),
                       titled("fIsShared", checkBox, internal, "Shared"),
                       titled("fIsCompressed", checkBox, shown, "Compressed", 1700),
                       titled("fIsEncrypted", checkBox, shown, "Encrypted", 1700),
                       titled("fHash", smallText, internal, "Hash"),
                       titled("fDescription", smallText, shown, "Description"),
                       col("fBinPreview", binaryData), col("fBinOriginal", binaryData)}),
        systemCatalog(15, "KS_sysTasks", "System Task", "System Tasks", 4, false, shown,
                      {titled("taskType", integer, shown, "Task Type"),
                       titled("taskMachineID", smallText, shown, "Machine ID"),
                       titled("taskObjectID", integer, shown, "Object ID"),
                       titled("taskStatus", integer, shown, "Status")}),
        systemTable(16, "KS_sysDesignObjects",
                    {col("desObjectType", integer), col("desObjectID", integer), col("desTableID", integer),
                     col("displayLocation", integer), col("isVisible", checkBox), col("formTabName", smallText),
                     col("formTabOrder", integer), col("itemPosX", integer), col("itemPosY", integer),
                     col("totWidth", integer), col("totHeight", integer), col("controlWidth", integer),
                     col("borderWidth", integer), col("defaultColWidth", integer), col("foreColor", integer),
                     col("backColor", integer), col("displayFormat", smallText), mathFormula,
                     col("textStyle", smallText), col("labelText", smallText), col("desOptionSet", smallText),
                     col("desPrintSectionID", integer)}),
        systemCatalog(17, "KS_sysAlarms", "System Reminder", "System Reminders", 3, false, internal,
                      {titled("alrType", integer, internal, "Reminder Type"),
                       titled("alrStatus", integer, shown, "Status"),
                       titled("alrEventTime", dateTime, shown, "Event Time"),
                       titled("alrFireTime", dateTime, shown, "Remind On"),
                       titled("alrRemindAt", integer, internal, "Remind At"),
                       titled("alrBeforeVal", integer, internal, "Before Value"),
                       titled("alrBeforeUnit", integer, internal, "Before Unit"),
                       titled("alrColumnID", integer, shown, "Source"),
                       titled("alrRecordID", integer, internal, "Record ID"),
                       titled("alrUserID", integer, internal, "User ID"),
                       titled("alrRecurPeriod", integer, shown, "Recur Period"),
                       titled("alrRecurDays", smallText, internal, "Recur Days"),
                       titled("alrDescription", smallText, shown, "Description")}),
        systemTable(18, "KS_sysReportDesigns",
                    {col("reportName", smallText), col("repType", integer), col("repTableID", integer),
                     col("repAccess", integer), col("repUserID", integer), col("repDeviceName", smallText),
                     col("repPaperCode", integer), col("repMarginLeft", integer), col("repMarginRight", integer),
                     col("repMarginTop", integer), col("repMarginBottom", integer), col("repLabelWidth", integer),
                     col("repLabelHeight", integer), col("repLabelSpacingX", integer),
                     col("repLabelSpacingY", integer), col("repLabelRows", integer), col("repLabelCols", integer),
                     col("repOptionSet", smallText), col("repPaperWidth", integer), col("repPaperHeight", integer)}),
        systemTable(19, "KS_sysReportSections",
                    {col("secType", integer), col("secReportID", integer), col("secMenuID", integer),
                     col("secViewID", integer), col("secHeight", integer), col("secOptionSet", smallText),
                     col("secGridFields", smallText), col("secGridWidths", smallText)}),
    };
}

// Keeps the order of the literals, which becomes the order of the columns in a view or of its sort
// keys.
QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out << QString::fromLatin1(n);
    return out;
}

} // namespace

// Returns the first match, or nullptr for a name the table does not have. Case is ignored here
// just as fieldKey in SchemaCreator.cpp ignores it, so that one spelling in a view finds both the
// definition and the field ID. The pointer leads into this table's own list and holds as long as
// that list is unchanged.
const SystemColumnDef *SystemTableDef::column(const QString &name) const
{
    for (const SystemColumnDef &c : columns) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

// Built at the first call, once even if several threads arrive together, and handed out by
// reference. Since the list is never changed afterwards, the pointers from systemTableDef() and
// column() into it stay good until the program ends.
const QList<SystemTableDef> &systemSchema()
{
    static const QList<SystemTableDef> schema = buildSchema();
    return schema;
}

// Searches by code instead of using the code as an index, so the order of the list does not matter
// here. An unknown code gives nullptr.
const SystemTableDef *systemTableDef(int tableCode)
{
    const QList<SystemTableDef> &schema = systemSchema();
    for (const SystemTableDef &t : schema) {
        if (t.code == tableCode)
            return &t;
    }
    return nullptr;
}

// An entry holds the table code, the view name, the display columns, the sort columns and then the
// filter's column, comparison and value. With an empty filter column no filter item is written and
// the last two are not read. A minus before a sort column means descending: Messages shows the
// newest record first, Reminders the earliest alrFireTime. A filter column need not be displayed;
// msgOwnerID is an internal field and appears only there. Each name must exist in the table's
// definition above.
const QList<SystemViewDef> &systemViews()
{
    // Without a view a record list shows only user fields, and these catalogs have none.
    // The message list is narrowed to the current user's copies (compValue -1).
    static const QList<SystemViewDef> views = {
        {13, QStringLiteral("Messages"),
         names({"sysCreatedOn", "msgFromUserID", "msgToUserID", "msgText", "msgPriority", "msgStatus", "msgBox"}),
         names({"-sysCreatedOn"}), QStringLiteral("msgOwnerID"), 1, QStringLiteral("-1")},
        {14, QStringLiteral("Files"),
         names({"fOrigFileName", "fOrigFileSize", "fStoreMode", "fUploadStatus", "fDescription", "sysCreatedBy",
                "sysCreatedOn"}),
         names({"-sysCreatedOn"}), QString(), 0, QString()},
        {17, QStringLiteral("Reminders"),
         names({"alrColumnID", "alrEventTime", "alrFireTime", "alrStatus", "alrRecurPeriod", "alrDescription"}),
         names({"alrFireTime"}), QString(), 0, QString()},
        {15, QStringLiteral("Tasks"),
         names({"taskType", "taskStatus", "taskObjectID", "taskMachineID", "sysCreatedOn"}), names({"-sysCreatedOn"}),
         QString(), 0, QString()},
    };
    return views;
}

// WriteSeedRows stores this as the version of a new database. It has to move together with the
// tables described above, or a new database would carry the number of a different layout.
QString currentSchemaVersion()
{
    return QStringLiteral("3.3.0");
}

// Login of the one account that a new database starts with; its password comes from the caller of
// CreateEmptyDatabase and not from here.
QString builtInAdminLoginName()
{
    return QStringLiteral("admin");
}

QString builtInAdminRealName()
{
    return QStringLiteral("Administrator");
}

// Goes into groupName as it stands. The administrator is tied to the group by the ID of its row
// and not by this name.
QString builtInAdminGroupName()
{
    return QStringLiteral("System Administrators");
}

// Written unchanged into authSettings of the built-in group; the creation code neither reads nor
// checks the digits.
QString builtInAdminGroupRights()
{
    return QStringLiteral("211111000011111111000000000000");
}
