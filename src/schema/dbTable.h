#pragma once

#include "data/model/KeyedCollection.h"

#include <QString>

class dbColumn;
class dbMenu;
class dbDesObject;
class dbView;

// One catalog (a record type with a table of its own) or one system table, in memory: its
// row of KS_sysTables, its fields, data menus, design items and views, the current user's
// rights on it, and the built-in fields every record operation needs. Field, menu, design-item
// and view objects are owned by the model's caches.
class dbTable
{
public:
    int ID = 0;
    QString localName;          // singular item name
    QString localTitleName;     // plural title
    QString dbName;             // table name in the database
    int tableType = 0;          // 1 user catalog, 2 system catalog with records, 3 system table
    KeyedCollection<dbColumn *> dbColsByID;
    KeyedCollection<dbColumn *> dbColsByName;
    KeyedCollection<dbMenu *> dbMenusByID;
    KeyedCollection<dbDesObject *> dbDesignItemsByID;
    KeyedCollection<dbView *> dbViewsByID;
    int defaultPublicViewID = 0;
    int defaultUserViewID = 0;

    bool authSelectAnyUser = false;
    bool authCreateAnyUser = false;
    bool authUpdateAnyUser = false;
    bool authDeleteAnyUser = false;
    bool authActivateAnyUser = false;
    bool authProtectAnyUser = false;
    bool authImportAnyUser = false;
    bool authExportAnyUser = false;
    bool authSelectOwner = false;
    bool authUpdateOwner = false;
    bool authDeleteOwner = false;
    bool authActivateOwner = false;
    bool authProtectOwner = false;
    bool authImportOwner = false;
    bool authExportOwner = false;

    dbColumn *IDColumn = nullptr;
    dbColumn *primaryColumn = nullptr;
    dbColumn *recStatusColumn = nullptr;
    dbColumn *recOwnerColumn = nullptr;
    int searchColID = 0;
    int searchCompType = 0;
    int displayOrder = 0;

    bool optAllowActivity = false;
    bool optAllowProtection = false;
    bool optDisplayOnDesktop = false;
    bool optShowSearchBox = false;
    bool optShowViewBox = false;
    bool optUseCachedRecset = false;
    bool optRecalcMathFields = false;

    int objectType = 1;

    // The field whose database name equals the name (trimmed, without regard to case),
    // optionally only among the given column kinds; nullptr when none matches.
    dbColumn *GetColumnObjectFromDBName(const QString &sColDBname,
                                        const QList<int> &colTypes = QList<int>()) const;
    // True when a field of that identifier belongs to the catalog.
    bool ColumnExists(int lCheckColumnID) const;
    // The record state as the catalog's activity and protection options let it be seen.
    int GetEffectiveActivityStatus(int recState) const;
    // Releases the references to other model objects.
    void Kill();
};
