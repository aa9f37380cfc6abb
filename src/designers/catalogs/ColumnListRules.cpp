/*
 * Turns plain field values into what the field list shows: cell texts, their red flag, counts,
 * button states and the sort order. Rows filters with IsListed and builds through MakeRow, which
 * the dialog also calls itself for each field it admits. No state is kept here, so the caller
 * holds the current sort and passes it back at the next header click. FindLookupFieldUse alone
 * walks live objects, and is asked before a field is deleted.
 */
#include "designers/catalogs/ColumnListRules.h"

#include "common/GlobalTables.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

namespace {
constexpr int RelationshipDataType = 40;
constexpr int BuiltInFieldCount = 7;

// A code outside the list gives an empty cell, because at() requires an index within range.
QString nameAt(const QStringList &names, int code)
{
    return code >= 0 && code < names.size() ? names.at(code) : QString();
}
} // namespace

QStringList ColumnListRules::ColumnHeaders()
{
    return {QStringLiteral("Field Name"), QStringLiteral("Data Type"), QStringLiteral("Recurrence"),
            QStringLiteral("Index")};
}

QList<int> ColumnListRules::ColumnWidthsTwips()
{
    // "Data Type" wider than the classic 1700 twips, so "Many to Many Relationship" shows whole.
    return {2000, 2150, 1050, 800};
}

bool ColumnListRules::IsListed(int kind, bool showSystem)
{
    return showSystem ? (kind == 1 || kind == 3) : (kind == 0 || kind == 2);
}

ColumnListRules::Row ColumnListRules::MakeRow(const Field &field, bool showSystem)
{
    Row row;
    row.key = QString::number(field.id);
    // System rows fill only name and type, but still carry four cells so that they line up with
    // the headers.
    if (showSystem) {
        row.cells = {{field.name, true}, {field.dataTypeName, true}, {}, {}};
        return row;
    }
    // A relationship shows its kind in place of the type name: data type 40 with xRefType 4 takes
    // entry 4 of the kind names, counted from 0.
    const QString type = field.dataType == RelationshipDataType ? nameAt(RelationshipKindNames(), field.xRefType)
                                                                : field.dataTypeName;
    row.cells = {{field.name, false},
                 {type, false},
                 {nameAt(DuplicateActionNames(), field.dupAction), false},
                 {field.useIndex ? QStringLiteral("Yes") : QStringLiteral("No"), false}};
    return row;
}

QList<ColumnListRules::Row> ColumnListRules::Rows(const QList<Field> &fields, bool showSystem)
{
    QList<Row> rows;
    for (const Field &field : fields) {
        if (IsListed(field.kind, showSystem))
            rows << MakeRow(field, showSystem);
    }
    return rows;
}

QString ColumnListRules::HeaderText(const QString &catalogTitle)
{
    return QStringLiteral("Field List for Catalog \"%1\"").arg(catalogTitle);
}

QString ColumnListRules::CountText(int fieldCount)
{
    return QString::number(fieldCount) + QStringLiteral(" of 255 fields");
}

QHash<QString, bool> ColumnListRules::ButtonStates(bool rowSelected, int displayType, int columnKind)
{
    // A selected field of kind 1 and display type 3 enables the form view but not the deletion,
    // which needs kind 0 or 2.
    return {{QStringLiteral("cmdRenameColumn"), rowSelected},
            {QStringLiteral("cmdColumnProperties"), rowSelected},
            {QStringLiteral("cmdXColumnView"), rowSelected && displayType == 3},
            {QStringLiteral("cmdDropColumn"), rowSelected && (columnKind == 0 || columnKind == 2)},
            {QStringLiteral("cmdCreateNewColumn"), true},
            {QStringLiteral("cmdExit"), true}};
}

ColumnListRules::Sort ColumnListRules::SortAfterHeaderClick(const Sort &before, int clicked)
{
    // 0 means that no header was clicked yet and counts as column 1, so {0, ascending} clicked on
    // 1 gives {1, descending}, and then clicked on 3 gives {3, ascending}.
    const int last = before.lastColumn == 0 ? 1 : before.lastColumn;
    Sort after;
    after.lastColumn = clicked;
    after.ascending = clicked == last ? !before.ascending : true;
    return after;
}

int ColumnListRules::CountStoredColumns(const QList<std::pair<int, int>> &dataTypeAndKind)
{
    int count = 0;
    for (const auto &[dataType, xRefType] : dataTypeAndKind) {
        if (dataType != RelationshipDataType || xRefType == 4)
            ++count;
    }
    // The input must include the built-in fields: ten entries with one relationship of kind 4 and
    // one of kind 1 count nine, less seven gives 2.
    return count - BuiltInFieldCount;
}

bool ColumnListRules::FindLookupFieldUse(QString *catalogTitle, QString *fieldName, const dbTable *table,
                                         const dbColumn *field)
{
    if (!table)
        return false;
    const KeyedCollection<dbColumn *> &cache = allColumnsByID();
    for (int i = 0; i < table->dbColsByID.Count(); ++i) {
        const dbColumn *candidate = table->dbColsByID.at(i);
        // The identifier is compared as well as the pointer, so another object for the same field
        // still matches.
        if (!candidate || (field && candidate != field && candidate->ID != field->ID))
            continue;
        for (int j = 0; j < cache.Count(); ++j) {
            const dbColumn *relation = cache.at(j);
            if (!relation || relation->dataType != RelationshipDataType || !relation->xRefDisplayColumn)
                continue;
            if (relation->xRefDisplayColumn->ID != candidate->ID)
                continue;
            // Either output may be null, and both stay untouched when the result is false.
            if (catalogTitle)
                *catalogTitle = relation->parentTable ? relation->parentTable->getTitleName(false) : QString();
            if (fieldName)
                *fieldName = relation->colLocalName;
            return true;
        }
    }
    return false;
}
