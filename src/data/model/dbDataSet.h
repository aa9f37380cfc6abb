#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class DataSetScriptRow;
class dbColumn;
class dbTable;
class ScriptDataSet;

// The read-only forward cursor over a whole query result held in memory. Values are read by
// field database name, field identifier or position, always as text; with named values an
// option-list or user field gives its option's text or the user's realName, and so does a
// computed field that copies such a field from a parent record. Rows and positions count from
// 1; row 0 means the current row. A failed read (a name not in the set, a row outside the
// result, a read after Kill) is reported through the trace and gives the empty value: "", 0 for
// identifiers and owners, 1 for the activity state.
class dbDataSet
{
public:
    dbDataSet();
    ~dbDataSet();
    dbDataSet(const dbDataSet &) = delete;
    dbDataSet &operator=(const dbDataSet &) = delete;

    int recordCount = 0;
    bool eofStatus = false;
    int currentRowIndex = 0;

    // Takes the result matrix ([column][row], both from 0) and the selected fields in
    // select-list order, and stands on the first row. A database name or field listed twice
    // keeps its first position. With engineValues the cells are the engine's own values, read
    // as the text form of a result (SqlDialect::valueText) gives them.
    void LoadDataMatrix(dbTable *reqTable, const QList<QVariantList> &rsMatrix,
                        const QList<dbColumn *> &clReqSelColumns, bool bReqNamedValues,
                        bool engineValues = false);
    // The record identifier of the row (its "ID" field).
    int currentRowID(int targetRowNumber = 0);
    // The stored owner of the row; 0 when the set has no owner field.
    int currentRowOwnerID(int targetRowNumber = 0);
    // The activity state as the row's catalog lets it be seen; 1 when the set has no status field.
    int currentRowActStatus(int targetRowNumber = 0);
    void moveFirst();
    // Steps to the next row; on the last row sets eofStatus and stays there.
    void moveNext();
    // The value of the field of that database name (any case).
    QString columnValueByName(const QString &sColDBname, int targetRowNumber = 0);
    // The value of the field of that identifier; "" without a report when it is not in the set.
    QString columnValueByID(const QVariant &colID, int targetRowNumber = 0);
    // The value at a position from 1; "" without a report beyond the last field.
    QString columnValueByOrder(int lColOrder, int targetRowNumber = 0);
    // The position from 1 of the field of that identifier, 0 when it is not in the set; and the
    // value at such a position, as columnValueByID gives it (a reader of many rows looks the
    // position up once).
    int positionOfColumnID(int colID) const;
    QString columnValueAt(int position, int targetRowNumber = 0) const;
    // At such a position: the leading whole number of the stored text (0 when there is none or
    // it is beyond 32 bits), and the stored text itself, without named values.
    int wholeNumberAt(int position, int targetRowNumber = 0) const;
    QString storedTextAt(int position, int targetRowNumber = 0) const;
    // True when the cell at such a position of the current row is a whole number as the engine
    // gave it (a page read for a list), which then goes to *value.
    bool engineWholeNumberAt(int position, qint64 *value) const;
    bool ColumnExists(const dbColumn *checkColumn) const;
    // Releases the field list and the catalog; the rows and the public members stay.
    void Kill();
    // The current row as expressions read it; one adapter per cursor, valid while it lives.
    ScriptDataSet *scriptDataSet();

private:
    // True, reported, after Kill.
    bool released(int procNo) const;
    // The stored text of a cell; false, reported under procNo, outside the result.
    bool cellText(int position, int targetRowNumber, QString *text, int procNo) const;
    // The leading whole number of that cell's text, as LeadingWholeNumber reads it.
    bool cellWholeNumber(int position, int targetRowNumber, int *number, int procNo) const;
    // The cell's text with named values applied.
    QString shownValue(int position, int targetRowNumber, int procNo) const;
    // The position of the field of that database name (any case); 0 when it is not in the set.
    int positionOfName(const QString &sColDBname);

    dbTable *dsTable = nullptr;
    QList<QVariantList> dsMatrix;
    QList<dbColumn *> clSelColumns;
    // The positions by name and identifier, made when first asked for (a list's page asks by
    // identifier only).
    void makePositions() const;
    mutable bool m_positionsMade = false;
    mutable QHash<QString, int> clPosByDBName;   // case-folded name -> position
    // Each spelling asked for -> its position: a loader asks for the same names on every row,
    // and folding the case of each name again costs more than reading the cell.
    QHash<QString, int> clPosBySpelling;
    mutable QHash<QString, int> clPosByColumnID;
    mutable QHash<int, int> clPosByColumnNumber;  // the same by the identifier as a number
    mutable QString sColumnIDList;
    int ownerColumnPos = 0;
    int statusColumnPos = 0;
    bool bNamedValues = false;
    bool bKilled = false;
    bool bEngineValues = false;
    std::unique_ptr<DataSetScriptRow> m_scriptRow;
};

