#pragma once

#include "data/model/KeyedCollection.h"
#include "data/model/dataStore.h"

#include <QString>
#include <QVariant>

class dbTable;

// One field of a catalog: its row of KS_sysColumns with the decoded option string, its
// option-list entries, its relationship partners and the current user's access levels.
// Referenced catalogs and fields are owned by the model's caches.
class dbColumn
{
public:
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
    // The formula of the field's placement: the expression of a computed field, or its data
    // path, the "/"-separated identifiers of the fields it follows.
    QString mathFormula;

    // dataType, or for a computed field its result type.
    int actualDataType() const;
    // The storage type: dataType, or for a computed field 1 (text-like results) or 11.
    int dbDataType() const;
    bool isOfDataType(const QList<int> &checkDataTypes) const;
    // Integer, Decimal, and computed fields with such a result.
    bool isNumeric() const;
    // The text of the option item with that identifier; "" when there is none.
    QString GetOptionNameFromOptionID(int lOptionID) const;
    // The relationship fields of a computed field's data path, from the field's own catalog
    // outwards (the data field, and for tasks 7 and 8 the reference field, left out). A path
    // element that names no loaded field is reported and stands as nullptr.
    QList<dbColumn *> GetMathXrefDataPathCols() const;
    // The data field of the path: its last element, or the one before it for tasks 7 and 8.
    dbColumn *GetMathXrefDataColumn() const;
    // The field named after the last "/": the reference field of tasks 7 and 8.
    dbColumn *GetMathXrefReferenceColumn() const;
    // Releases the references to other model objects.
    void Kill();

private:
    int designObjectID = 0;
};
