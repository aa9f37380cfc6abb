/*
 * Gathers key presses into a scan buffer by the time between keys, and separately looks up the one
 * record matching a text. The lookup takes its text as an argument and never reads the buffer, so
 * the caller joins the two steps.
 */
#include "mainwindow/BarcodeScan.h"

#include "common/Trace.h"
#include "data/model/dbDataSet.h"
#include "data/query/sqlQuery.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "values/numericData.h"

#include <memory>

namespace {

enum : int { procFindBarcodeRecord = 61147 };

constexpr int compareEqual = 1;
constexpr int joinAnd = 1;
constexpr int typeDecimal = 11;

// True when the text can stand as a value of the field in a condition: any text for a text
// field; for every other type a number that fits.
bool isValueOfField(const dbColumn *column, const QString &text)
{
    const int type = column->actualDataType();
    if (type == 1 || type == 2)
        return true;
    if (!numericData::IsNumberText(text))
        return false;
    // The conversion runs before the digit-limit flag is read, so a number with too many digits is
    // refused before any query is built.
    numericData number;
    const QString digits = number.GetSQLSafeNumericString(text, typeDecimal);
    return !number.bDigitLimitExceeded && !digits.isEmpty();
}

} // namespace

void BarcodeScan::keyPressed(double now, const QString &text)
{
    // Each gap is measured from the previous key, not from the scan's start: keys at 10.0, 10.4
    // and 10.8 share a buffer, one at 11.5 empties it.
    if (!m_anyKey || now - m_lastKeyTime > scanGapSeconds)
        m_buffer.clear();
    for (const QChar c : text) {
        if (c.isPrint())
            m_buffer += c;
    }
    m_lastKeyTime = now;
    m_anyKey = true;
}

int BarcodeScan::FindRecordID(dbColumn *barcodeColumn, const QString &text)
{
    TraceProcedure(procFindBarcodeRecord);
    if (!barcodeColumn || !barcodeColumn->parentTable || text.isEmpty() || !isValueOfField(barcodeColumn, text))
        return 0;
    sqlQuery query;
    query.setWhereCondition(barcodeColumn, compareEqual, text, joinAnd);
    if (query.sqlSelect(barcodeColumn->parentTable, 0, 0) != 1)
        return 0;
    std::unique_ptr<dbDataSet> rows = query.getFullDataSet(0, -1);
    if (!rows || rows->recordCount != 1)
        return 0;
    return rows->currentRowID(1);
}
