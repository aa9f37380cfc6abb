#pragma once

#include <QString>

class dbColumn;
class dbTable;

// The rules of the catalog properties dialog that need no widget: the texts it shows, the test
// of the two names, which fields the primary-field and search-field lists offer, how a new
// catalog is filled from the two names, and where the compact layout puts its controls.
// Nothing here touches a widget; only FillNewCatalog reads the catalog cache (for unique names).
class CatalogPropertiesRules
{
public:
    static constexpr int TaskCreate = 4;
    static constexpr int TaskModify = 6;
    static constexpr int NameCharacters = 25;
    static constexpr int HeaderColour = 1065162;   // BGR: red 202, green 64, blue 16

    // "Create New Catalog", or "Properties of Catalog "<title>"" (the header label shows its text
    // as it stands: an ampersand of the title is not doubled).
    static QString HeaderText(int task, const QString &title);

    // True when both names hold more than blanks.
    static bool NamesFilled(const QString &title, const QString &itemName);

    // The messages after a create, from the title as typed (trimmed).
    static QString CreatedMessage(const QString &title);
    static QString CreateFailedMessage(const QString &title);
    static QString CacheWarningText();

    // Whether the field is offered at all (the identifier field, user, built-in status/owner and
    // computed fields), as the primary field, and as the search field.
    static bool IsConsidered(const dbColumn &field);
    static bool OffersAsPrimary(const dbColumn &field);
    static bool OffersAsSearch(const dbColumn &field);

    // A new user catalog from the names typed: both names made unique among every catalog's
    // names with " [n]", the table name made from the unique title, activity control, locking
    // and the cache off, the search and view boxes on, shown on the catalog tree when asked.
    static void FillNewCatalog(dbTable &catalog, const QString &title, const QString &itemName,
                               bool displayOnDesktop);

    // The compact layout (twips), from the top of the item-name box: the tree box 1000 below
    // it, its help balloon 45 above the box, the two buttons 800 below the box, and the
    // window's height 1000 below the buttons' top.
    struct CompactPlaces {
        int displayTop = 0;
        int displayTipTop = 0;
        int buttonsTop = 0;
        int windowHeight = 0;
    };
    static CompactPlaces CompactLayout(int itemNameTop);
};
