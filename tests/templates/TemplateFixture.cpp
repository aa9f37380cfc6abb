/*
 * Extends the database that ReportFixture builds with the awkward cases a template has to carry: a
 * relationship of a catalog with itself, views with a filter tree, texts with special characters,
 * and reports with sections and items. Rows are written straight into the system tables, parents
 * before children, because each child stores the identifier its parent's insert returned. Those
 * identifiers stay in members for the tests to use. An identifier of 0 or a failed write ends the
 * build with false. The program's loaded structures are refreshed only after the last row is in.
 */
#include "TemplateFixture.h"

#include "data/model/dbDatabase.h"
#include "data/query/sqlQuery.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

namespace {
// The codes tell insert() and updateRow() which system table a row belongs to, so they have to
// match the program's own table codes.
enum {
    codeColumns = 2,
    codeViews = 7,
    codeFilterItems = 10,
    codeDesignObjects = 16,
    codeReportDesigns = 18,
    codeReportSections = 19
};

using Row = QList<std::pair<QString, QVariant>>;

// Returns the identifier of the new field row, or 0 when the insert did not report exactly 1. The
// identifier is read from the same query object that ran the insert.
int newField(const QString &local, const QString &dbName, int tableID)
{
    sqlQuery q;
    return q.directInsertIntoSysColumns(local, dbName, tableID, 40, 0, QString()) == 1 ? q.lastInsertedID() : 0;
}

} // namespace

// Mixes markup characters, quotes and both kinds of line break, CR LF and a lone LF, so a document
// that escapes or normalizes any of them wrongly does not give the same text back.
const QString TemplateFixture::labelText = QStringLiteral("Notes <&> \"quoted\"\r\nsecond line\nthird");
const QString TemplateFixture::tabName = QStringLiteral("Main & \"More\"\nTab");

// Stops at the first step that fails. The conditions are chained with ||, so a write that needs an
// identifier is not tried when that identifier is 0.
bool TemplateFixture::build(const QString &engine, const QString &dataRoot)
{
    // Has to come first: the catalogs, fields and options looked up below are rows that must
    // already exist.
    if (!ReportFixture::build(engine, dataRoot))
        return false;
    tasksID = catalogID(QStringLiteral("KT_Tasks"));
    tagsID = catalogID(QStringLiteral("KT_Tags"));
    const auto id = [this](const char *field) { return fieldID(QString::fromLatin1(field)); };
    // Builds the comma-separated identifier lists that views and sections store. A leading "-"
    // negates the identifier: if Phase were 21 and Name 25, {"KT_Projects.KC_Phase",
    // "-KT_Projects.KC_Name"} would give "21,-25".
    const auto ids = [&id](std::initializer_list<const char *> fields) {
        QStringList out;
        // The + 1 skips the minus sign, so the lookup gets the bare field name.
        for (const char *field : fields)
            out << QString::number(field[0] == '-' ? -id(field + 1) : id(field));
        return out.join(QLatin1Char(','));
    };
    CatalogBuilder rows;

    // The default option and the relationship of the tags with themselves.
    const QString open = value(QStringLiteral("SELECT ID FROM KS_sysOptionLists WHERE optionValue = 'Open'"));
    // Options are referred to by the identifier of their row, not by their caption. It is kept as
    // text because defaultValue and compValue are filled with text.
    const QString done = value(QStringLiteral("SELECT ID FROM KS_sysOptionLists WHERE optionValue = 'Done'"));
    const QString design = value(QStringLiteral("SELECT ID FROM KS_sysOptionLists WHERE optionValue = 'Design'"));
    // Both fields are created before either is linked, as each one's xCounterColumnID needs the
    // identifier of the other. Their xTableID is the tags catalog itself, which makes the
    // relationship point back to its own table.
    relatedTagsID = newField(QStringLiteral("Related Tags"), QStringLiteral("KC_RelatedTags"), tagsID);
    relatedFromID = newField(QStringLiteral("Related From"), QStringLiteral("KC_RelatedFrom"), tagsID);
    // The two ends are not alike: Related Tags also names a display column, KC_Label, while
    // Related From is left without one.
    if (!relatedTagsID || !relatedFromID
        || !rows.updateRow(codeColumns, id("KT_Tasks.KC_State"), {{QStringLiteral("defaultValue"), open}})
        || !rows.updateRow(codeColumns, relatedTagsID,
                           {{QStringLiteral("xRefType"), 5}, {QStringLiteral("xTableID"), tagsID},
                            {QStringLiteral("xCounterColumnID"), relatedFromID},
                            {QStringLiteral("xDisplayColumnID"), id("KT_Tags.KC_Label")}})
        || !rows.updateRow(codeColumns, relatedFromID,
                           {{QStringLiteral("xRefType"), 5}, {QStringLiteral("xTableID"), tagsID},
                            {QStringLiteral("xCounterColumnID"), relatedTagsID}}))
        return false;

    // Views.
    const auto view = [](const Row &values) { return insert(codeViews, values); };
    // The width list runs parallel to the display list, five entries each: Name 2400, Phase 1200,
    // Lead 1800, Tasks 1500, Tags 1300. A field added to one needs an entry in the other. The sort
    // list is independent of them and holds one negated identifier, that of Name.
    activeViewID = view({{QStringLiteral("viewName"), QStringLiteral("Active Projects")},
                         {QStringLiteral("viewType"), 0},
                         {QStringLiteral("viewOrder"), 1},
                         {QStringLiteral("vwTableID"), projectsID},
                         {QStringLiteral("isDefault"), 1},
                         {QStringLiteral("displayColumnList"),
                          ids({"KT_Projects.KC_Name", "KT_Projects.KC_Phase", "KT_Projects.KC_Lead",
                               "KT_Projects.KC_Tasks", "KT_Projects.KC_Tags"})},
                         {QStringLiteral("colWidthList"), QStringLiteral("2400,1200,1800,1500,1300")},
                         {QStringLiteral("sortColumnList"), ids({"KT_Projects.KC_Phase", "-KT_Projects.KC_Name",
                                                                 "KT_Projects.KC_Tags"})}});
    // Menu 9999 is a fixed number rather than the identifier of a menu row, because this view is
    // meant to be an orphan. Do not give the fixture a menu with that identifier. Its lists are
    // empty, unlike those of the view above.
    staleMenuViewID = view({{QStringLiteral("viewName"), QStringLiteral("Orphan")},
                            {QStringLiteral("viewType"), 0},
                            {QStringLiteral("viewOrder"), 2},
                            {QStringLiteral("vwTableID"), tasksID},
                            {QStringLiteral("vwMenuID"), 9999},
                            {QStringLiteral("displayColumnList"), QString()},
                            {QStringLiteral("sortColumnList"), QString()},
                            {QStringLiteral("colWidthList"), QString()}});
    // The one view here that carries a userID; its viewType differs from the other two as well.
    bobViewID = view({{QStringLiteral("viewName"), QStringLiteral("Bob's")},
                      {QStringLiteral("viewType"), 2},
                      {QStringLiteral("viewOrder"), 1},
                      {QStringLiteral("userID"), 8},
                      {QStringLiteral("vwTableID"), projectsID},
                      {QStringLiteral("displayColumnList"), QString()},
                      {QStringLiteral("sortColumnList"), QString()},
                      {QStringLiteral("colWidthList"), QString()}});
    // Every item goes to activeViewID, so that view has to exist before the first call. itemID and
    // parentID are numbers within the view's own tree, not row identifiers.
    const auto filter = [this](int item, int parent, bool logic, int type, int col1, int col2, int compType,
                               const QString &compValue) {
        return insert(codeFilterItems, {{QStringLiteral("viewID"), activeViewID},
                                        {QStringLiteral("itemID"), item},
                                        {QStringLiteral("parentID"), parent},
                                        {QStringLiteral("isLogicOperator"), logic ? 1 : 0},
                                        {QStringLiteral("logicType"), type},
                                        {QStringLiteral("columnID1"), col1},
                                        {QStringLiteral("columnID2"), col2},
                                        {QStringLiteral("columnID3"), 0},
                                        {QStringLiteral("columnID4"), 0},
                                        {QStringLiteral("compType"), compType},
                                        {QStringLiteral("compValue"), compValue}});
    };
    // Item 1 is the logic operator at the root, with parent 0, and items 2 to 5 are conditions
    // below it. Item 2 compares Phase with an option identifier, items 3 and 4 compare Lead with
    // "7" and "-1", and item 5 uses both column slots to reach the State of the linked Tasks. The
    // identifiers are tested first, so no filter is written for a view that failed.
    if (!activeViewID || !staleMenuViewID || !bobViewID
        || !filter(1, 0, true, 1, 0, 0, 0, QString())
        || !filter(2, 1, false, 0, id("KT_Projects.KC_Phase"), 0, 1, design)
        || !filter(3, 1, false, 0, id("KT_Projects.KC_Lead"), 0, 1, QStringLiteral("7"))
        || !filter(4, 1, false, 0, id("KT_Projects.KC_Lead"), 0, 1, QStringLiteral("-1"))
        || !filter(5, 1, false, 0, id("KT_Projects.KC_Tasks"), id("KT_Tasks.KC_State"), 1, done))
        return false;

    // The record form: a label and a tab name with characters the document escapes.
    labelID = insert(codeDesignObjects, {{QStringLiteral("desObjectType"), 26},
                                         {QStringLiteral("desObjectID"), projectsID},
                                         {QStringLiteral("desTableID"), projectsID},
                                         {QStringLiteral("displayLocation"), 1},
                                         {QStringLiteral("isVisible"), 1},
                                         {QStringLiteral("formTabName"), tabName},
                                         {QStringLiteral("itemPosX"), 120},
                                         {QStringLiteral("itemPosY"), 240},
                                         {QStringLiteral("totWidth"), 2000},
                                         {QStringLiteral("totHeight"), 300},
                                         {QStringLiteral("foreColor"), 1065162},
                                         {QStringLiteral("backColor"), -1},
                                         {QStringLiteral("textStyle"), QStringLiteral("Arial;10;1;0;255;0")},
                                         {QStringLiteral("labelText"), labelText},
                                         {QStringLiteral("desOptionSet"), QStringLiteral("00000100000000000000")}});
    // The placement of the Name field is not created here but found among the existing design
    // objects, by its type 2 and the field's identifier. A text that is no number converts to 0,
    // which the next condition rejects.
    const int namePlacement = value(QStringLiteral("SELECT ID FROM KS_sysDesignObjects WHERE desObjectType = 2 AND "
                                                   "desObjectID = %1").arg(id("KT_Projects.KC_Name"))).toInt();
    // The placement gets the same tab name as the label, so the two sit on one tab and the special
    // characters must survive identically in both rows. Their positions differ: 120, 240 for the
    // label and 600, 900 for the field.
    if (!labelID || !namePlacement
        || !rows.updateRow(codeDesignObjects, namePlacement, {{QStringLiteral("formTabName"), tabName},
                                           {QStringLiteral("isVisible"), 1},
                                           {QStringLiteral("itemPosX"), 600},
                                           {QStringLiteral("itemPosY"), 900}}))
        return false;

    // Reports.
    const auto report = [](const QString &name, int type, int table, int margin) {
        // The margin argument sets the left and top margins, while right and bottom are fixed at
        // 1500 and 2500. The label measures are filled for type 1 alone, 7 rows by 3 columns of
        // 6350 by 3810, and are 0 for other reports. The paper is A4 in hundredths of a
        // millimetre, 21000 by 29700.
        return insert(codeReportDesigns, {{QStringLiteral("reportName"), name},
                                          {QStringLiteral("repType"), type},
                                          {QStringLiteral("repTableID"), table},
                                          {QStringLiteral("repAccess"), 0},
                                          {QStringLiteral("repUserID"), 0},
                                          {QStringLiteral("repDeviceName"), QStringLiteral("PDF")},
                                          {QStringLiteral("repPaperCode"), 9},
                                          {QStringLiteral("repMarginLeft"), margin},
                                          {QStringLiteral("repMarginRight"), 1500},
                                          {QStringLiteral("repMarginTop"), margin},
                                          {QStringLiteral("repMarginBottom"), 2500},
                                          {QStringLiteral("repLabelWidth"), type == 1 ? 6350 : 0},
                                          {QStringLiteral("repLabelHeight"), type == 1 ? 3810 : 0},
                                          {QStringLiteral("repLabelSpacingX"), type == 1 ? 250 : 0},
                                          {QStringLiteral("repLabelSpacingY"), 0},
                                          {QStringLiteral("repLabelRows"), type == 1 ? 7 : 0},
                                          {QStringLiteral("repLabelCols"), type == 1 ? 3 : 0},
                                          {QStringLiteral("repOptionSet"), QStringLiteral("1000000000")},
                                          {QStringLiteral("repPaperWidth"), 21000},
                                          {QStringLiteral("repPaperHeight"), 29700}});
    };
    // A section stores the identifier of its report, so the report is inserted first. Menu and
    // view are 0 except for a section that lists records of another catalog.
    const auto section = [](int reportID, int type, int menu, int viewID, int height, const QString &options,
                            const QString &gridFields, const QString &gridWidths) {
        return insert(codeReportSections, {{QStringLiteral("secType"), type},
                                           {QStringLiteral("secReportID"), reportID},
                                           {QStringLiteral("secMenuID"), menu},
                                           {QStringLiteral("secViewID"), viewID},
                                           {QStringLiteral("secHeight"), height},
                                           {QStringLiteral("secOptionSet"), options},
                                           {QStringLiteral("secGridFields"), gridFields},
                                           {QStringLiteral("secGridWidths"), gridWidths}});
    };
    // Report items share the table of the form's design objects. What sets them apart is
    // displayLocation 10 and the section in desPrintSectionID, where the form label has location 1
    // and no section. The object is a field or a catalog, depending on the item.
    const auto item = [](int sectionID, int type, int table, int object, int x, int y, int w, int h,
                         const QString &text) {
        return insert(codeDesignObjects, {{QStringLiteral("desObjectType"), type},
                                          {QStringLiteral("desObjectID"), object},
                                          {QStringLiteral("desTableID"), table},
                                          {QStringLiteral("displayLocation"), 10},
                                          {QStringLiteral("isVisible"), 1},
                                          {QStringLiteral("itemPosX"), x},
                                          {QStringLiteral("itemPosY"), y},
                                          {QStringLiteral("totWidth"), w},
                                          {QStringLiteral("totHeight"), h},
                                          {QStringLiteral("textStyle"), QStringLiteral("Arial;9;0;0;0;0")},
                                          {QStringLiteral("labelText"), text},
                                          {QStringLiteral("desOptionSet"), QStringLiteral("0")},
                                          {QStringLiteral("desPrintSectionID"), sectionID}});
    };
    labelSheetID = report(QStringLiteral("Task Labels"), 1, tasksID, 2100);
    // The section is 3810 high, the same as the label height that report() gives a report of type
    // 1; change the two together.
    const int labelData = section(labelSheetID, 4, 0, 0, 3810, QStringLiteral("1000000000"), QString(), QString());
    projectListID = report(QStringLiteral("Project List"), 0, projectsID, 2000);
    const int header = section(projectListID, 2, 0, 0, 1250, QStringLiteral("1000000000"), QString(), QString());
    // Two grid fields with two widths: 3000 + 2500 = 5500, which is the width of the grid item
    // placed in this section below. Its height of 600 matches that item too.
    const int listData = section(projectListID, 4, 0, 0, 600, QStringLiteral("1001000110"),
                                 ids({"KT_Projects.KC_Name", "KT_Projects.KC_Budget"}), QStringLiteral("3000,2500"));
    // The menu and view identifiers are members this function does not set, so they must be filled
    // by the time the base build returns.
    const int subTasks = section(projectListID, 5, tasksMenuID, tasksViewID, 500, QStringLiteral("1000000000"),
                                 QString(), QString());
    // Gets no sections or items, so a report with nothing but its own row is covered as well.
    tagSheetID = report(QStringLiteral("Tag Sheet"), 0, tagsID, 2000);
    // Sections and reports are checked before the items, since an item stores its section's
    // identifier. The items for Title and Hours refer to a field; the heading and the grid refer
    // to the Projects catalog.
    if (!labelSheetID || !labelData || !projectListID || !header || !listData || !subTasks || !tagSheetID
        || !item(labelData, 86, tasksID, id("KT_Tasks.KC_Title"), 250, 500, 5000, 600, QString())
        || !item(header, 26, projectsID, projectsID, 0, 0, 8000, 1000, QStringLiteral("All projects & \"more\""))
        || !item(listData, 85, projectsID, projectsID, 0, 0, 5500, 600, QString())
        || !item(subTasks, 89, tasksID, id("KT_Tasks.KC_Hours"), 1000, 0, 2500, 500, QString()))
        return false;

    // The rows were written directly to the tables, so what the program has loaded does not know
    // them until these reloads. The structures go first, and theirs is the one result that is
    // tested: anything but 1 fails the build.
    dbDatabase &db = currentDatabase();
    if (db.ReloadTableStructures() != 1)
        return false;
    db.ReloadOptionLists();
    db.ReloadDesignObjects();
    db.ReloadDataMenus();
    db.ReloadTableViews();
    // Comes last, when the new catalog entries, views and reports are both stored and loaded.
    grantRights();
    return true;
}
