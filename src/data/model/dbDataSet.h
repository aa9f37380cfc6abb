#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class dbColumn;
class dbTable;

// The read-only forward cursor over a whole query result held in memory. Values are read by
// field database name, field identifier or position, always as text; with named values an
// option-list field gives its option's text. Rows and positions count from 1; row 0 means the
// current row.
class dbDataSet
{
public:
    int recordCount = 0;
    bool eofStatus = false;
    int currentRowIndex = 0;

    // Takes the result matrix ([column][row], both from 0) and the selected fields in
    // select-list order, and stands on the first row.
    void LoadDataMatrix(dbTable *reqTable, const QList<QVariantList> &rsMatrix,
                        const QList<dbColumn *> &clReqSelColumns, bool bReqNamedValues);
    int currentRowID(int targetRowNumber = 0);
    int currentRowOwnerID(int targetRowNumber = 0);
    int currentRowActStatus(int targetRowNumber = 0);
    void moveFirst();
    void moveNext();
    QString columnValueByName(const QString &sColDBname, int targetRowNumber = 0);
    QString columnValueByID(const QVariant &colID, int targetRowNumber = 0);
    QString columnValueByOrder(int lColOrder, int targetRowNumber = 0);
    bool ColumnExists(const dbColumn *checkColumn) const;
    void Kill();

private:
    bool cellText(int position, int targetRowNumber, QString *text, bool report);
    QString namedValue(int position, const QString &text) const;

    dbTable *dsTable = nullptr;
    QList<QVariantList> dsMatrix;
    QList<dbColumn *> clSelColumns;
    QHash<QString, int> clPosByDBName;   // case-folded name -> position
    QHash<QString, int> clPosByColumnID;
    QString sColumnIDList;
    int ownerColumnPos = 0;
    int statusColumnPos = 0;
    bool bNamedValues = false;
};

