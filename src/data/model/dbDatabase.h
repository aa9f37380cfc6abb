#pragma once

#include "common/ObjectLookup.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class dataStore;
class dbColumn;
class dbDesObject;
class dbTable;
class dbUser;
class dbUserGroup;
struct SqlResult;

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

    // ---- users, groups and the current user's reminders --------------------------------------
    // These loads own their objects like the structure load: an object of an earlier load stays
    // valid (but stale) after a reload. Each of the three reloads does nothing once shutdown has
    // begun; a failure is reported and ends the reload where it stands (a failed query loads
    // nothing).

    // Rebuilds allUsersByID from KS_sysUsers (every account, active or not, in stored order) and
    // rebinds currentUser() to the new object of its identifier, whose preferences it reloads;
    // with autoRefreshAccessRights the rights are then resolved again (ReloadAccessRights).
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
    // bReloadOnDemand it reloads only when a reminder row of the current user changed since the
    // last reload.
    void ReloadUserAlarms(bool bReloadOnDemand);
    // Resolves the current user's effective rights from his active groups and the access-right
    // directives. The resolution is not built yet: for now it changes nothing.
    void ReloadAccessRights();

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

    void loadCatalogRows(const SqlResult &rows);
    void loadFieldRows(const SqlResult &rows);
    void bindBuiltInFields();
    int linkRelationshipPartners(QString *error, QString *sql);
    int linkPrimaryFields(QString *error, QString *sql);
    void reportSkippedRows();
    int failLoad(int errNo, int lineNo, const QString &description, const QString &sql);

    QString columnIDList = QStringLiteral("/");
    QStringList m_skippedRows;
    QSet<int> m_skippedFieldIDs;        // field rows skipped by this load, reported once
    ObjectCache<dbTable> m_tables;      // the objects of the current load
    ObjectCache<dbColumn> m_columns;
    std::vector<std::shared_ptr<dataStore>> m_optionEntries;  // the option entries of the current load
    std::vector<std::shared_ptr<dbDesObject>> m_designObjects;  // the design objects of the current load
    std::vector<std::shared_ptr<void>> m_retired;   // objects of earlier loads, kept alive
    ObjectCache<dbUser> m_users;                    // the accounts of the current user load
    ObjectCache<dbUserGroup> m_groups;              // the groups of the current group load
    std::vector<std::shared_ptr<void>> m_alarms;    // the reminders of the current due queue
    // The moment the due queue was last reloaded, as yyyymmddhhnnss; 0 before the first.
    qint64 lastAlarmReloadTime = 0;
};

// The program's open database, created on first use.
dbDatabase &currentDatabase();
