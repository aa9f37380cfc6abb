/*
 * Reads and marks single rows of the message table and converts line breaks between their stored
 * and displayed forms. Both row functions find the table through its system code and run one
 * statement by identifier.
 */
#include "notify/MessageRows.h"

#include "common/NumberHelpers.h"
#include "common/Trace.h"
#include "data/model/dbRecord.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"

namespace {

enum : int { procReadMessageRow = 26140, procMarkMessageRead = 26141 };

constexpr int codeMessages = 13;

} // namespace

MessageRow ReadMessageRow(int msgID)
{
    TraceProcedure(procReadMessageRow);
    MessageRow row;
    dbTable *messages = systemTableByCode(codeMessages);
    // The row returned here still has found false, the same answer as for an identifier without a
    // row.
    if (!messages) {
        TraceProcedure(-procReadMessageRow, 91, __LINE__, QStringLiteral("The message table is not loaded"));
        return row;
    }
    sqlQuery q;
    q.AddAllSelectableColumns(messages);
    const std::unique_ptr<dbRecord> record = q.sqlSelectSingleRowByID(messages, msgID);
    if (!record)
        return row;
    const auto text = [&](const char *column) {
        return record->columnValuesByName.value(QString::fromLatin1(column)).toString();
    };
    row.found = true;
    row.fromUserID = LeadingWholeNumber(text("msgFromUserID"));
    row.toUserID = LeadingWholeNumber(text("msgToUserID"));
    row.createdOn = text("sysCreatedOn");
    row.priority = LeadingWholeNumber(text("msgPriority"));
    row.text = text("msgText");
    return row;
}

int MarkMessageRead(int msgID)
{
    TraceProcedure(procMarkMessageRead);
    dbTable *messages = systemTableByCode(codeMessages);
    // 0 means that no statement was run.
    if (!messages || msgID < 1)
        return 0;
    sqlQuery q;
    q.insertUpdateSetColumnValByName(QStringLiteral("msgStatus"), 1, messages);
    return q.sqlUpdateSingleRowByID(messages, msgID);
}

QString StoredLineBreaks(const QString &text)
{
    QString stored = text;
    // All breaks are first reduced to a line feed and only then expanded. Expanding directly would
    // turn an existing "\r\n" into "\r\r\n"; this way "a\r\nb\rc" becomes "a\r\nb\r\nc".
    stored.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    stored.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    stored.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return stored;
}

QString DisplayedLineBreaks(const QString &text)
{
    QString shown = text;
    // Only complete pairs are converted; a lone carriage return stays in the text.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return shown;
}
