#pragma once

#include "common/KeyedCollection.h"

#include <QList>
#include <QString>

#include <memory>

class dbColumn;
class dbMenu;
class dbDesObject;
class dbView;
class ScriptCatalog;
class TableScriptCatalog;

// One catalog (a record type with a table of its own) or one system table, in memory: its
// row of KS_sysTables, its fields, data menus, design items and views, the current user's
// rights on it, and the built-in fields every record operation needs. Field, menu, design-item
// and view objects are owned by the model's caches.
class dbTable
{
public:
    dbTable();
    ~dbTable();
    dbTable(const dbTable &) = delete;
    dbTable &operator=(const dbTable &) = delete;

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

    // The plural title, the item name, and the English plural of the item name (the title when
    // no plural is formed); with bFixAndChar every "&" is doubled so the name shows in a caption.
    QString getTitleName(bool bFixAndChar = false) const;
    QString getItemName(bool bFixAndChar = false) const;
    QString getPluralName(bool bFixAndChar = false) const;
    // The user's default view, else the public default view, else the first view; 0 when none.
    int GetDefaultViewID() const;

    // The stored recalculation-required flag, shared by every user of the database. It is
    // read again from the catalog's row only after more than a second without a call, so
    // record lists may ask for it freely. A failed read counts as not required.
    bool optRecalcRequired();
    // Sets or clears the stored flag: reads the row's current option string, replaces its
    // seventh character and writes the whole text back (the last writer wins). The flag loaded
    // with the catalog (optRecalcMathFields) stays as it is. 1 written, -3 the read or the
    // write failed (nothing written after a failed read), 0 an unexpected failure.
    int setOptRecalcRequired(bool bValue);

    // Sets the seven option flags from an option string; the text is padded on the right with
    // "0" to 20 characters in place (a longer text stays whole).
    void DecodeOptionSet(QString &sSourceOptionSet);
    void DecodeOptionSet(const QString &sSourceOptionSet);
    // The 20-character option string of the seven flags; positions 8 to 20 are "0".
    QString BuildOptionSet() const;

    // True when a field of that identifier belongs to the catalog.
    bool ColumnExists(int lCheckColumnID) const;
    // True when a data menu of that identifier belongs to the catalog.
    bool MenuExists(int lCheckMenuID) const;
    // The first field whose visible name equals the name (trimmed, without regard to case),
    // only among the given column kinds when any are given; nullptr when none matches.
    dbColumn *GetColumnObjectFromLocalName(const QString &sColLocalName,
                                           const QList<int> &colTypes = QList<int>()) const;
    // The same by database name.
    dbColumn *GetColumnObjectFromDBName(const QString &sColDBname,
                                        const QList<int> &colTypes = QList<int>()) const;
    // The first data menu, and the first view, of the catalog whose name equals the name
    // trimmed, without regard to case (the stored name is not trimmed); nullptr when none does.
    dbMenu *GetMenuObjectFromMenuName(const QString &sMenuName) const;
    dbView *GetViewObjectFromViewName(const QString &sViewName) const;
    // The field that names a record when no primary field is stored: the first user field that
    // is a Full Name, else a First Name, else refuses duplicates, else Small Text, else Long
    // Text; without one, the "ID" field.
    dbColumn *GetOptimumDisplayColumn() const;
    // The record state as the catalog's activity and protection options let it be seen.
    int GetEffectiveActivityStatus(int recState) const;
    // Keeps the record form's items in stacking order. A target item first goes to the front
    // (reqDirection 1) or to the back (any other value): field placements and labels always
    // stay above the other drawings. Then the visible record-form items are ordered by their
    // stacking numbers (stable), renumbered 1 to n and moved, in that order, to the end of
    // dbDesignItemsByID; every other item keeps its place. A target that is invisible or not on
    // the form only gets its front or back value.
    void RefreshFormItemZorder(dbDesObject *targetDesObject, int reqDirection);
    // The catalog as expressions see it; one adapter per catalog, valid while it lives.
    ScriptCatalog *scriptCatalog();

    // Withdraws all fifteen record rights of the current user.
    void ResetAuthRights();
    // Releases the references to other model objects.
    void Kill();

private:
    QString m_storedOptionSet;          // the last stored option string read
    double m_lastRecalcQuery = -1.0;    // when optRecalcRequired was last asked; < 0 never
    std::unique_ptr<TableScriptCatalog> m_scriptCatalog;
};
