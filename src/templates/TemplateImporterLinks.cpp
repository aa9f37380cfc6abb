// The sections of a template import that link the catalogs: relationships, data menus and views.

#include "templates/TemplateImporter.h"

#include "common/MessageBox.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/query/dbFilter.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "templates/TemplateValueText.h"
#include "templates/xmlService.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"

#include <memory>
#include <vector>

namespace {

// Passed to TraceProcedure as each import starts, and passed negated together with the exception
// text when an element throws.
enum : int {
    procImportRelationships = 29153,
    procImportMenus = 29154,
    procImportViews = 29155
};

// Codes by which countRows finds the system tables of views and data menus.
constexpr int codeViews = 7;
constexpr int codeDataMenus = 11;
constexpr int opEqual = 1;

using Text = TemplateValueText;

QString attr(const QDomElement &element, const char *name)
{
    return xmlService::ReadTemplateAttribute(element, QString::fromLatin1(name));
}

// The elements with this tag at any depth below the parent, in document order, not just its direct
// children. A null parent gives an empty list, so a missing section needs no check by the caller.
QList<QDomElement> elementsBelow(const QDomElement &parent, const QString &name)
{
    QList<QDomElement> found;
    if (parent.isNull())
        return found;
    const QDomNodeList nodes = parent.elementsByTagName(name);
    for (int i = 0; i < nodes.count(); ++i)
        found << nodes.item(i).toElement();
    return found;
}

void importWarning(const QString &message)
{
    ShowMessageBox(message, 1, 0, QStringLiteral("Import Error"));
}

// The number of rows of a system table whose columns hold the values; -1 when the count failed.
int countRows(int tableCode, const QList<std::pair<QString, QVariant>> &conditions)
{
    // An unknown table code gives -1, the same answer as a failed query, so callers must test for
    // a negative count before they test for a positive one.
    dbTable *table = systemTableByCode(tableCode);
    if (!table)
        return -1;
    sqlQuery count;
    // The conditions are added one by one with the equality operator; the callers describe one
    // stored row by its name or by the IDs that place it.
    for (const auto &[column, value] : conditions)
        count.setWhereConditionByName(table, column, opEqual, value, 1);
    bool failed = false;
    const int rows = count.sqlGetRowCount(table, &failed);
    return failed ? -1 : rows;
}

} // namespace

// ---- relationships ---------------------------------------------------------------------------------

int TemplateImporter::ImportRelationships(const QDomElement &xColumns)
{
    // Returns 1 when nothing failed, which includes a null section and pairs passed over, and -1
    // when at least one pair failed. A failure does not end the loop, so the remaining pairs are
    // still created.
    TraceProcedure(procImportRelationships);
    if (xColumns.isNull())
        return 1;
    int result = 1;
    for (const QDomElement &element : elementsBelow(xColumns, QStringLiteral("XColumn"))) {
        const auto failed = [&result] {
            importWarning(QStringLiteral("Failed to create relationship!"));
            result = -1;
        };
        try {
            // 40 is the relationship data type that fill sets below. When the map takes the
            // element over as an existing field, no new pair is made for it.
            if (m_maps.MapExistingField(element, 40))
                continue;
            dbTable *firstCatalog = m_maps.importedCatalog(element, QStringLiteral("xTable1"));
            // A pair needs both catalogs. When one of them does not resolve, the pair is passed
            // over without a warning and the result stays as it is.
            if (!firstCatalog)
                continue;
            dbTable *secondCatalog = m_maps.importedCatalog(element, QStringLiteral("xTable2"));
            if (!secondCatalog)
                continue;
            dbColumn first;
            dbColumn second;
            dbDesObject placement;
            // The parent catalogs must be set before fill runs, because fill takes the table ID
            // and the scope for the unique field name from parentTable.
            first.parentTable = firstCatalog;
            second.parentTable = secondCatalog;
            first.xRefDisplayColumn = m_maps.importedField(element, QStringLiteral("xLookup1"));
            second.xRefDisplayColumn = m_maps.importedField(element, QStringLiteral("xLookup2"));
            const QString kind = attr(element, "xType");
            // Kinds 3 and 4 mirror each other: "3" gives the first field type 3 and the second
            // type 4, and "4" the reverse. The field that gets type 4 must have its display
            // column; without it the pair is passed over silently. Kind 5 gives both sides the
            // same type and demands no display column.
            if (kind == QLatin1String("3")) {
                first.xRefType = 3;
                second.xRefType = 4;
                if (!second.xRefDisplayColumn)
                    continue;
            } else if (kind == QLatin1String("4")) {
                first.xRefType = 4;
                second.xRefType = 3;
                if (!first.xRefDisplayColumn)
                    continue;
            } else if (kind == QLatin1String("5")) {
                first.xRefType = 5;
                second.xRefType = 5;
            } else {
                // The one-to-one kinds are made by no operation of this system: such a pair is
                // not created.
                failed();
                continue;
            }
            // Completes one side of the pair. The two calls cross the catalogs: the first field
            // refers to the second catalog and the second field to the first.
            const auto fill = [this](dbColumn &field, const QString &localName, const QString &dbName, dbTable *partner) {
                field.colLocalName = uniqueFieldName(localName, field.parentTable);
                field.colDBname = uniqueColumnName(dbName);
                field.dataType = 40;
                field.xRefTable = partner;
                field.columnType = 0;
                field.tableID = field.parentTable->ID;
            };
            fill(first, attr(element, "xLocName1"), attr(element, "xDbName1"), secondCatalog);
            fill(second, attr(element, "xLocName2"), attr(element, "xDbName2"), firstCatalog);
            const bool named = !first.colLocalName.isEmpty() && !first.colDBname.isEmpty()
                               && !second.colLocalName.isEmpty() && !second.colDBname.isEmpty();
            // All four names must be present before the database is touched. An empty one counts
            // as a failed creation, so it ends in the same warning as a refusal by
            // CreateUserColumnXReference.
            const int created = named ? firstCatalog->CreateUserColumnXReference(&first, &second, &placement) : -1;
            if (created != 1) {
                failed();
                continue;
            }
            // The template ids are recorded only after the creation succeeded, with the IDs of the
            // new fields. Recorded earlier, they would point at fields that may not exist.
            m_maps.Add(tokField, attr(element, "xId1"), first.ID);
            m_maps.Add(tokField, attr(element, "xId2"), second.ID);
        } catch (const std::exception &ex) {
            // An exception costs only the pair at hand: it is traced and reported, and the loop
            // goes on with the next element.
            TraceProcedure(-procImportRelationships, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
            failed();
        }
    }
    return result;
}

// ---- data menus --------------------------------------------------------------------------------

int TemplateImporter::ImportMenus(const QDomElement &menus)
{
    // Works like ImportRelationships: 1 for a null section or a run without failures, -1 after at
    // least one failed menu, with the remaining menus still imported.
    TraceProcedure(procImportMenus);
    if (menus.isNull())
        return 1;
    int result = 1;
    for (const QDomElement &element : elementsBelow(menus, QStringLiteral("Menu"))) {
        const auto failed = [&result] {
            importWarning(QStringLiteral("Failed to create data menu"));
            result = -1;
        };
        try {
            dbMenu menu;
            const dbTable *parent = m_maps.importedCatalog(element, QStringLiteral("parentCatalog"));
            // The parent catalog and the listed catalog are both required; a menu missing either
            // is passed over without a warning.
            if (!parent)
                continue;
            menu.parentTableID = parent->ID;
            // The relationship field is optional. Without one xColumnID keeps its initial value,
            // and that value then takes part in the duplicate check below.
            if (const dbColumn *field = m_maps.importedField(element, QStringLiteral("parentCol")))
                menu.xColumnID = field->ID;
            const dbTable *data = m_maps.importedCatalog(element, QStringLiteral("dataCatalog"));
            if (!data)
                continue;
            menu.dataTableID = data->ID;
            menu.menuName = attr(element, "name");
            // A text without a number reads as 0, and one beyond the 32-bit range is held at its
            // limit.
            menu.listOrder = Text::wholeNumber(attr(element, "listOrder"));
            menu.DecodeOptionSet(attr(element, "menuOptionSet"));
            // The same menu (parent catalog, relationship field and listed catalog) already
            // stored, or made earlier in this step: not made twice.
            const int existing = countRows(codeDataMenus, {{QStringLiteral("parentTableID"), menu.parentTableID},
                                                           {QStringLiteral("xColumnID"), menu.xColumnID},
                                                           {QStringLiteral("dataTableID"), menu.dataTableID}});
            // A failed count must not be read as "none stored", or the menu could be made a second
            // time.
            if (existing < 0) {
                failed();
                continue;
            }
            if (existing > 0)
                continue;
            // Runs after the fields above are set, since the menu is stored from this object; its
            // ID is read only once the call has returned 1.
            if (menu.CreateNewMenu() != 1) {
                failed();
                continue;
            }
            m_maps.Add(tokMenu, attr(element, "id"), menu.ID);
        } catch (const std::exception &ex) {
            TraceProcedure(-procImportMenus, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
            failed();
        }
    }
    return result;
}

// ---- views ---------------------------------------------------------------------------------------

int TemplateImporter::ImportViews(const QDomElement &views)
{
    // importView does the work for one element and shows no message itself. The warning is given
    // here, once per failed view, however many of its parts went wrong.
    TraceProcedure(procImportViews);
    if (views.isNull())
        return 1;
    int result = 1;
    for (const QDomElement &element : elementsBelow(views, QStringLiteral("View"))) {
        // Starts as neither result, so anything but an explicit 1 is reported as a failure.
        int imported = 0;
        try {
            imported = importView(element);
        } catch (const std::exception &ex) {
            TraceProcedure(-procImportViews, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
            imported = -1;
        }
        if (imported != 1) {
            importWarning(QStringLiteral("Failed to create view"));
            result = -1;
        }
    }
    return result;
}

// 1 imported or passed over; -1 failed.
int TemplateImporter::importView(const QDomElement &element)
{
    // Runs in a fixed order: resolve where the view belongs, check its lists, look for a stored
    // twin, create the row, then write columns, sorting and filters, which need the new view's ID.
    dbView view;
    const dbTable *catalog = m_maps.importedCatalog(element, QStringLiteral("parentCatalog"));
    if (!catalog)
        return 1;
    view.hostTableID = catalog->ID;
    // The attribute is tested before the lookup to tell two cases apart: a view that names no
    // field goes on without one, while a view whose named field does not resolve is passed over.
    // The menu below is treated the same way.
    if (!attr(element, "parentCol").isEmpty()) {
        const dbColumn *field = m_maps.importedField(element, QStringLiteral("parentCol"));
        if (!field)
            return 1;
        view.xColumnID = field->ID;
    }
    if (!attr(element, "parentMenu").isEmpty()) {
        const dbMenu *menu = m_maps.importedMenu(element, QStringLiteral("parentMenu"));
        if (!menu)
            return 1;
        view.menuID = menu->ID;
    }
    // A view without its three lists is not a view of this format: nothing is written for it.
    const QDomElement shown = element.firstChildElement(QStringLiteral("DispColums"));
    const QDomElement sorted = element.firstChildElement(QStringLiteral("SortColums"));
    const QDomElement filters = element.firstChildElement(QStringLiteral("FilterItems"));
    // The three lists must exist as direct children of the view, but they may be empty. Checking
    // here, before CreateNewView, keeps an incomplete element from leaving a row behind.
    if (shown.isNull() || sorted.isNull() || filters.isNull())
        return -1;

    view.vwName = attr(element, "name");
    view.vwType = Text::wholeNumber(attr(element, "type"));
    view.vwOrder = Text::wholeNumber(attr(element, "order"));
    // Only a view of type 2 is tied to a user, and then to the one running the import, not to one
    // named in the template.
    view.userID = view.vwType == 2 ? currentUser().ID : 0;
    view.isDefault = Text::readNumber(attr(element, "isDefault")) != 0;

    // A view counts as already stored when its name, catalog, relationship field and menu all
    // match. Such a view is left as it is and reported as imported.
    const int existing = countRows(codeViews, {{QStringLiteral("viewName"), view.vwName},
                                                {QStringLiteral("vwTableID"), view.hostTableID},
                                                {QStringLiteral("vwColumnID"), view.xColumnID},
                                                {QStringLiteral("vwMenuID"), view.menuID}});
    if (existing < 0)
        return -1;
    if (existing > 0)
        return 1;
    if (view.CreateNewView() != 1 || view.ID <= 0)
        return -1;
    m_maps.Add(tokView, attr(element, "id"), view.ID);
    // The view row exists from here on. A later failure sets the result to -1 but does not stop
    // the remaining parts from being written.
    int result = 1;
    if (view.SetDefaultState(view.isDefault) != 1)
        result = -1;

    QStringList shownFields, widths, sortKeys;
    // Field and width are appended together, so the two lists stay parallel. Of three columns
    // whose second does not resolve, two IDs and their own two widths remain.
    for (const QDomElement &column : elementsBelow(shown, QStringLiteral("Column"))) {
        if (const dbColumn *field = m_maps.importedField(column, QStringLiteral("id"))) {
            shownFields << QString::number(field->ID);
            widths << attr(column, "width");
        }
    }
    for (const QDomElement &column : elementsBelow(sorted, QStringLiteral("Column"))) {
        if (const dbColumn *field = m_maps.importedField(column, QStringLiteral("id"))) {
            // The sort direction is carried in the sign of the field ID. For field 57, a direction
            // of "-1" gives -0.9, which is below zero, so the key is "-57"; "0" or "1" gives "57".
            // The 0.1 keeps tiny negative values on the ascending side.
            const bool descending = Text::readNumber(attr(column, "direction")) + 0.1 < 0;
            sortKeys << QString::number(descending ? -field->ID : field->ID);
        }
    }
    if (view.UpdateViewProperties(shownFields, sortKeys, widths, QString()) != 1)
        result = -1;

    // Owns the filters until the function ends. WriteFilterSet receives only raw pointers to them,
    // so this vector must outlive that call.
    std::vector<std::unique_ptr<dbFilter>> filterSet;
    for (const QDomElement &item : elementsBelow(filters, QStringLiteral("FilterItem"))) {
        auto filter = std::make_unique<dbFilter>();
        // Bounded before the narrowing to 16 bits: "40000" becomes 32767, where a plain cast would
        // wrap to -25536.
        filter->itemIndex = qint16(qBound(-32768, Text::wholeNumber(attr(item, "index")), 32767));
        filter->parentIndex = qint16(qBound(-32768, Text::wholeNumber(attr(item, "parentIndex")), 32767));
        filter->isLogicOperator = ParseBoolean(attr(item, "isOperator"));
        filter->logicType = Text::wholeNumber(attr(item, "logicType"));
        filter->compType = Text::wholeNumber(attr(item, "compType"));
        // A logic operator has neither a field path nor a compared value, so it goes into the set
        // with only its indexes and types.
        if (!filter->isLogicOperator) {
            // The field path: a further step only after a relationship field.
            dbColumn *fields[4] = {nullptr, nullptr, nullptr, nullptr};
            fields[0] = m_maps.importedField(item, QStringLiteral("col1"));
            // A condition whose first field does not resolve is left out of the set; this alone
            // does not make the view fail.
            if (!fields[0])
                continue;
            bool dropped = false;
            static const char *const further[] = {"col2", "col3", "col4"};
            for (int i = 1; i < 4; ++i) {
                // The path ends at the first empty step or after a field that is no relationship.
                // With a relationship in col1 and a text field in col2, col3 is ignored and the
                // last two targets stay null.
                if (attr(item, further[i - 1]).isEmpty() || fields[i - 1]->dataType != 40)
                    break;
                fields[i] = m_maps.importedField(item, QString::fromLatin1(further[i - 1]));
                // A step that is named but does not resolve drops the whole condition; keeping the
                // shorter path would compare a different field.
                if (!fields[i]) {
                    dropped = true;
                    break;
                }
            }
            if (dropped)
                continue;
            filter->targetColumn1 = fields[0];
            filter->targetColumn2 = fields[1];
            filter->targetColumn3 = fields[2];
            filter->targetColumn4 = fields[3];
            // Asked only after the four targets are set, since the compared field depends on the
            // path. Its data type decides how the value is translated.
            const dbColumn *compared = filter->GetDataColumn();
            const QString value = attr(item, "compVal");
            if (compared && compared->dataType == 30) {
                // The template carries the option's name, which is exchanged here for the ID of
                // that option in the compared field.
                filter->compValue = QString::number(compared->GetOptionIDfromOptionName(value));
            } else if (compared && compared->dataType == 35) {
                // Users travel by their full name; "-1" is the current user, anyone unknown
                // here becomes "not assigned".
                filter->compValue = QStringLiteral("0");
                // A full name that does not begin with a number reads as 0 and so goes on to the
                // search by name.
                if (Text::readNumber(value) == -1) {
                    filter->compValue = QStringLiteral("-1");
                } else {
                    for (const dbUser *user : allUsersByID()) {
                        // The comparison is exact and case-sensitive, and the first match in the
                        // list wins when two users share a name.
                        if (user && user->realName == value) {
                            filter->compValue = QString::number(user->ID);
                            break;
                        }
                    }
                }
            } else {
                filter->compValue = value;
            }
        }
        filterSet.push_back(std::move(filter));
    }
    // Without a remaining filter nothing is written, and the result is left unchanged.
    if (!filterSet.empty()) {
        QList<dbFilter *> set;
        for (const auto &filter : filterSet)
            set << filter.get();
        if (view.WriteFilterSet(set) != 1)
            result = -1;
        // Done whether or not the write succeeded, while filterSet still owns the objects.
        for (const auto &filter : filterSet)
            filter->Kill();
    }
    return result;
}
