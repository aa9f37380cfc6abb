/*
 * Turns catalog records into list rows and answers questions about the selection, the buttons and
 * moves. Rows filters with IsListed and passes what remains to MakeRow, which gives each row a key
 * from KeyFor; SelectionAfterFill matches that key to find the row again, and IDFromKey turns it
 * back into the number. Nothing is kept between calls, so a result depends on the arguments alone.
 */
#include "designers/catalogs/CatalogListRules.h"

#include <utility>

namespace {
constexpr int RelationshipDataType = 40;
}

QStringList CatalogListRules::ColumnHeaders()
{
    return {QStringLiteral("Catalog Name"), QStringLiteral("Type"), QStringLiteral("Visible"),
            QStringLiteral("Primary Field"), QStringLiteral("Records")};
}

QList<int> CatalogListRules::ColumnWidthsTwips()
{
    return {2000, 900, 800, 1800, 900};
}

QString CatalogListRules::KeyFor(int catalogID)
{
    return QStringLiteral("ID") + QString::number(catalogID);
}

int CatalogListRules::IDFromKey(const QString &key)
{
    if (!key.startsWith(QLatin1String("ID")))
        return 0;
    bool ok = false;
    const int id = key.mid(2).toInt(&ok);
    // "ID12" gives 12, while "ID", "IDx", "ID-3" and a number too large for an int all give 0, so
    // 0 can't be a real catalog here.
    return ok && id > 0 ? id : 0;
}

bool CatalogListRules::IsListed(int kind, bool showSystem)
{
    return kind == 1 || (kind == 2 && showSystem);
}

CatalogListRules::Row CatalogListRules::MakeRow(const Catalog &catalog)
{
    // Kind 3 would count as system too, though Rows filters it out before this point.
    const bool system = catalog.kind != 1;
    Row row;
    row.key = KeyFor(catalog.id);
    row.id = catalog.id;
    row.kind = catalog.kind;
    // The cells follow the order of ColumnHeaders and ColumnWidthsTwips, so a column added or
    // moved must change in all three. A system catalog gets red text in the first three cells and
    // a blank primary field.
    row.cells = {
        {catalog.title, system},
        {system ? QStringLiteral("System") : QStringLiteral("User"), system},
        {catalog.visible ? QStringLiteral("Yes") : QStringLiteral("No"), system},
        {system ? QString() : catalog.primaryField, false},
        {QString::number(catalog.records), false},
    };
    return row;
}

QList<CatalogListRules::Row> CatalogListRules::Rows(const QList<Catalog> &catalogs, bool showSystem)
{
    QList<Row> rows;
    for (const Catalog &catalog : catalogs) {
        if (IsListed(catalog.kind, showSystem))
            rows << MakeRow(catalog);
    }
    return rows;
}

QString CatalogListRules::HeaderText(bool showSystem)
{
    return showSystem ? QStringLiteral("System Catalogs") : QStringLiteral("User Defined Catalogs");
}

int CatalogListRules::SelectionAfterFill(const QList<Row> &rows, const QString &rememberedKey)
{
    // Matching by key rather than by position keeps the same catalog selected when rows were
    // reordered or filtered since.
    if (!rememberedKey.isEmpty()) {
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).key == rememberedKey)
                return i;
        }
    }
    return rows.isEmpty() ? -1 : 0;
}

QHash<QString, bool> CatalogListRules::ButtonStates(bool rowSelected, int selectedKind)
{
    // Without a selected row the kind is ignored, so a stale value can't enable these buttons.
    const bool userCatalog = rowSelected && selectedKind == 1;
    QHash<QString, bool> states;
    states.insert(QStringLiteral("cmdTableProperties"), rowSelected);
    for (const char *name : {"cmdTableColumns", "cmdDWDesigner", "cmdDWMenus", "cmdDTDesigner",
                             "cmdTableViews", "cmdDeleteTableContent", "cmdDropTable"})
        states.insert(QString::fromLatin1(name), userCatalog);
    for (const char *name : {"cmdCreateNewUserTable", "cmdMoveUp", "cmdMoveDown", "cmdExit", "cmdHelp"})
        states.insert(QString::fromLatin1(name), true);
    return states;
}

QList<int> CatalogListRules::MoveOrders(int rowCount, int selectedRow, bool up)
{
    if (selectedRow < 0 || selectedRow >= rowCount)
        return {};
    // The first row can't go up nor the last down; this also keeps the neighbour's index below
    // within the list.
    if ((up && selectedRow == 0) || (!up && selectedRow == rowCount - 1))
        return {};
    QList<int> orders;
    for (int i = 0; i < rowCount; ++i)
        orders << i + 1;
    const int other = up ? selectedRow - 1 : selectedRow + 1;
    // With 4 rows and row 2 moving up, 1, 2, 3, 4 becomes 1, 3, 2, 4.
    std::swap(orders[selectedRow], orders[other]);
    return orders;
}

int CatalogListRules::DesignerCatalogForNewField(int dataType, int xRefType, int xRefCatalog,
                                                 int parentCatalog, int selectedCatalog)
{
    // A many-to-many relationship stands on no form of its own.
    if (xRefType == 5)
        return 0;
    if (dataType != RelationshipDataType)
        return selectedCatalog;
    // One to many: the link column lives in the related catalog, whose form shows it; the other
    // kinds stand on the field's own catalog.
    return xRefType == 3 ? xRefCatalog : parentCatalog;
}
