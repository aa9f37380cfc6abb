// dbDatabase: the load of the views and their filter items.

#include "data/model/dbDatabase.h"

#include "common/AppRunning.h"
#include "common/MousePointer.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/LoadReport.h"
#include "data/query/dbFilter.h"
#include "data/query/dbView.h"
#include "data/query/StreamedRow.h"
#include "data/query/SqlDialect.h"
#include "data/query/sqlQuery.h"
#include "data/query/vwColumn.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"

#include <limits>
#include <optional>

namespace {

enum { procReloadTableViews = 6181, procLoadAllFilterItems = 6182 };
enum { codeViews = 7, codeFilterItems = 10 };

// The width of a shown column whose stored width is missing or not a number (twips).
constexpr int fallbackColumnWidth = 1500;

// The pieces of a comma list; an empty list has none.
QStringList listPieces(const QString &list)
{
    return list.isEmpty() ? QStringList() : list.split(QLatin1Char(','));
}

// The loaded field of an identifier; nullptr for a piece that names none.
dbColumn *listedField(const QString &piece, qint64 *listedNumber = nullptr)
{
    bool ok = true;
    const qint64 number = LoadReport::wholeNumber(piece, &ok);
    if (!ok || number == 0)
        return nullptr;
    if (listedNumber)
        *listedNumber = number;
    return allColumnsByID().value(SqlDialect::wholeNumberText(number < 0 ? -number : number));
}

// The shown columns and sort keys of a view from its three lists. Positions keep their place in
// the list, so a field no longer loaded leaves a gap; a field listed twice keeps its first place.
void fillViewColumns(dbView &view, const QString &shownList, const QString &widthList, const QString &sortList)
{
    const QStringList shown = listPieces(shownList);
    const QStringList widths = listPieces(widthList);
    for (int i = 0; i < shown.size(); ++i) {
        dbColumn *field = listedField(shown.at(i));
        const QString key = field ? SqlDialect::wholeNumberText(field->ID) : QString();
        if (!field || view.vwColumnsByID.contains(key))
            continue;
        bool widthRead = i < widths.size();
        const int width = widthRead ? LoadReport::wholeNumber(widths.at(i), &widthRead) : 0;
        auto *column = new vwColumn;
        column->viewID = view.ID;
        column->targetColumn = field;
        column->displayOrder = i + 1;
        column->columnWidth = widthRead ? width : fallbackColumnWidth;
        view.vwColumnsByID.Add(column, key);
    }
    const QStringList sorts = listPieces(sortList);
    for (int i = 0; i < sorts.size(); ++i) {
        qint64 listed = 0;
        dbColumn *field = listedField(sorts.at(i), &listed);
        const QString key = field ? SqlDialect::wholeNumberText(field->ID) : QString();
        if (!field || view.sortvwColumnsByID.contains(key))
            continue;
        auto *column = new vwColumn;
        column->viewID = view.ID;
        column->targetColumn = field;
        column->sortOrder = i + 1;
        column->sortDirection = listed < 0 ? -1 : 1;
        view.sortvwColumnsByID.Add(column, key);
    }
}

// The positions of the columns of a view row, looked up once per load.
struct ViewColumns {
    explicit ViewColumns(const StreamedRow &row)
        : id(row.position(QStringLiteral("ID"))), name(row.position(QStringLiteral("viewName"))),
          type(row.position(QStringLiteral("viewType"))), order(row.position(QStringLiteral("viewOrder"))),
          globalView(row.position(QStringLiteral("globalViewID"))), table(row.position(QStringLiteral("vwTableID"))),
          column(row.position(QStringLiteral("vwColumnID"))), menu(row.position(QStringLiteral("vwMenuID"))),
          user(row.position(QStringLiteral("userID"))), isDefault(row.position(QStringLiteral("isDefault"))),
          createdBy(row.position(QStringLiteral("sysCreatedBy"))),
          shownList(row.position(QStringLiteral("displayColumnList"))),
          widthList(row.position(QStringLiteral("colWidthList"))), sortList(row.position(QStringLiteral("sortColumnList")))
    {
    }
    int id, name, type, order, globalView, table, column, menu, user, isDefault, createdBy, shownList, widthList,
        sortList;
};

// The positions of the columns of a filter item row.
struct FilterItemColumns {
    explicit FilterItemColumns(const StreamedRow &row)
        : view(row.position(QStringLiteral("viewID"))), item(row.position(QStringLiteral("itemID"))),
          parent(row.position(QStringLiteral("parentID"))), isLogicOperator(row.position(QStringLiteral("isLogicOperator"))),
          logicType(row.position(QStringLiteral("logicType"))), compType(row.position(QStringLiteral("compType"))),
          compValue(row.position(QStringLiteral("compValue"))),
          path{row.position(QStringLiteral("columnID1")), row.position(QStringLiteral("columnID2")),
               row.position(QStringLiteral("columnID3")), row.position(QStringLiteral("columnID4"))}
    {
    }
    int view, item, parent, isLogicOperator, logicType, compType, compValue;
    int path[4];
};

// Records a default view on its catalog or data menu: a personal one as the user's default, a
// shared one as the public default; the last one loaded wins.
template <class Owner>
void noteDefaultView(Owner &owner, const dbView &view)
{
    if (!view.isDefault)
        return;
    if (view.vwType == 2)
        owner.defaultUserViewID = view.ID;
    else if (view.vwType == 0)
        owner.defaultPublicViewID = view.ID;
}

} // namespace

void dbDatabase::ReloadTableViews()
{
    TraceProcedure(procReloadTableViews);
    if (!bAppRunning())
        return;
    PushPopMousePointer(11);

    // Views of an earlier load stay alive, columns and filter items included, for whoever still
    // holds them; the owners start without views.
    for (const auto &view : m_views.items())
        m_retired.push_back(view);
    m_views.clear();
    allViewsByID().Clear();
    for (dbTable *table : allTablesByID()) {
        table->dbViewsByID.Clear();
        table->defaultUserViewID = 0;
        table->defaultPublicViewID = 0;
    }
    for (dbColumn *field : allColumnsByID())
        field->panelViewID = 0;
    for (dbMenu *menu : allMenusByID()) {
        menu->dbViewsByID.Clear();
        menu->defaultUserViewID = 0;
        menu->defaultPublicViewID = 0;
    }

    LoadReport skipped(QStringLiteral("Views and filter items left out:"));
    dbTable *table = systemTableByCode(codeViews);
    if (!table) {
        TraceProcedure(-procReloadTableViews, 91, __LINE__, QStringLiteral("The view table is not loaded"));
    } else {
        // The shared views and the current user's own; other users' personal views stay out.
        sqlQuery q;
        q.AddAllSelectableColumns(table);
        q.setWhereConditionByName(table, QStringLiteral("viewType"), 1, 0, 2);
        q.setWhereConditionByName(table, QStringLiteral("userID"), 1, currentUserID(), 2);
        q.setSortParameterByName(table, QStringLiteral("viewType"), 1);
        q.setSortParameterByName(table, QStringLiteral("viewOrder"), 1);
        q.setSortParameterByName(table, QStringLiteral("viewName"), 1);
        std::optional<ViewColumns> at;
        // A failed select is reported by the statement builder.
        q.sqlSelectRows(table, [&](const StreamedRow &row) {
            if (!at)
                at.emplace(row);
            auto view = std::make_shared<dbView>();
            bool numbersRead = true;
            view->ID = row.wholeNumber(at->id);
            view->vwName = row.text(at->name);
            view->vwType = LoadReport::wholeNumber(row, at->type, &numbersRead);
            view->vwOrder = LoadReport::wholeNumber(row, at->order, &numbersRead);
            view->globalViewID = LoadReport::wholeNumber(row, at->globalView, &numbersRead);
            view->hostTableID = LoadReport::wholeNumber(row, at->table, &numbersRead);
            view->xColumnID = LoadReport::wholeNumber(row, at->column, &numbersRead);
            view->menuID = LoadReport::wholeNumber(row, at->menu, &numbersRead);
            view->userID = LoadReport::wholeNumber(row, at->user, &numbersRead);
            view->isDefault = row.flag(at->isDefault);
            // A view created by no user was installed with the system.
            view->isProtected = LoadReport::wholeNumber(row, at->createdBy, &numbersRead) == 0;
            const QString key = SqlDialect::wholeNumberText(view->ID);
            // Built only for a report: most rows have none.
            const auto name = [&key, &view] { return QStringLiteral("View %1 \"%2\": ").arg(key, view->vwName); };
            if (!numbersRead) {
                skipped.add(name() + QStringLiteral("its numbers do not read."));
                return;
            }

            // The owner must be loaded, or the view could never be reached.
            const int ownerKind = view->vwObjectLoc();
            dbColumn *ownerField = nullptr;
            dbMenu *ownerMenu = nullptr;
            dbTable *ownerCatalog = nullptr;
            if (ownerKind == 1 && !(ownerField = allColumnsByID().value(SqlDialect::wholeNumberText(view->xColumnID)))) {
                skipped.add(name() + QStringLiteral("its relationship field %1 is not loaded.").arg(view->xColumnID));
                return;
            }
            if (ownerKind == 2 && !(ownerMenu = allMenusByID().value(SqlDialect::wholeNumberText(view->menuID)))) {
                skipped.add(name() + QStringLiteral("its data menu %1 is not loaded.").arg(view->menuID));
                return;
            }
            if (ownerKind == 7 && !(ownerCatalog = allTablesByID().value(SqlDialect::wholeNumberText(view->hostTableID)))) {
                skipped.add(name() + QStringLiteral("its catalog %1 is not loaded.").arg(view->hostTableID));
                return;
            }
            if (!allViewsByID().Add(view.get(), key)) {
                skipped.add(name() + QStringLiteral("the identifier is used twice."));
                return;
            }
            m_views.add(view);
            fillViewColumns(*view, row.text(at->shownList), row.text(at->widthList), row.text(at->sortList));

            if (ownerField) {
                // The first view loaded, or the last default view.
                if (ownerField->panelViewID == 0 || view->isDefault)
                    ownerField->panelViewID = view->ID;
            } else if (ownerMenu) {
                ownerMenu->dbViewsByID.Add(view.get(), key);
                noteDefaultView(*ownerMenu, *view);
            } else if (ownerCatalog) {
                ownerCatalog->dbViewsByID.Add(view.get(), key);
                noteDefaultView(*ownerCatalog, *view);
            }
        });
    }

    LoadAllFilterItems(skipped);
    skipped.report(procReloadTableViews, __LINE__);
    PushPopMousePointer(-1);
}

void dbDatabase::LoadAllFilterItems(LoadReport &skipped)
{
    TraceProcedure(procLoadAllFilterItems);
    if (!bAppRunning())
        return;
    dbTable *table = systemTableByCode(codeFilterItems);
    if (!table) {
        TraceProcedure(-procLoadAllFilterItems, 91, __LINE__, QStringLiteral("The filter item table is not loaded"));
        return;
    }
    sqlQuery q;
    q.AddAllSelectableColumns(table);
    q.setSortParameterByName(table, QStringLiteral("viewID"), 1);
    q.setSortParameterByName(table, QStringLiteral("parentID"), 1);

    constexpr int smallest = std::numeric_limits<qint16>::min();
    constexpr int largest = std::numeric_limits<qint16>::max();
    std::optional<FilterItemColumns> at;
    // A failed select is reported by the statement builder.
    q.sqlSelectRows(table, [&](const StreamedRow &row) {
        if (!at)
            at.emplace(row);
        bool numbersRead = true;
        const int viewID = LoadReport::wholeNumber(row, at->view, &numbersRead);
        // Items of views not loaded (other users' personal views, deleted views) are left alone.
        dbView *view = numbersRead ? allViewsByID().value(SqlDialect::wholeNumberText(viewID)) : nullptr;
        if (!view)
            return;
        auto item = std::make_unique<dbFilter>();
        item->viewID = viewID;
        const int itemIndex = LoadReport::wholeNumber(row, at->item, &numbersRead);
        const int parentIndex = LoadReport::wholeNumber(row, at->parent, &numbersRead);
        item->isLogicOperator = row.flag(at->isLogicOperator);
        item->logicType = LoadReport::wholeNumber(row, at->logicType, &numbersRead);
        item->compType = LoadReport::wholeNumber(row, at->compType, &numbersRead);
        item->compValue = row.text(at->compValue);
        const QString key = SqlDialect::wholeNumberText(itemIndex);
        const auto name = [&key, viewID] { return QStringLiteral("Filter item %1 of view %2: ").arg(key).arg(viewID); };
        if (!numbersRead || itemIndex < smallest || itemIndex > largest || parentIndex < smallest
            || parentIndex > largest) {
            skipped.add(name() + QStringLiteral("its numbers do not read."));
            return;
        }
        if (view->vwFiltersByID.contains(key)) {
            skipped.add(name() + QStringLiteral("the item number is used twice."));
            return;
        }
        item->itemIndex = qint16(itemIndex);
        item->parentIndex = qint16(parentIndex);
        // The path of fields ends at the first identifier that is 0 or less.
        dbColumn **path[] = {&item->targetColumn1, &item->targetColumn2, &item->targetColumn3, &item->targetColumn4};
        for (int k = 0; k < 4; ++k) {
            bool read = true;
            const int fieldID = LoadReport::wholeNumber(row, at->path[k], &read);
            if (!read || fieldID <= 0)
                break;
            *path[k] = allColumnsByID().value(SqlDialect::wholeNumberText(fieldID));
            if (!*path[k])
                skipped.add(name() + QStringLiteral("its field %1 is not loaded.").arg(fieldID));
        }
        view->vwFiltersByID.Add(item.release(), key);
    });
}
