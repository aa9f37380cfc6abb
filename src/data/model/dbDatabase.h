#pragma once

#include "common/KeyedCollection.h"
#include "common/ObjectLookup.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class LoadReport;
class dataStore;
class dbDataSet;
class dbColumn;
class dbDesObject;
class dbMenu;
class dbTable;
class dbView;
class dbUser;
class dbUserGroup;
struct SqlResult;
class dbConnection;

// The open database held in memory. The structure load reads the catalog and field rows of
// the system tables, makes one dbTable per catalog or system table and one dbColumn per field,
// files them in allTablesByID and allColumnsByID (ModelCaches.h), binds each system table to
// its table code and links fields to their catalogs, built-in fields, relationship partners
// and primary fields. The model owns these objects: an object of an earlier load stays valid
// (but stale) after a reload, so a holder can rebind it by identifier.
class dbDatabase
{
public:
    dbDatabase() = default;
    dbDatabase(const dbDatabase &) = delete;
    dbDatabase &operator=(const dbDatabase &) = delete;

    // Loads catalogs and fields and binds the system tables. 1 loaded; -3 the rows could not
    // be read or linked (the user has been told, "Critical Database Failure"); 0 nothing done
    // because the program is shutting down. A catalog or field row that cannot be loaded (its
    // catalog does not exist, its database name repeats another field's of the catalog
    // without regard to case, its identifier is missing or repeated) is skipped; the skipped
    // rows are reported once in one message and the rest loads.
    int ReloadTableStructures();

    // True when a field of that identifier (a number, or a text read as its leading number)
    // was loaded by the last structure load.
    bool CheckColumnExistsByID(const QVariant &vQueryColumnID) const;
    // The first catalog in list order whose title or item name equals the name exactly, of
    // the kind asked for (0 any); nullptr when none.
    dbTable *GetTableObjectFromLocalName(const QString &sTableLocalName, int reqTableType) const;
    // The same by table name, trimmed and without regard to case.
    dbTable *GetTableObjectFromDBName(const QString &sDBname, int reqTableType) const;
    // The owner of a record read from the database; 0 when the catalog has no owner field, the
    // record does not exist or the read fails.
    int GetRecordOwnerID(dbTable *targetTable, int targetRowID) const;
    // The number of user catalogs (kind 1).
    int GetUserTableCount() const;
    // The number of active user accounts.
    int GetActiveUserCount() const;

    // The texts of the rows the last structure load skipped (empty when it skipped none).
    const QStringList &skippedRows() const { return m_skippedRows; }

    // ---- database version -----------------------------------------------------------------
    // The stored schema version: "2.2.0" when the database has no version row, "?" when it
    // cannot be read (not reported).
    QString GetDatabaseVersion() const;
    // Writes the schema version (inserts the row when there is none, else updates it with the
    // modification time); 1 written, -1 failed (not reported).
    int setDatabaseVersion(const QString &sNewVersion);
    // ---- configuration store (KS_sysConfig) --------------------------------------------------
    // The value of a global setting (owner 0): the default only when the database has no
    // such row; an existing empty value reads "". A failed select gives the default (the
    // statement builder reports it); any other failure is reported and gives "".
    QString ReadGlobalPrefFromDB(const QString &sConfName, const QString &sDefaultValue);
    // Writes a global setting as text: inserts its row when there is none, else updates every
    // row of owner 0 and that key. 1 written, -3 failed (reported); callers may ignore it.
    int WriteGlobalPrefToDB(const QString &sConfName, const QVariant &vConfValue);

    // ---- option lists ----------------------------------------------------------------------
    // Fills clOptionList of every loaded field from KS_sysOptionLists, each field's entries in
    // list order; does nothing once shutdown has begun. A row whose field is not loaded, whose
    // identifier the field already holds or whose number is not a number is skipped; the
    // skipped rows are reported once and the rest loads. The model owns the entries: entries of
    // an earlier load stay valid for whoever still holds them.
    void ReloadOptionLists();

    // ---- design objects --------------------------------------------------------------------
    // Replaces allDesObjectsByID and every catalog's dbDesignItemsByID by the stored record-form
    // and tool-box items (report items are loaded with their template), makes each field
    // placement its field's designObject and puts every catalog's form items in stacking
    // order; does nothing once shutdown has begun. Needs the catalogs and fields loaded. A row
    // whose catalog or placed field is not loaded is skipped; the skipped rows are reported
    // once and the rest loads. Objects of an earlier load stay valid for whoever holds them.
    // Last, the design-objects-reloaded hook puts the loaded report template's items back.
    void ReloadDesignObjects();

    // ---- clean-up ----------------------------------------------------------------------------
    // Flags, in the database, every catalog with a computed field that reads related records
    // (tasks 3 to 8) through a relationship step of kind 3, 4 or 5 whose partner catalog is
    // the changed catalog, so that its stored values get recalculated.
    void MarkTablesToRecalculate(dbTable *modTable);
    // Repairs the filter trees of all views: an AND/OR item with one child gives its place to
    // the child, one without children is deleted; each repair starts the scan again, and the
    // number of scans is bounded by the operator items found at the start. Runs in the
    // caller's transaction, if any. 1 every operator has two children or more; -3 a statement
    // failed (the scan stops; the caller rolls back); -1 an unexpected failure.
    int CleanUpAllFilterSets();
    // Turns every computed field of tasks 3 to 8 whose data path names a field that is not
    // loaded into an expression field with an empty formula: a text expression (task 1, Small
    // Text) where its result is stored as text, else a numeric one (task 0, Decimal); writes
    // the field's option string and the placement's formula, and changes the model to match.
    void CleanUpAllMathColumns();
    // ---- data menus and views ---------------------------------------------------------------
    // Loads every data menu into allMenusByID and into its parent catalog's dbMenusByID, by
    // parent catalog and then list order (equal places in stored order); does nothing once
    // shutdown has begun. The menus start without views until the views are loaded again. A
    // menu whose parent catalog is not loaded, whose numbers do not read or whose identifier
    // repeats is skipped; the skipped rows are reported once and the rest loads.
    void ReloadDataMenus();
    // Loads the shared views and the current user's own (shared first, then by order and name)
    // with their columns, sort keys and filter items, and hangs each on its catalog, data menu
    // or relationship field with the owners' default views; does nothing once shutdown has
    // begun. A view whose owner is not loaded is skipped, as are filter items of views not
    // loaded; what is skipped is reported once and the rest loads. Views and menus of earlier
    // loads stay valid for whoever still holds them.
    void ReloadTableViews();

    // ---- catalog deletion ----------------------------------------------------------------------
    // Deletes a user catalog: pass by pass, each after a full reload, its first relationship
    // field, else its first user or computed field, each in a transaction of its own, then the
    // catalog's own rows and table in one last transaction (dbTable::DropTableFromDB), whose
    // status is returned. A field whose drop fails, or that is still there after a drop that
    // succeeded, ends the deletion with the message "Could not delete field "<name>"" and that
    // status (-4 for a field that stays); the fields dropped before stay dropped. -1 (reported,
    // nothing dropped) for a system catalog or table; 0 when the identifier names no loaded
    // catalog (reported). The caller reloads the model afterwards.
    int DropTable(int lDropTableID);

    // ---- full reload -------------------------------------------------------------------------
    // Rebuilds the whole model from the system tables after a change of the schema; does nothing
    // once shutdown has begun. Catalogs, fields, users and data menus leave their caches, then
    // every loader runs in turn: structures, option lists, design objects, data menus, groups,
    // users (the current user rebound and his rights resolved again), views, the current user's
    // reminders; last, computed fields whose paths name missing fields are repaired. Each loader
    // reports and absorbs its own failures and the next one runs. A failure of the reload itself
    // shows "Database Failure": Retry goes on with the next step and lets later failures of the
    // same run pass silently, Cancel ends the program at once (EndApplicationImmediately, status
    // 1). Objects of earlier loads stay alive, out of the caches, with their references intact.
    void ReloadDatabaseObjects();

    // ---- services --------------------------------------------------------------------------
    // The password of local database files (dbConnection::DefaultLocalPassword).
    QString GetDefaultDatabasePassword() const;
    // The attachment sub-folder for the next stored file: the newest file's folder until it
    // holds maxFilesPerSubFolder files, then the next hexadecimal name ("001" for the first
    // file); the folder is made, owner-only, in the attachment store and then in the cache. ""
    // when a folder cannot be made or the files table cannot be read.
    QString GetCurrentDataSubFolderName();
    // Empties the process-wide cache of select results.
    void CleanRecSetCache();
    // At the end of the process: the objects of earlier model loads, kept alive while the
    // program runs for whoever still holds one, stay alive for good instead of being destroyed
    // one by one as the process ends (every reload of the model during a day adds its whole
    // model to them); the end of the process gives their memory back at once.
    void KeepRetiredObjectsToTheEnd();
    // The custom report templates of the catalog (of all catalogs without one), oldest change
    // first, each as ID, reportName, repType and repTableID joined by the character 27. A
    // failed read gives an empty list and, when asked, ok false.
    QStringList GetReportTemplates(const dbTable *targetTable, bool *ok = nullptr);

    // ---- users, groups and the current user's reminders --------------------------------------
    // These loads own their objects like the structure load: an object of an earlier load stays
    // valid (but stale) after a reload. Each of the three reloads does nothing once shutdown has
    // begun; a failure is reported and ends the reload where it stands (a failed query loads
    // nothing).

    // Rebuilds allUsersByID from KS_sysUsers (every account, active or not, in stored order) and
    // rebinds currentUser() to the new object of its identifier, whose preferences it reloads;
    // with autoRefreshAccessRights the rights are then resolved again (ReloadAccessRights).
    // When the logged-on account is now inactive or deleted, nobody stays logged on: a fresh
    // account is bound, bLoginSucceeded() is cleared, every right is withdrawn and the logon
    // withdrawn hook (LogonWithdrawnHook.h) runs.
    // The busy pointer shows while it runs and the pointer before it comes back, also after a
    // failure.
    void ReloadAllUsers(bool autoRefreshAccessRights);
    // Rebuilds allUserGroupsByID from KS_sysUserGroups, each group's rights string decoded.
    void ReloadAllUserGroups();
    // Rereads the check-out time and online state of the other loaded users. A user whose state
    // is not 0 and whose last check-out lies more than 60 seconds before now (or is no valid
    // time) shows 9 "Unknown"; the current user shows his prefOnlineStatus.
    void RefreshUserStates();
    // Rebuilds the due queue userAlarmsByID (notify/) from the active reminders with a fire time
    // of the current user or of every user (alrUserID 0), in fire-time order: a field reminder
    // while its field has reminders enabled, a reminder without a field when it is custom. A
    // reminder whose field is not loaded is skipped, the skipped ones reported once. With
    // bReloadOnDemand it reloads only when a reminder row of the current user or of every user
    // changed since the last reload.
    void ReloadUserAlarms(bool bReloadOnDemand);

    // ---- access rights -----------------------------------------------------------------------
    // Resolves what currentUser() may do onto the objects every window reads: the global rights
    // on the user, the record rights on the catalogs, the field levels on the fields. Every right
    // is withdrawn first; the user's active groups (in membership order) give theirs, each
    // narrowed or widened by its own directives, and combine by OR and by the higher level; the
    // user's own directives come last and replace the combined result. System tables never get
    // a right. Fails closed: a directive whose catalog or field is not loaded is left out
    // (reported once per resolution); without the directives (a failed query) no catalog keeps a
    // record right; any other failure withdraws every right. The busy pointer shows meanwhile;
    // the rights-changed hook (AccessRightsChangedHook.h) runs once at the end in every case.
    void ReloadAccessRights();
    // Whether the current user may perform the action (AccessActionCode: 0 select, 1 update,
    // 2 create, 3 delete, 4 activate, 5 protect, 6 import, 7 export) on a record of the catalog
    // with that owner: the owner rights for his own records, else the any-user rights; create
    // has only the any-user right, protect needs the catalog's optAllowProtection. False for any
    // other action.
    bool checkRowAccessRight(const dbTable *targetTable, int reqAction, int rowOwnerUserID) const;
    // The current user's level on the field for a record of that owner: 0 none, 1 read, 2 read
    // and write; a computed field's level is at most that of every field its formula reads
    // (FieldReadRule).
    int checkColumnAccessRight(const dbColumn *targetColumn, int rowOwnerUserID) const;
    // Which records the current user may import (6) or export (7): 1 his own, 2 other users',
    // 3 all, 0 none. Import needs update and import, export needs select and export, both on
    // the same set of records.
    int GetImportExportRight(const dbTable *targetTable, int reqAction) const;

    // ---- login ---------------------------------------------------------------------------------
    // Logs on the first loaded account of that login name (trimmed, without regard to case) when
    // it is active and the password matches its stored form: the account becomes currentUser(),
    // its lastLogonTime is stamped and bLoginSucceeded() is set. 1 logged on; -1 refused (no such
    // account, not active, wrong password), nothing changed and nothing reported. After three
    // refusals in a row in this run each further check first waits (currentClock().wait, the
    // busy pointer showing) one second more than the one before, 1 s for the fourth, at most
    // 10 s; a logon resets it. A name without an account costs a verification as a known one
    // does. A password still stored in the old form is stored anew (argon2id) at its logon.
    int TryLogin(const QString &sUserName, const QString &sPassword);
    // The refused logons in a row since the last logon of this run.
    int failedLogonsInRow() const { return m_failedLogons; }

    // Checks the stored version at connection time and, with the user's consent, compacts the
    // local file and upgrades the database step by step to the version this program expects.
    // 1 current (or upgraded); -1 unknown version or a failed step; -2 declined; 0 no step
    // applied and the version is still not current, or an unexpected failure.
    int UpgradeDatabaseVersionOnDemand();

private:
    // The upgrade steps, each from one known version to the next, in one transaction.
    int UpgradeDatabaseTo230();
    int UpgradeDatabaseTo300();
    int UpgradeDatabaseTo310();
    int UpgradeDatabaseTo320();
    int UpgradeDatabaseTo330();

    // Takes catalogs, fields, users and data menus out of their caches, keeping the objects alive.
    void RetireModelCaches();
    // Run the select of the catalog / field rows and load each row as it is read; the
    // statement's outcome (without rows).
    SqlResult loadCatalogRows(dbConnection &conn);
    SqlResult loadFieldRows(dbConnection &conn);
    void bindBuiltInFields();
    int linkRelationshipPartners(QString *error, QString *sql);
    int linkPrimaryFields(QString *error, QString *sql);
    void reportSkippedRows();
    int failLoad(int errNo, int lineNo, const QString &description, const QString &sql);

    QString columnIDList = QStringLiteral("/");
    int m_failedLogons = 0;             // refused logons in a row (TryLogin)
    QStringList m_skippedRows;
    QSet<int> m_skippedFieldIDs;        // field rows skipped by this load, reported once
    int m_lastFieldRowCount = 0;        // the field rows of the last load (to size the cache)
    // The fields and design objects of each catalog in the last load, by catalog identifier:
    // the next load sizes the catalogs' collections once instead of growing them.
    QHash<int, int> m_lastFieldCounts;
    QHash<int, int> m_lastDesignItemCounts;
    ObjectCache<dbTable> m_tables;      // the objects of the current load
    ObjectCache<dbColumn> m_columns;
    std::vector<std::shared_ptr<dataStore>> m_optionEntries;  // the option entries of the current load
    std::vector<std::shared_ptr<dbDesObject>> m_designObjects;  // the design objects of the current load
    std::vector<std::shared_ptr<void>> m_retired;   // objects of earlier loads, kept alive

    // The filter items of the loaded views (the end of ReloadTableViews).
    void LoadAllFilterItems(LoadReport &skipped);
    // The access-right resolution: what one resolution left out, one pass of directives, the
    // merge of one group's working copies onto the real catalogs and fields.
    struct RightsResolution;
    void ApplyDirectives(dbDataSet &directives, const KeyedCollection<dbTable *> &tables,
                         const KeyedCollection<dbColumn *> &columns, int groupID, RightsResolution &resolution);
    void MergeGroupRights(const KeyedCollection<dbTable *> &tables, const KeyedCollection<dbColumn *> &columns,
                          bool bMergeWithPrevious);
    ObjectCache<dbMenu> m_menus;        // the data menus of the current load
    ObjectCache<dbView> m_views;        // the views of the current load
    ObjectCache<dbUser> m_users;                    // the accounts of the current user load
    ObjectCache<dbUserGroup> m_groups;              // the groups of the current group load
    std::vector<std::shared_ptr<void>> m_alarms;    // the reminders of the current due queue
    // The moment the due queue was last reloaded, as yyyymmddhhnnss; 0 before the first.
    qint64 lastAlarmReloadTime = 0;
};

// The program's open database, created on first use.
dbDatabase &currentDatabase();
