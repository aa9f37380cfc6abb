#pragma once

#include <QHash>
#include <QList>
#include <QString>

// The rules of the data-menu list that need no widget: the rows of the sources (the catalog's
// inline-list relationship fields, then every user catalog, told apart by the sign of their item
// data) and of the installed menus, the header, the buttons, the texts of the questions, and the
// moves. Nothing here touches a widget or the database.
class MenuListRules
{
public:
    static constexpr int HeaderColour = 1065162;   // BGR: red 202, green 64, blue 16
    static constexpr int NameCharacters = 25;

    struct SourceField {
        int id = 0;
        QString name;        // colLocalName
        int displayType = 0; // 3: a relationship that lists related records
    };
    struct SourceCatalog {
        int id = 0;
        int kind = 0;        // CatalogKind
        QString title;       // localTitleName
        QString itemName;    // localName: the order of the catalog rows
    };
    struct Menu {
        int id = 0;
        QString name;
        int listOrder = 0;
    };
    struct Row {
        QString text;
        int data = 0;        // a field's identifier, a catalog's negated, or a menu's
    };

    // Fields of display type 3 by name, then user catalogs by item name, each in the language's
    // alphabetical order (the listed catalog's title before each field's name, " > " between).
    static QList<Row> SourceRows(const QString &listedTitle, QList<SourceField> fields, QList<SourceCatalog> catalogs);
    // The menus by listOrder; equal values keep the given order.
    static QList<Row> MenuRows(QList<Menu> menus);

    static QString HeaderText(const QString &listedTitle);
    static QString WindowTipText();
    static QString SourceTipText();

    // Enabled state of every button by object name.
    static QHash<QString, bool> ButtonStates(bool sourceSelected, bool menuSelected);

    // The question before a catalog becomes a menu, and before a menu is removed.
    static QString CreateRelationshipQuestion(const QString &listedTitle, const QString &listedItem,
                                              const QString &chosenTitle, const QString &chosenItem);
    static QString RemoveQuestion(const QString &menuName, const QString &listedTitle);

    // The row a move puts the selected row at; -1 when nothing moves (first row up, last row
    // down, no selection).
    static int MoveTarget(int rowCount, int selectedRow, bool up);
};
