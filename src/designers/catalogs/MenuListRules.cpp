/*
 * Builds the rows, texts and button states for choosing the sources of a catalog's menus and for
 * arranging the menus themselves. SourceRows joins two kinds of source in one list, and the sign
 * of a row's data is what tells them apart once a row is chosen. No state is kept, and the lists
 * come in by value, so sorting them leaves the caller's order alone.
 */
#include "designers/catalogs/MenuListRules.h"

#include "common/ListCollation.h"
#include "common/TextHelpers.h"

#include <algorithm>

QList<MenuListRules::Row> MenuListRules::SourceRows(const QString &listedTitle, QList<SourceField> fields,
                                                    QList<SourceCatalog> catalogs)
{
    // Each list is sorted on its own before the rows are joined, so the fields stay ahead of the
    // catalogs whatever their names.
    ListCollation::sortRows(fields, [](const SourceField &field) { return field.name; });
    // The sort key is the item name while the row shows the title, so the visible catalog texts
    // need not read alphabetically.
    ListCollation::sortRows(catalogs, [](const SourceCatalog &catalog) { return catalog.itemName; });
    QList<Row> rows;
    for (const SourceField &field : fields) {
        if (field.displayType == 3)
            rows << Row{listedTitle + QStringLiteral(" > ") + field.name, field.id};
    }
    for (const SourceCatalog &catalog : catalogs) {
        // Negating keeps equal identifiers apart: field 12 gives 12 and catalog 12 gives -12. This
        // relies on identifiers above zero.
        if (catalog.kind == 1)
            rows << Row{catalog.title, -catalog.id};
    }
    return rows;
}

QList<MenuListRules::Row> MenuListRules::MenuRows(QList<Menu> menus)
{
    std::stable_sort(menus.begin(), menus.end(), [](const Menu &a, const Menu &b) { return a.listOrder < b.listOrder; });
    QList<Row> rows;
    for (const Menu &menu : menus)
        rows << Row{menu.name, menu.id};
    return rows;
}

QString MenuListRules::HeaderText(const QString &listedTitle)
{
    return QStringLiteral("Menu List for Catalog \"") + listedTitle + QLatin1Char('"');
}

QString MenuListRules::WindowTipText()
{
    return QStringLiteral("Add/Remove menu buttons for the Record Input Form of current catalog.\r\n"
                          "A menu button provides you with an easy access to the list of related records found on "
                          "another catalog. By default, Quorvel automatically creates the corresponding menu button "
                          "whenever you create a new RELATIONSHIP between two catalogs.\r\n\r\n"
                          "This configuration does not effect actual data on your catalogs. ");
}

QString MenuListRules::SourceTipText()
{
    return QStringLiteral("There are two types of data sources to create a menu button.\r\n\r\n"
                          "Relationship Fields: These sources are listed in the form of 'Catalog > Relationship "
                          "Field'. They represent existing relationship fields in your database. You will find that "
                          "menu items for them already has been created by Quorvel.\r\n\r\n"
                          "Catalogs: These sources are nothing but the list of all catalogs. Quorvel will guide you "
                          "to create a relationship so that the menu item can display related records.");
}

QHash<QString, bool> MenuListRules::ButtonStates(bool sourceSelected, bool menuSelected)
{
    QHash<QString, bool> states{{QStringLiteral("cmdCreateNewMenu"), sourceSelected}};
    // These five act on an installed menu and follow its selection, while creating follows the
    // source selection, so the two lists enable their buttons independently.
    for (const char *name : {"cmdMoveUp", "cmdMoveDown", "cmdRenameMenu", "cmdMenuViews", "cmdDeleteMenu"})
        states.insert(QLatin1String(name), menuSelected);
    return states;
}

QString MenuListRules::CreateRelationshipQuestion(const QString &listedTitle, const QString &listedItem,
                                                  const QString &chosenTitle, const QString &chosenItem)
{
    // Titles name the two catalogs and item names their records: "Customers"/"Customer" and
    // "Orders"/"Order" give a relationship between "Customers" and "Orders" that lets "Customer"
    // records display related "Order" records.
    const auto quoted = [](const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); };
    return QStringLiteral("Quorvel will now create a relationship between ") + quoted(listedTitle)
           + QStringLiteral(" and ") + quoted(chosenTitle) + QStringLiteral("\r\nThis will make it possible for ")
           + quoted(listedItem) + QStringLiteral(" records to display related ") + quoted(chosenItem)
           + QStringLiteral(" records.\r\n\r\nYou should create relationship unless you plan to relate catalogs via "
                            "a special view and filter.");
}

QString MenuListRules::RemoveQuestion(const QString &menuName, const QString &listedTitle)
{
    // The parts are joined rather than put in with arg(), so a "%1" inside a menu name stays as
    // typed. Only the catalog title is put in upper case.
    return QStringLiteral("The menu item \"") + menuName + QStringLiteral("\" on catalog \"") + UpperCaseTR(listedTitle)
           + QStringLiteral("\" will be removed!\r\nAny view or filter definition you may have created for this menu "
                            "will also be deleted.\r\nProceed?");
}

int MenuListRules::MoveTarget(int rowCount, int selectedRow, bool up)
{
    // This also covers an empty list, where no row index is valid. With three rows, moving row 1
    // up gives 0, moving row 1 down gives 2, and moving row 2 down gives -1.
    if (selectedRow < 0 || selectedRow >= rowCount)
        return -1;
    if (up)
        return selectedRow > 0 ? selectedRow - 1 : -1;
    return selectedRow < rowCount - 1 ? selectedRow + 1 : -1;
}
