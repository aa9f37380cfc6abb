#pragma once

#include <QList>
#include <QString>

#include <memory>

class dataStore;
class dbColumn;
class dbMenu;
class dbView;
class ScriptCatalog;

// What an expression needs of the record list a statistics box belongs to. The model types
// are only named here: the aggregates that read them work on the data floor.
class ScriptRecordList
{
public:
    virtual ~ScriptRecordList() = default;
    virtual ScriptCatalog *targetTable() const = 0;
    // The view chosen in the list; nullptr when none.
    virtual dbView *selectedView() const = 0;
    // True while a search is applied to the list.
    virtual bool searchFilterIsActive() const = 0;
    // The search conditions (condColumn, condCompType, condCompValue): one for the chosen
    // search field, or one per searchable field for "Any Field"; a search value that cannot be
    // read is described in sRetErrorDesc.
    virtual QList<std::shared_ptr<dataStore>> GetSearchQueryData(QString &sRetErrorDesc) const = 0;
    // The data menu the list belongs to; nullptr for a catalog's own list.
    virtual dbMenu *targetMenu() const = 0;
    // The relationship field of a data-menu or sub list; nullptr when none.
    virtual dbColumn *targetColumn() const = 0;
    // The parent record of such a list.
    virtual int xFilterRecordID() const = 0;
};
