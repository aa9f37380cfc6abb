#pragma once

#include "common/KeyedCollection.h"

#include <QList>
#include <QHash>
#include <QString>

#include <memory>

class dataStore;
class sqlQuery;
class ProgressReporter;
class QObject;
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
    // write failed (nothing written after a failed read), 0 an unexpected failure. wasSet, when
    // given, receives the flag as the row held it before (after a successful read).
    int setOptRecalcRequired(bool bValue, bool *wasSet = nullptr);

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

    // ---- schema writers -------------------------------------------------------------------
    // Each writes rows and physical tables only, never the caches: the caller reloads the model
    // afterwards. Table and column names must be plain (SqlDialect::isPlainName): any other name
    // is refused with -1 before any statement. The creators run in one transaction (a level of
    // the caller's, if one is open): the first step that does not give 1 rolls everything back,
    // and its status is returned; -4 an unexpected failure (rolled back); 0 the transaction could
    // not be begun. New identifiers are those the inserts themselves return, kept on the objects
    // also when a later step fails (callers use them only after a 1).

    // Creates the catalog described by localName, localTitleName, dbName, tableType,
    // displayOrder and the option flags: its table with the key ID, its KS_sysTables row (ID is
    // set from it), and the seven built-in fields (ID, the four audit fields, sysStatus,
    // sysOwnerID), each with its field row, its hidden record-form placement and, but for ID, its
    // column.
    int CreateNewUserTable();
    // Writes the names, kind, option string, primary field (0 without one), search field and
    // search comparison to the catalog's row; the table itself is never touched. 1 written, -3
    // the statement failed, -1 a table name that is not plain, 0 an unexpected failure.
    int UpdateUserTable();
    // Adds a field of any data type but option lists and relationships to the catalog: its
    // column (the storage type of a computed field's result; indexed when optUseIndex asks and
    // the engine indexes here), its field row (a computed field gets kind 2) and its placement,
    // made from the caller's placement object. Sets vNewColumn->ID.
    int CreateUserColumnStandart(dbColumn *vNewColumn, dbDesObject *vNewDesObject);
    // Adds an option-list field: its column, its field row, one KS_sysOptionLists row per entry
    // (dataValue, dataNumValue, list order from 1), the identifier of the last entry marked
    // dataIsDefault as the field's default (0 when none), and its placement.
    int CreateUserColumnOptionList(dbColumn *vNewColumn, dbDesObject *vNewDesObject,
                                   const QList<dataStore *> &clOptions);
    // Adds a relationship, a pair of fields in their two catalogs (each field's parentTable and
    // xRefTable set): the link column on the "many" side (kind 4: the first field's, kind 3 the
    // second's; other kinds have none), the two field rows naming each other as counter fields,
    // and one placement in each catalog made from the one placement object. Sets both IDs.
    int CreateUserColumnXReference(dbColumn *vFirstColumn, dbColumn *vSecondColumn, dbDesObject *vNewDesObject);
    // The number of user and computed fields (column kinds 0 and 2) in memory.
    int CountUserColumns() const;
    // The last step of deleting a user catalog (dbDatabase::DropTable, once its user, computed
    // and relationship fields are gone), in one transaction: the remaining field rows, the data
    // menus it shows or lists, its field settings and row, its views (every user's), the access
    // directives on it and its fields, its design items, its report templates and, last, its
    // table. 1 done; the status of the first step that failed, after a rollback; -1 a catalog
    // that is not a user catalog or whose table name is not plain; -4 an unexpected failure; 0
    // no transaction.
    int DropTableFromDB();

    // ---- record operations ----------------------------------------------------------------
    // None of them changes the loaded model; the caller reloads what it shows.

    // Deletes one record, and only when that succeeded what points at it: the links to it held
    // by partner records (kinds 1, 2, 3; set to 0 with their modified stamps), its many-to-many
    // link rows on either side, and every user's reminders on its date and date-time fields
    // (their pop-ups closed, the current user's due queue left). No transaction of its own: the
    // statements join the caller's. The status of the row delete (1 also when no row matched;
    // the clean-up does not change it), 0 an unexpected failure before the row delete.
    int DeleteSingleRecord(int deleteRowID);
    // Deletes the record form's drawings, every item but the field placements. 1 done, -3 the
    // statement failed, 0 an unexpected failure.
    int DeleteAllDrawingObjectsFromDB();
    // Deletes every record in one transaction (a level of the caller's, if one is open): first
    // the partner links to them (kinds 1, 2, 3), the link rows of the many-to-many fields and
    // the reminders of the date and date-time fields, then the rows; any failure rolls it all
    // back. After the commit the deleted reminders close and leave the due queue. 1 done, -3 a
    // statement or the transaction failed, 0 an unexpected failure (rolled back).
    int DeleteAllRecords();
    // Recomputes the stored values of the catalog's computed fields (targetColumn alone when
    // given) and writes them record by record. All records (targetRecordID 0 or less): the
    // run takes place in the progress window (task 26, owned by frmParent); -2 cancelled, -3 a
    // page could not be read, else 1, failed evaluations not counting. One record: directly;
    // -1 when an evaluation failed, -3 the record could not be read, else 1. 0 an unexpected
    // failure.
    int RecalculateComputedFieldsForAllRecords(QObject *frmParent, dbColumn *targetColumn, int targetRecordID);
    // The run itself: one expression engine and one "Math" for the run; pages of 1000 records
    // from the highest identifier down; per record one update carrying all its recomputed
    // values (a failed evaluation stores the empty value and counts), committed in batches.
    // With all records it reports to progress (the maximum, "Calculating record# n") and stops
    // after a record when the cancel flag is set; with one record progress may be nullptr. The
    // failure count (0 or more), -2 cancelled, -3 a page could not be read, 0 no record.
    // A run over all records sets the catalog's recalculation-required flag before its first
    // batch and clears it once every record is done, so that a run cut short leaves the flag
    // for the record lists; a run of one field clears only a flag it set itself. One record
    // leaves the flag alone.
    int ProgressRecalcComputedFieldsForAllRecords(ProgressReporter *progress, dbColumn *targetColumn = nullptr,
                                                  int targetRecordID = 0);
    // The same for the given records only, every computed field, read a slice of identifiers
    // to a page and written in batches; the other records, and their modification stamps, are
    // not touched. The flag is set meanwhile and cleared afterwards only when this run set it.
    // Results as above (0 also for an empty list).
    int RecalculateComputedFieldsForRecords(ProgressReporter *progress, const QList<int> &recordIDs);
    // Copies records of the request (dtScope 15: the selected records of the page the list
    // shows; 16, 17: every record of dtQuery) with the fields of dtDispColumnList to the
    // clipboard as plain text, shaped by the global copy preferences; the hourglass shows
    // meanwhile. A select that fails leaves the clipboard as it was.
    void CopyRecordsToClipboard(dataStore &dsData);
    // The text CopyRecordsToClipboard puts on the clipboard. A field the user may not read on
    // other users' records is left out of the header and the rows; one he may not read on the
    // row owner's record gives an empty cell; computed fields are recalculated; a relationship
    // shown as a list has no value in the row and gives an empty cell. Separators
    // follow the fields' positions in the list, whether a field was written or not. ok is
    // false, and the text empty, when the select failed.
    QString BuildRecordsCopyText(dataStore &dsData, bool *ok);

    // Writes a record's activity state (RecordActivityState) with the modified stamps; the
    // catalog's options and the user's rights are the caller's to check. 1 written, -3 the
    // statement failed, 0 an unexpected failure.
    int SetRecordStatus(int targetRowID, int newRecState);
    // True when a record with that identifier exists.
    bool rowExistsByID(int targetRecordID);
    // True when a record other than excludeRecordID (0: compare with every record) holds the
    // value in the field; text compares without regard to case, as every text condition does.
    // A field name the catalog does not hold gives false.
    bool rowExistsByColumnValue(dbColumn *columnInfo, const QVariant &columnValue, int excludeRecordID);
    bool rowExistsByColumnValue(const QString &columnInfo, const QVariant &columnValue, int excludeRecordID);
    // The number of records the current user may reach for an AccessActionCode: 0 by the two
    // select rights, 7 by the two export rights (only the owner right: the user's own records;
    // only the any-user right: the other users' records; both or neither: all); any other code
    // counts every record. 0 when the count fails.
    int GetRowCount(int reqAccess);
    // Limits a query of this catalog to the records the current user may export, which are
    // also the records "All records" prints: by the export right (GetImportExportRight, 7)
    // 1 the user's own, 2 the other users', 3 all, 0 none; a record of no owner passes 1 to 3,
    // and so does every record of a catalog without an owner field (the rule the export applies
    // to each row); of the Message Box and the System Reminders only the user's own rows
    // (FieldReadRule::restrictToUsersOwnRows).
    void LimitToExportableRecords(sqlQuery &query) const;
    // The number of those records; 0 when the count fails.
    int GetExportableRowCount();
    // The number of data menus of the catalog, read from the database.
    int GetMenuCount();

    // Withdraws all fifteen record rights of the current user.
    void ResetAuthRights();
    // Releases the references to other model objects.
    void Kill();

private:
    // One built-in field of a new catalog: its column (except ID; only a status of -3 ends the
    // field there), its field row and its placement. 1, or the status of the step that failed.
    int CreateBuiltInColumn(const QString &colDBname, const QString &title, int dataType, int columnType);

    // The fields found by database name since the fields last changed (dbColsByID's revision):
    // a statement names many fields of one catalog, each looked up by its name.
    mutable QHash<QString, dbColumn *> m_fieldsByDBName;
    mutable quint64 m_fieldsByDBNameRevision = ~quint64(0);

    QString m_storedOptionSet;          // the last stored option string read
    double m_lastRecalcQuery = -1.0;    // when optRecalcRequired was last asked; < 0 never
    std::unique_ptr<TableScriptCatalog> m_scriptCatalog;
};
