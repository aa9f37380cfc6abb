/*
 * Holds one query result in memory, field by field, and gives out its cells by field name,
 * identifier or position. LoadDataMatrix must come first; it resets all state and puts the cursor
 * on row 1, and moveNext steps on until eofStatus is set. The readers turn their key into a
 * position counted from 1, where 0 means not found, and mostly end in cellText, which checks the
 * bounds and takes row 0 as the current row. The lookup maps are made at the first need by
 * makePositions. After Kill the cell readers give only empty or default answers until the next
 * load.
 */
#include "data/model/dbDataSet.h"

#include "common/NumberHelpers.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/DataSetScriptRow.h"
#include "data/model/NamedValues.h"
#include "data/query/SqlDialect.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

namespace {
enum : int {
    procLoadMatrix = 6201,
    procRowID = 6202,
    procRowOwner = 6203,
    procRowStatus = 6204,
    procByName = 6205,
    procByID = 6206,
    procByOrder = 6207,
    procColumnExists = 6208
};

// The brackets delimit an identifier in sColumnIDList, so that 1 is not found inside "[12]".
QString bracketed(const QString &id)
{
    return QLatin1Char('[') + id + QLatin1Char(']');
}

// A whole number as the engine gave it: a 64-bit one from the local file, a 32-bit one (an
// INTEGER column) from the server; false for any other cell.
bool engineWholeNumber(const QVariant &cell, qint64 *value)
{
    // The type is checked exactly, because the casts below read the variant's storage directly and
    // do no conversion.
    switch (cell.typeId()) {
    case QMetaType::LongLong:
        *value = *static_cast<const qlonglong *>(cell.constData());
        return true;
    case QMetaType::Int:
        *value = *static_cast<const int *>(cell.constData());
        return true;
    default:
        return false;
    }
}
} // namespace

dbDataSet::dbDataSet() = default;

// Defined here, where DataSetScriptRow is a complete type, as deleting it requires.
dbDataSet::~dbDataSet() = default;

// The script row is made at the first call and refers back to this set, which keeps it; the
// pointer must not outlive the set.
ScriptDataSet *dbDataSet::scriptDataSet()
{
    if (!m_scriptRow)
        m_scriptRow = std::make_unique<DataSetScriptRow>(*this);
    return m_scriptRow.get();
}

void dbDataSet::LoadDataMatrix(dbTable *reqTable, const QList<QVariantList> &rsMatrix,
                               const QList<dbColumn *> &clReqSelColumns, bool bReqNamedValues, bool engineValues)
{
    TraceProcedure(procLoadMatrix);
    bEngineValues = engineValues;
    dsTable = reqTable;
    dsMatrix = rsMatrix;
    // The outer list holds the fields, the inner ones their rows: 3 fields of 50 rows are three
    // lists of 50, and recordCount is 50.
    recordCount = rsMatrix.isEmpty() ? 0 : int(rsMatrix.first().size());
    eofStatus = false;
    ownerColumnPos = 0;
    statusColumnPos = 0;
    sColumnIDList.clear();
    bNamedValues = bReqNamedValues;
    bKilled = false;
    clSelColumns = clReqSelColumns;
    clPosByDBName.clear();
    clPosBySpelling.clear();
    clPosByColumnID.clear();
    clPosByColumnNumber.clear();
    // The flag is reset together with the maps and sColumnIDList; left true, the lookups would
    // stay empty after a second load.
    m_positionsMade = false;
    for (int p = 1; p <= clSelColumns.size(); ++p) {
        const dbColumn *f = clSelColumns.at(p - 1);
        // A field listed twice keeps its first position.
        if (!f || !f->parentTable)
            continue;
        // The field is compared with the owner field of its own table, not of reqTable, so in a
        // joined result the first owner field listed counts. The status field below is found the
        // same way.
        if (ownerColumnPos == 0 && f->parentTable->recOwnerColumn == f)
            ownerColumnPos = p;
        if (statusColumnPos == 0 && f->parentTable->recStatusColumn == f)
            statusColumnPos = p;
    }
    moveFirst();
}

// Fields with the identifiers 12, 7 and 12 give 12 position 1 and 7 position 2, and sColumnIDList
// becomes "[12][7]". Names are case-folded here, so a lookup must fold its name too.
void dbDataSet::makePositions() const
{
    if (m_positionsMade)
        return;
    m_positionsMade = true;
    for (int p = 1; p <= clSelColumns.size(); ++p) {
        const dbColumn *f = clSelColumns.at(p - 1);
        if (!f)
            continue;
        // A database name or a field listed twice keeps its first position.
        const QString name = f->colDBname.toCaseFolded();
        if (!clPosByDBName.contains(name))
            clPosByDBName.insert(name, p);
        const QString id = QString::number(f->ID);
        if (clPosByColumnID.contains(id))
            continue;
        clPosByColumnID.insert(id, p);
        clPosByColumnNumber.insert(f->ID, p);
        sColumnIDList += bracketed(id);
    }
}

void dbDataSet::moveFirst()
{
    // An empty result is at its end from the start; the row index is left as it was, and cellText
    // refuses any row while recordCount is 0.
    if (recordCount <= 0) {
        eofStatus = true;
        return;
    }
    currentRowIndex = 1;
    eofStatus = false;
}

void dbDataSet::moveNext()
{
    // On the last row only eofStatus changes. With 3 rows the index goes 1, 2, 3 and then stays 3,
    // so the last row can still be read after the end.
    if (currentRowIndex == recordCount)
        eofStatus = true;
    else
        ++currentRowIndex;
}

// True means the set was killed and the caller must return its default; the attempt is reported
// under the caller's procedure number.
bool dbDataSet::released(int procNo) const
{
    if (!bKilled)
        return false;
    TraceProcedure(-procNo, 91, __LINE__, QStringLiteral("The result set has been released"));
    return true;
}

bool dbDataSet::cellText(int position, int targetRowNumber, QString *text, int procNo) const
{
    const int row = targetRowNumber == 0 ? currentRowIndex : targetRowNumber;
    // The position is tested before its list is touched, since at() needs a valid index. The last
    // test covers a field whose list is shorter than the first one, from which recordCount was
    // taken.
    if (position < 1 || position > dsMatrix.size() || row < 1 || row > recordCount
        || row > dsMatrix.at(position - 1).size()) {
        TraceProcedure(-procNo, 9, __LINE__,
                       QStringLiteral("Row %1 of field %2 is outside the result of %3 rows")
                           .arg(row)
                           .arg(position)
                           .arg(recordCount));
        return false;
    }
    // A page read for a list keeps the engine's own values; they read as the text form of a
    // result gives them.
    const QVariant &cell = dsMatrix.at(position - 1).at(row - 1);
    const bool isText = cell.typeId() == QMetaType::QString;
    // Text is copied straight from the variant. A null text from the engine goes the other way,
    // through SqlDialect::valueText.
    if (isText && !(bEngineValues && cell.isNull()))
        *text = *static_cast<const QString *>(cell.constData());
    else
        *text = NullToEmpty(bEngineValues ? SqlDialect::valueText(cell) : cell);
    return true;
}

bool dbDataSet::cellWholeNumber(int position, int targetRowNumber, int *number, int procNo) const
{
    const int row = targetRowNumber == 0 ? currentRowIndex : targetRowNumber;
    // Bounds that fail here are not reported at this point: the code falls through to cellText,
    // which repeats the test and reports once.
    if (position >= 1 && position <= dsMatrix.size() && row >= 1 && row <= recordCount
        && row <= dsMatrix.at(position - 1).size()) {
        // A whole number the engine gave is taken as it is.
        qint64 value = 0;
        // A value outside the 32-bit range reads 0 instead of being cut: 3000000000 gives 0, not a
        // negative number.
        if (engineWholeNumber(dsMatrix.at(position - 1).at(row - 1), &value)) {
            *number = value >= -2147483648LL && value <= 2147483647LL ? int(value) : 0;
            return true;
        }
    }
    QString text;
    if (!cellText(position, targetRowNumber, &text, procNo))
        return false;
    *number = LeadingWholeNumber(text);
    return true;
}

QString dbDataSet::shownValue(int position, int targetRowNumber, int procNo) const
{
    QString text;
    if (!cellText(position, targetRowNumber, &text, procNo))
        return QString();
    if (!bNamedValues)
        return text;
    // value() yields a null field when the position has none, where at() would fail.
    return NamedValueText(clSelColumns.value(position - 1), text, NamedValueReader::Cursor);
}

int dbDataSet::positionOfName(const QString &sColDBname)
{
    // Spellings already asked for are answered without folding. "ID" and "id" become two entries
    // with the same position; unknown names are not stored, so misses do not fill the map.
    const auto asked = clPosBySpelling.constFind(sColDBname);
    if (asked != clPosBySpelling.cend())
        return *asked;
    makePositions();
    const int position = clPosByDBName.value(sColDBname.toCaseFolded(), 0);
    if (position > 0)
        clPosBySpelling.insert(sColDBname, position);
    return position;
}

QString dbDataSet::columnValueByName(const QString &sColDBname, int targetRowNumber)
{
    TraceProcedure(procByName);
    if (released(procByName))
        return QString();
    const int position = positionOfName(sColDBname);
    // An unknown name is reported, whereas columnValueByID answers an unknown identifier with
    // empty text and no report.
    if (position == 0) {
        TraceProcedure(-procByName, 5, __LINE__, QStringLiteral("Field %1 is not in the result").arg(sColDBname));
        return QString();
    }
    return shownValue(position, targetRowNumber, procByName);
}

QString dbDataSet::columnValueByID(const QVariant &colID, int targetRowNumber)
{
    TraceProcedure(procByID);
    if (released(procByID))
        return QString();
    // Only a listed field's identifier, or its decimal text, is a key: a text that spans
    // brackets ("12][21") names no field.
    makePositions();
    // An int is looked up by number, which saves making a text. Anything else must match the plain
    // decimal form: "12" is found, "012" is not.
    const int position = colID.typeId() == QMetaType::Int ? clPosByColumnNumber.value(colID.toInt(), 0)
                                                          : clPosByColumnID.value(colID.toString(), 0);
    if (position < 1)
        return QString();
    return shownValue(position, targetRowNumber, procByID);
}

// Searches the list directly and so does not need the maps. A caller can ask once and then read
// many rows with columnValueAt, wholeNumberAt or storedTextAt, which take the 0 of a missing field
// without a report.
int dbDataSet::positionOfColumnID(int colID) const
{
    if (bKilled)
        return 0;
    // The first position of the field; a set lists few.
    for (int p = 1; p <= clSelColumns.size(); ++p) {
        const dbColumn *f = clSelColumns.at(p - 1);
        if (f && f->ID == colID)
            return p;
    }
    return 0;
}

QString dbDataSet::columnValueAt(int position, int targetRowNumber) const
{
    if (bKilled || position < 1)
        return QString();
    return shownValue(position, targetRowNumber, procByID);
}

// A failed read also gives 0, so the result does not tell it from a stored 0.
int dbDataSet::wholeNumberAt(int position, int targetRowNumber) const
{
    int number = 0;
    if (bKilled || position < 1 || !cellWholeNumber(position, targetRowNumber, &number, procByID))
        return 0;
    return number;
}

// Reads the current row only. False, with value untouched, means the cell is not a whole number of
// the engine or cannot be reached; nothing is reported.
bool dbDataSet::engineWholeNumberAt(int position, qint64 *value) const
{
    if (!bEngineValues || bKilled || position < 1 || position > dsMatrix.size() || currentRowIndex < 1
        || currentRowIndex > recordCount || currentRowIndex > dsMatrix.at(position - 1).size())
        return false;
    return engineWholeNumber(dsMatrix.at(position - 1).at(currentRowIndex - 1), value);
}

// Unlike columnValueAt, this skips the named-value step and gives the cell's text even when
// bNamedValues is set.
QString dbDataSet::storedTextAt(int position, int targetRowNumber) const
{
    QString text;
    if (bKilled || position < 1 || !cellText(position, targetRowNumber, &text, procByID))
        return QString();
    return text;
}

QString dbDataSet::columnValueByOrder(int lColOrder, int targetRowNumber)
{
    TraceProcedure(procByOrder);
    if (released(procByOrder))
        return QString();
    // The limit below is the size of a map, which is empty until the positions are made; without
    // this call every position would be refused.
    makePositions();
    if (lColOrder > clPosByColumnID.size())
        return QString();
    if (lColOrder < 1) {
        TraceProcedure(-procByOrder, 9, __LINE__, QStringLiteral("Field position %1 is below 1").arg(lColOrder));
        return QString();
    }
    return shownValue(lColOrder, targetRowNumber, procByOrder);
}

int dbDataSet::currentRowID(int targetRowNumber)
{
    TraceProcedure(procRowID);
    // If several fields are named ID, as in a joined result, the first one listed is read.
    return LeadingWholeNumber(columnValueByName(QStringLiteral("ID"), targetRowNumber));
}

int dbDataSet::currentRowOwnerID(int targetRowNumber)
{
    TraceProcedure(procRowOwner);
    if (released(procRowOwner) || ownerColumnPos == 0)
        return 0;
    int owner = 0;
    return cellWholeNumber(ownerColumnPos, targetRowNumber, &owner, procRowOwner) ? owner : 0;
}

int dbDataSet::currentRowActStatus(int targetRowNumber)
{
    TraceProcedure(procRowStatus);
    // Status 1 is the answer whenever no status can be read: a released set, no status field or a
    // row out of range.
    if (released(procRowStatus) || statusColumnPos == 0)
        return 1;
    QString text;
    if (!cellText(statusColumnPos, targetRowNumber, &text, procRowStatus))
        return 1;
    const dbColumn *f = clSelColumns.value(statusColumnPos - 1);
    const int state = LeadingWholeNumber(text);
    // The table of the status field itself, not dsTable, turns the stored number into the
    // effective status.
    return (f && f->parentTable) ? f->parentTable->GetEffectiveActivityStatus(state) : state;
}

bool dbDataSet::ColumnExists(const dbColumn *checkColumn) const
{
    TraceProcedure(procColumnExists);
    if (!checkColumn) {
        TraceProcedure(-procColumnExists, 91, __LINE__, QStringLiteral("No field given"));
        return false;
    }
    makePositions();
    // Compares identifiers, not pointers, so another object for the same field is found too.
    return sColumnIDList.contains(bracketed(QString::number(checkColumn->ID)));
}

// The positions must be made before the field list is cleared; otherwise sColumnIDList could stay
// empty and ColumnExists would deny every field. The matrix and the cursor are kept, but bKilled
// closes the readers.
void dbDataSet::Kill()
{
    // What ColumnExists answers stays.
    makePositions();
    clSelColumns.clear();
    clPosByDBName.clear();
    clPosBySpelling.clear();
    clPosByColumnID.clear();
    dsTable = nullptr;
    bKilled = true;
}
