#pragma once

#include "schema/dbColumn.h"
#include "schema/dbTable.h"

#include <QString>

#include <memory>
#include <vector>

class dbConnection;

// One catalog KT_Samples with a field of every comparable data type and fourteen records whose
// texts hold %, _, \, ', [, ], mixed case, non-ASCII letters and words between delimiters:
//   text, integer, decimal, date, date-time, check box, option list, user, and a computed
//   field with an option-list result (stored as text).
// Records 8 to 14 hold only texts; their other fields are 1000 + ID or the year 1999.
struct ConditionFixture {
    ConditionFixture();

    dbTable samples;
    dbColumn *sID, *sText, *sInt, *sDec, *sDate, *sStamp, *sCheck, *sOption, *sUser, *sCoded;

    static int recordCount();
    // Creates and fills KT_Samples on an open connection; false with the reason in error.
    bool createDatabase(dbConnection &conn, QString *error) const;
    // True when the connection already holds the filled table.
    static bool isCreated(dbConnection &conn);

private:
    std::vector<std::unique_ptr<dbColumn>> m_columns;
    dbColumn *addColumn(int id, const QString &name, int dataType);
};
