/*
 * Supplies the texts, field choices, starting values and compact layout for creating a catalog or
 * showing its properties. IsConsidered is the shared gate that OffersAsPrimary and OffersAsSearch
 * narrow by their own type lists. FillNewCatalog writes into the caller's dbTable and does not
 * save it here.
 */
#include "designers/catalogs/CatalogPropertiesRules.h"

#include "common/TextHelpers.h"
#include "schema/UniqueNames.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

namespace {

constexpr int displayPlain = 2;
constexpr int manyToOne = 4;

} // namespace

QString CatalogPropertiesRules::HeaderText(int task, const QString &title)
{
    if (task == TaskCreate)
        return QStringLiteral("Create New Catalog");
    return QStringLiteral("Properties of Catalog \"") + title + QLatin1Char('"');
}

bool CatalogPropertiesRules::NamesFilled(const QString &title, const QString &itemName)
{
    // Both names must hold more than white space; FillNewCatalog doesn't repeat this test, so it
    // has to come first.
    return !title.trimmed().isEmpty() && !itemName.trimmed().isEmpty();
}

QString CatalogPropertiesRules::CreatedMessage(const QString &title)
{
    return QStringLiteral("Catalog \"") + title + QStringLiteral("\" created successfully.");
}

QString CatalogPropertiesRules::CreateFailedMessage(const QString &title)
{
    return QStringLiteral("Could not create catalog \"") + UpperCaseTR(title) + QLatin1Char('"');
}

QString CatalogPropertiesRules::CacheWarningText()
{
    return QStringLiteral("WARNING!\r\n"
                          "You should activate caching only if you experience slow response \r\n"
                          "when navigating thru data pages. (e.g. VPN connection) \r\n"
                          "Beware that any changes you made will NOT show up on record listings \r\n"
                          "while displaying cached data until you click the reload button.\r\n"
                          "This setting is not recommended for new users.");
}

bool CatalogPropertiesRules::IsConsidered(const dbColumn &field)
{
    // An ID column passes whatever its columnType; other fields need a columnType from 0 to 2.
    return field.isIDcolumn() || (field.columnType >= 0 && field.columnType <= 2);
}

bool CatalogPropertiesRules::OffersAsPrimary(const dbColumn &field)
{
    // Shown as a plain value: a photo shown as a picture and the inline lists are not.
    if (!IsConsidered(field) || field.displayType != displayPlain)
        return false;
    // A many-to-one field qualifies whatever its data type, but only after passing the display
    // test above.
    return field.xRefType == manyToOne || field.isOfDataType({1, 2, 10, 11, 16, 20, 22, 60});
}

bool CatalogPropertiesRules::OffersAsSearch(const dbColumn &field)
{
    // Unlike the primary field, a search field may have any displayType. Types 30 and 35 are
    // accepted only here, 22 and 60 only for the primary field, and a many-to-one link gets no
    // exception.
    return IsConsidered(field) && field.isOfDataType({1, 2, 10, 11, 16, 20, 30, 35});
}

void CatalogPropertiesRules::FillNewCatalog(dbTable &catalog, const QString &title, const QString &itemName,
                                            bool displayOnDesktop)
{
    catalog.localName = MakeUniqueLocalName(itemName, nullptr);
    catalog.localTitleName = MakeUniqueLocalName(title, nullptr);
    catalog.tableType = 1;
    // The database name is built from the title already made unique, so localTitleName must be set
    // before this line.
    catalog.dbName = MakeUniqueDBName(catalog.localTitleName, unkCatalogTable, QString());
    catalog.optAllowActivity = false;
    catalog.optAllowProtection = false;
    catalog.optDisplayOnDesktop = displayOnDesktop;
    catalog.optShowSearchBox = true;
    catalog.optShowViewBox = true;
    catalog.optUseCachedRecset = false;
}

CatalogPropertiesRules::CompactPlaces CatalogPropertiesRules::CompactLayout(int itemNameTop)
{
    CompactPlaces places;
    places.displayTop = itemNameTop + 1000;
    // Each position builds on an earlier one, so the order matters: an itemNameTop of 500 gives
    // displayTop 1500, displayTipTop 1455, buttonsTop 2300 and windowHeight 3300.
    places.displayTipTop = places.displayTop - 45;
    places.buttonsTop = places.displayTop + 800;
    places.windowHeight = places.buttonsTop + 1000;
    return places;
}
