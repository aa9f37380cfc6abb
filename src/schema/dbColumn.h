#pragma once

#include "common/KeyedCollection.h"
#include "data/model/dataStore.h"

#include <QString>
#include <QVariant>

#include <memory>

class ColumnScriptField;
class dbDataSet;
class dbDesObject;
class dbTable;
class ScriptEngine;
class ScriptField;
class scriptMath;

// One field of a catalog: its row of KS_sysColumns with the decoded option string, its
// option-list entries, its relationship partners and the current user's access levels.
// Referenced catalogs and fields are owned by the model's caches.
class dbColumn
{
public:
    dbColumn();
    ~dbColumn();
    dbColumn(const dbColumn &) = delete;
    dbColumn &operator=(const dbColumn &) = delete;

    int ID = 0;
    dbTable *parentTable = nullptr;
    int tableID = 0;
    QString colLocalName;
    QString colDBname;
    QString defaultValue;
    bool isAppObject = false;
    KeyedCollection<dataStore *> clOptionList;  // option entries keyed by dataID text (not owned)
    int panelViewID = 0;
    int dataType = 0;       // FieldDataType
    int columnType = 0;     // ColumnKind
    int displayType = 0;    // FieldDisplayType
    int textFilter = 0;
    int dupAction = 0;

    bool optUseGuide = false;
    bool optDisplayAsImage = false;
    bool optSaveLowResImage = false;
    bool optAutoCompress = false;
    bool optIsEncrypted = false;
    int optStoreMode = 0;
    int optClickAction = 0;
    bool optAddToGallery = false;
    bool optXListWithID = false;
    bool optUseIndex = false;
    bool optRemEnabled = false;
    bool optRemActiveByDefault = false;
    bool optRemAllUsers = false;
    int optRemRemindAt = 0;
    int optRemBeforeVal = 0;
    int optRemBeforeUnit = 0;
    int optRemHeaderType = 0;
    int optRemRecurUnit = 0;
    QString optRemRecurDays;
    int optAutoFixCase = 0;
    int optMathTask = 0;
    int optMathDataType = 0;

    int xRefType = 0;
    dbTable *xRefTable = nullptr;
    dbColumn *xRefDisplayColumn = nullptr;
    dbColumn *xRefCounterColumn = nullptr;
    int authAnyUser = 0;
    int authOwner = 0;
    QVariant Value;         // the pending value of an insert or update
    int objectType = 2;

    // colLocalName; with bFixAndChar every "&" is doubled so the name shows in a caption.
    QString getTitleName(bool bFixAndChar = false) const;
    // True when the field is its catalog's identifier field.
    bool isIDcolumn() const;
    // The display name of the data type; "Record Owner", "Record Status" or "Record ID" for
    // the catalog's built-in owner, status and identifier fields; "" for a code outside 0-80.
    QString GetDataTypeName() const;
    // The name of a FieldDataType code ("Small Text", ...); "" for codes without a name.
    static QString DataTypeName(int dataType);
    // The identifier of the field's placement on the record form; 0 when it has none.
    int designObjectID() const { return m_designObjectID; }
    void setDesignObjectID(int id) { m_designObjectID = id; }
    // The field's placement on the record form, looked up by its identifier without the check
    // flag: a placement that is not loaded is reported and gives nullptr. It holds the formula
    // of a computed field: its expression, or its data path (the "/"-separated identifiers of
    // the fields it follows).
    dbDesObject *designObject() const;
    // Keeps only the placement's identifier (0 for nullptr).
    void setDesignObject(const dbDesObject *placement);
    // dataType, or for a computed field its result type.
    int actualDataType() const;
    // The default as the user types a value of the field: the number of an Integer or Decimal
    // field in the user's notation (StoredNumberText::ToLocal), any other default as stored.
    QString localDefaultValue() const;
    // The storage type: dataType, or for a computed field 1 (text-like results) or 11.
    int dbDataType() const;
    // The view of this relationship field's list of related records: its own panel view, else
    // the partner catalog's user default, public default or first view; 0 when none.
    int GetDefaultViewID() const;
    // Sets the option members and displayType from a 40-position option string; the text is
    // padded on the right with "0" in place. dataType and xRefType must be set first.
    void DecodeOptionSet(QString &sSourceOptionSet);
    void DecodeOptionSet(const QString &sSourceOptionSet);
    // The 40-character option string of the option members; unused positions are "0".
    QString BuildOptionSet() const;
    bool isOfDataType(const QList<int> &checkDataTypes) const;
    // Integer, Decimal, and computed fields with such a result.
    bool isNumeric() const;
    // The text of the option item with that identifier; "" when there is none.
    QString GetOptionNameFromOptionID(int lOptionID) const;
    // The identifier of the first option item whose text equals the name, trimmed and without
    // regard to case; 0 when there is none.
    int GetOptionIDfromOptionName(const QString &sOptionName) const;
    // The number of an option item: a text is matched as a name (so "12" is a name), any other
    // value is read as an item identifier (its leading whole number); 0 when there is none.
    double GetOptionNumericValue(const QVariant &vOptionInfo) const;
    // The relationship fields of a computed field's data path, from the field's own catalog
    // outwards (the data field, and for tasks 7 and 8 the reference field, left out). A path
    // element that names no loaded field is reported and stands as nullptr.
    QList<dbColumn *> GetMathXrefDataPathCols() const;
    // The data field of the path: its last element, or the one before it for tasks 7 and 8.
    dbColumn *GetMathXrefDataColumn() const;
    // The field named after the last "/": the reference field of tasks 7 and 8.
    dbColumn *GetMathXrefReferenceColumn() const;
    // The value of a computed field for the current row of the cursor, as text: a copy from a
    // parent record (task 3) as stored; a related-records value (tasks 4 to 8) as stored, or
    // recalculated when bReqRecalculate is set; an expression (tasks 0 to 2) evaluated with the
    // caller's engine, whose "Math" object is qMath, over the cursor's current row, "Error!"
    // when the evaluation fails.
    QString GetComputedFieldValue(dbDataSet &qDataSet, ScriptEngine &qScript, scriptMath &qMath,
                                  bool bReqRecalculate);
    // The value of a computed field of tasks 3 to 8 for one record of its catalog, read from
    // the related records: numbers, texts and dates as the database gives them, check-box and
    // activity words, the option's text, the user's real name; "" for record 0, for no related
    // row, for a user who no longer exists, for any other result type and on failure.
    QString CalculateComputedFieldForRelatedData(int lRecordID);
    // The field as expressions see it; one adapter per field, valid while the field lives.
    ScriptField *scriptField();

    // ---- links of a relationship field ---------------------------------------------------
    // Called on the half of the relationship whose catalog holds targetRowID. Results: 1
    // written, 0 nothing to write (a kind without such a link, or no partner field), -3 a
    // statement failed. No transaction is opened but the many-to-many add's own level.

    // Links record transferRecordID of the partner catalog to record targetRowID. One to many
    // (kind 3): the partner record's link column is set to targetRowID, moving it away from any
    // other record. Many to many (kind 5): the pair's KS_sysNtoN row is written once, under the
    // lower of the two field identifiers (that field's record as the primary one), replacing
    // any row of the same pair; the delete and the insert form one transaction level, so a
    // failed insert keeps the row that was there.
    int addRecordToXcontent(int transferRecordID, int targetRowID);
    // Removes the link between record removeRecordID of the partner catalog and targetRowID:
    // kind 3 clears the partner record's link column whatever it holds; kind 5 deletes every
    // matching KS_sysNtoN row (none matching is not a failure).
    int removeRecordFromXcontent(int removeRecordID, int targetRowID);
    // One-to-one pairs: writes counterXID into the partner field of partner record targetRowID
    // only when that column still holds 0; a record already linked keeps its link.
    int updateCounterColumnFor1to1Xref(int targetRowID, int counterXID);

    // ---- schema writers -------------------------------------------------------------------
    // Both leave the loaded model as it is: the caller reloads it afterwards.

    // Trims the name in place and writes it as the field's visible name (the database name and
    // the column keep theirs; another field may have the same name). 0 and nothing written for
    // an empty name; 1 written; -3 the statement failed.
    int Rename(QString &sNewColName);
    // Deletes the field in one transaction (a level of the caller's, if one is open): its
    // index, the stored files of a file field (shared ones kept; the files on disk go after
    // the commit), its column and field row, for a relationship the partner's row and the link
    // column or link rows, and every reference to the field or its partner: primary and search
    // fields, data menus, option entries, field settings, owned views, view columns and sort
    // keys, filter items (the trees repaired), field directives, both placements, report field
    // items, reminders. Stamps the catalog's row, and when the field was the catalog's only user
    // field, deletes its records. 1 done and committed; else the status of the first step that
    // failed (-3 a statement), -4 an unexpected failure (a placement or partner not loaded),
    // after a rollback; 0 the transaction could not be begun.
    int DropColumnFromDB();
    // Writes the changed settings of this stored field in one transaction: the display name from
    // `changed`, and for a user field (kind 0) also its duplicate action, text filter, option
    // string and (but for option lists, which keep theirs) default value, with the index made or
    // dropped when optUseIndex changed; a relationship also its lookup field, and with `counter`
    // and `changedCounter` the partner field's title, lookup field and option string; then the
    // placement, when given, through dbDesObject::WriteToDatabase. The database name, data type
    // and kind never change. 1 written, else the failing step's status after a rollback; 0 no
    // transaction. The loaded fields keep their members: the model reload that follows a schema
    // change brings the written settings in.
    int UpdatePropertiesOnDB(const dbColumn &changed, dbDesObject *placement, dbColumn *counter = nullptr,
                             const dbColumn *changedCounter = nullptr);

    // Does nothing and returns 0: a field's reminders go with the field itself.
    int DisableAllReminders() { return 0; }
    // Sets the current user's access levels before any directive applies: none on the fields
    // of system tables and on internal fields, read on identifier, audit and computed fields,
    // none on user, status and owner fields.
    void ResetAuthRights();
    // The same with the record rights of a user group the user inherits: its read right gives
    // read, read with create or update gives read and write on user, status and owner fields.
    void ResetAuthRights(bool groupRecRead, bool groupRecCreate, bool groupRecUpdate);
    // Releases the references to other model objects.
    void Kill();

private:
    // The stored files the values of a file field refer to: each one that is not shared goes
    // with its row, tasks and local files (through the registered deletion step of stored
    // files). The select's status: -3 deletes nothing; a single file that fails is skipped.
    int DeleteFieldFiles();
    // The first option item whose text equals the name by TextEquals; nullptr when none.
    const dataStore *optionByName(const QString &name) const;

    int m_designObjectID = 0;
    std::unique_ptr<ColumnScriptField> m_scriptField;
};
