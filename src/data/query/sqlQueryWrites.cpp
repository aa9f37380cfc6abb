// The row writes of the statement builder: INSERT, UPDATE and DELETE with the audit stamps.

#include "data/query/sqlQuery.h"

#include "common/LocaleValues.h"
#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/connection/TransactionScope.h"
#include "data/model/dataStore.h"
#include "data/query/SqlDialect.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "values/DateTimeText.h"
#include "values/numericData.h"

#include <QSet>

#include <cmath>

namespace {

enum ProcNo {
    procSqlInsert = 5401,
    procSqlUpdateSingleRowByID,
    procSqlUpdate,
    procSqlDeleteSingleRowByID,
    procSqlDelete,
    procWriteValueText,
    procAddAuditStamps,
    procBuildWriteWhereText
};

// The most assignments one UPDATE statement carries; a wider update runs as several
// statements inside one transaction (both engines accept far more, this keeps texts moderate).
constexpr int maxAssignmentsPerUpdate = 500;

// A number of a variant that already holds one, as text in the user's locale (what
// numericData reads); other values as their text.
QString numberSourceText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
        return QString::number(value.toULongLong());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: {
        QString text = QString::number(value.toDouble(), 'f', 15);
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
        text.replace(QLatin1Char('.'), localeValues().localeDecimal);
        return text;
    }
    default:
        return value.toString();
    }
}

// The length of a text as the server counts it: characters, a pair of surrogates as one, NUL
// characters left out (the literal drops them).
qsizetype smallTextLength(const QString &text)
{
    if (text.size() <= SqlDialect::smallTextLimit)
        return text.size();
    qsizetype length = 0;
    for (const QChar c : text) {
        if (!c.isLowSurrogate() && !c.isNull())
            ++length;
    }
    return length;
}

} // namespace

// ---- value texts and the parts of a write -------------------------------------------------

QString sqlQuery::writeValueText(const dbColumn *column, bool *ok, QString *why) const
{
    TraceProcedure(procWriteValueText);
    if (!column || !m_dialect) {
        if (ok)
            *ok = false;
        if (why)
            *why = QStringLiteral("No field or no database");
        return QString();
    }
    return writeValueText(*m_dialect, column, column->Value, ok, why);
}

QString sqlQuery::writeValueText(const SqlDialect &dialect, const dbColumn *column, const QVariant &value, bool *ok,
                                 QString *why)
{
    auto refuse = [&](const QString &reason) {
        if (ok)
            *ok = false;
        if (why)
            *why = reason;
        return QString();
    };
    if (ok)
        *ok = true;
    if (!column)
        return refuse(QStringLiteral("No field"));
    const int type = column->dataType;
    const int storage = column->dbDataType();
    bool quoted = type == 1 || type == 2;
    if (type == 16) {
        // A computed field's result is written as its physical column stores it: text results
        // as text, every other result (numbers, dates, times) as a number.
        quoted = storage == 1;
    }
    if (quoted) {
        const QString text = value.toString();
        if (storage == 1 && smallTextLength(text) > SqlDialect::smallTextLimit)
            return refuse(QStringLiteral("The text for the field %1 is longer than %2 characters")
                              .arg(column->colDBname)
                              .arg(SqlDialect::smallTextLimit));
        return dialect.textLiteral(text);
    }
    if (type == 25)
        return ParseBoolean(value) ? QStringLiteral("1") : QStringLiteral("0");
    if (type == 61) {
        const QByteArray bytes = value.toByteArray();
        return bytes.isEmpty() ? QStringLiteral("NULL") : dialect.binaryLiteral(bytes);
    }
    const QString notANumber = QStringLiteral("The value \"%1\" is no number for the field %2")
                                   .arg(value.toString(), column->colDBname);
    if ((value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) && !std::isfinite(value.toDouble()))
        return refuse(notANumber);
    const QString source = numberSourceText(value);
    // An empty value is an empty field, stored as 0. A computed result keeps the digit reading
    // of its display text.
    if (type != 16 && !source.trimmed().isEmpty() && !numericData::IsNumberText(source))
        return refuse(notANumber);
    numericData number;
    const QString text = number.GetSQLSafeNumericString(source, type);
    if (text.isEmpty())
        return refuse(QStringLiteral("The value \"%1\" does not fit the field %2").arg(value.toString(), column->colDBname));
    return text;
}

QStringList sqlQuery::UpdateStatements(const dbTable *targetTable, const QStringList &names,
                                       const QStringList &values, const QString &where) const
{
    // A very wide update is split so that no statement grows beyond what an engine takes.
    QStringList statements;
    for (int from = 0; from < names.size(); from += maxAssignmentsPerUpdate) {
        QStringList assignments;
        for (int i = from; i < std::min<int>(int(names.size()), from + maxAssignmentsPerUpdate); ++i)
            assignments << names.at(i) + QLatin1Char('=') + values.at(i);
        statements << QStringLiteral("UPDATE ") + targetTable->dbName + QStringLiteral(" SET ")
                          + assignments.join(QLatin1Char(',')) + QLatin1Char(' ') + where;
    }
    return statements;
}

QList<dbColumn *> sqlQuery::WritableColumns(dbTable *targetTable) const
{
    // Only columns registered in the target table, each once (the first listing keeps its place).
    QList<dbColumn *> columns;
    if (!targetTable)
        return columns;
    QSet<QString> seen;
    for (dbColumn *column : clColumns) {
        if (!column)
            continue;
        // The table's own field object is registered; any other is looked up by its name.
        const bool ownField = targetTable->dbColsByID.value(QString::number(column->ID)) == column;
        if (!ownField && !targetTable->GetColumnObjectFromDBName(column->colDBname))
            continue;
        const QString key = column->colDBname.trimmed().toCaseFolded();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        columns.append(column);
    }
    return columns;
}

void sqlQuery::AddAuditStamps(dbTable *targetTable, bool inserting)
{
    TraceProcedure(procAddAuditStamps);
    const QString now = GetNowDBDateTime(22);
    const int user = currentUserID();
    QList<QPair<QString, QVariant>> stamps;
    if (inserting) {
        stamps.append({QStringLiteral("sysCreatedBy"), user});
        stamps.append({QStringLiteral("sysCreatedOn"), now});
    }
    stamps.append({QStringLiteral("sysModifiedBy"), user});
    stamps.append({QStringLiteral("sysModifiedOn"), now});
    for (const auto &stamp : std::as_const(stamps)) {
        // A value the caller set wins.
        bool listed = false;
        for (const dbColumn *column : std::as_const(clColumns)) {
            if (column && column->colDBname.compare(stamp.first, Qt::CaseInsensitive) == 0)
                listed = true;
        }
        if (!listed)
            insertUpdateSetColumnValByName(stamp.first, stamp.second, targetTable);
    }
}

bool sqlQuery::BuildWriteValues(dbTable *targetTable, QStringList *names, QStringList *values, int procNo)
{
    for (const dbColumn *column : WritableColumns(targetTable)) {
        bool ok = true;
        QString why;
        const QString text = writeValueText(column, &ok, &why);
        if (!ok) {
            setLastErrorText(why);
            TraceProcedure(-procNo, 6, __LINE__, why);
            return false;
        }
        names->append(column->colDBname);
        values->append(text);
    }
    return true;
}

QString sqlQuery::BuildWriteWhereText(bool *ok)
{
    // Only the write's own conditions: never the filter tree or the N-to-N restriction of an
    // earlier select. A condition without a text would widen the write, so it stops it.
    TraceProcedure(procBuildWriteWhereText);
    *ok = true;
    if (m_conditionRefused) {
        TraceProcedure(-procBuildWriteWhereText, 5, __LINE__,
                       QStringLiteral("A condition of the write names a field its catalog does not hold"));
        *ok = false;
        return QString();
    }
    QStringList andGroup, orGroup;
    for (const dataStore *condition : std::as_const(clConditions)) {
        const QString text = (condition->condJoin == 1 || condition->condJoin == 2)
                                 ? BuildConditionSql(*condition, QString())
                                 : QString();
        if (text.isEmpty()) {
            setLastErrorText(QStringLiteral("A condition of the write cannot be written"));
            TraceProcedure(-procBuildWriteWhereText, 5, __LINE__,
                           QStringLiteral("A condition of the write has no text"));
            *ok = false;
            return QString();
        }
        (condition->condJoin == 1 ? andGroup : orGroup) << text;
    }
    const QString where = JoinConditionGroups(andGroup, orGroup);
    sWhereText = where.isEmpty() ? QString() : QStringLiteral("WHERE ") + where;
    return sWhereText;
}

void sqlQuery::SetSingleRowCondition(dbTable *targetTable, int rowID)
{
    clearWhereConditions();
    setWhereConditionByName(targetTable, QStringLiteral("ID"), 1, rowID, 1);
}

bool sqlQuery::RefuseUnplainWriteNames(dbTable *targetTable, int procNo)
{
    m_refusal.clear();
    CheckStatementNames(targetTable, WritableColumns(targetTable), false);
    return ReportRefusal(procNo, __LINE__);
}

int sqlQuery::RunWriteStatements(const QStringList &statements)
{
    if (statements.size() == 1) {
        SqlResult result;
        return runStatementShowingBusy(statements.first(), &result) ? 1 : -3;
    }
    // Several statements for one change: all or none.
    TransactionScope transaction(*conTarget);
    if (!transaction.isOpen())
        return statusDatabaseError;
    for (const QString &sql : statements) {
        SqlResult result;
        if (!runStatementShowingBusy(sql, &result))
            return statusDatabaseError;
    }
    return transaction.commit();
}

// ---- the write members ------------------------------------------------------------------

int sqlQuery::sqlInsert(dbTable *targetTable)
{
    TraceProcedure(procSqlInsert);
    m_lastInsertID = 0;
    m_lastInsertTable.clear();
    if (!targetTable) {
        TraceProcedure(-procSqlInsert, 91, __LINE__, QStringLiteral("No catalog for the insert"));
        return 0;
    }
    if (WritableColumns(targetTable).isEmpty())
        return 0;
    if (!m_dialect)
        return 1;  // no engine: nothing is sent
    AddAuditStamps(targetTable, true);
    if (RefuseUnplainWriteNames(targetTable, procSqlInsert))
        return statusRefused;
    QStringList names, values;
    if (!BuildWriteValues(targetTable, &names, &values, procSqlInsert))
        return -3;
    const QString sql = QStringLiteral("INSERT INTO ") + targetTable->dbName + QStringLiteral(" (")
                        + names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") + values.join(QLatin1Char(','))
                        + QStringLiteral(") RETURNING ID");
    SqlResult result;
    if (!runStatementShowingBusy(sql, &result))
        return -3;
    bool ok = false;
    const int newID = result.value(0, 0).toString().trimmed().toInt(&ok);
    if (ok && newID > 0) {
        m_lastInsertID = newID;
        m_lastInsertTable = targetTable->dbName;
    }
    return 1;
}

int sqlQuery::sqlUpdateSingleRowByID(dbTable *targetTable, int rowID)
{
    TraceProcedure(procSqlUpdateSingleRowByID);
    clearWhereConditions();
    if (!targetTable) {
        TraceProcedure(-procSqlUpdateSingleRowByID, 91, __LINE__, QStringLiteral("No catalog for the update"));
        return 0;
    }
    if (WritableColumns(targetTable).isEmpty())
        return 0;
    if (!m_dialect)
        return 1;
    AddAuditStamps(targetTable, false);
    SetSingleRowCondition(targetTable, rowID);
    if (clConditions.isEmpty())
        return 0;  // the table has no registered ID: never update every row instead
    if (RefuseUnplainWriteNames(targetTable, procSqlUpdateSingleRowByID))
        return statusRefused;
    bool whereOk = false;
    const QString where = BuildWriteWhereText(&whereOk);
    if (!whereOk)
        return 0;
    QStringList names, values;
    if (!BuildWriteValues(targetTable, &names, &values, procSqlUpdateSingleRowByID))
        return -3;
    return RunWriteStatements(UpdateStatements(targetTable, names, values, where));
}

int sqlQuery::sqlUpdate(dbTable *targetTable)
{
    TraceProcedure(procSqlUpdate);
    if (!targetTable) {
        TraceProcedure(-procSqlUpdate, 91, __LINE__, QStringLiteral("No catalog for the update"));
        return 0;
    }
    if (WritableColumns(targetTable).isEmpty())
        return 0;
    if (!m_dialect)
        return 1;
    AddAuditStamps(targetTable, false);
    if (RefuseUnplainWriteNames(targetTable, procSqlUpdate))
        return statusRefused;
    bool whereOk = false;
    const QString where = BuildWriteWhereText(&whereOk);
    if (!whereOk)
        return 0;
    QStringList names, values;
    if (!BuildWriteValues(targetTable, &names, &values, procSqlUpdate))
        return -3;
    return RunWriteStatements(UpdateStatements(targetTable, names, values, where));
}

int sqlQuery::sqlDeleteSingleRowByID(dbTable *targetTable, int rowID)
{
    TraceProcedure(procSqlDeleteSingleRowByID);
    clearWhereConditions();
    if (!targetTable) {
        TraceProcedure(-procSqlDeleteSingleRowByID, 91, __LINE__, QStringLiteral("No catalog for the delete"));
        return 0;
    }
    SetSingleRowCondition(targetTable, rowID);
    if (clConditions.isEmpty())
        return 0;  // the table has no registered ID: never delete every row instead
    return sqlDelete(targetTable);
}

int sqlQuery::sqlDelete(dbTable *targetTable)
{
    TraceProcedure(procSqlDelete);
    if (!targetTable) {
        TraceProcedure(-procSqlDelete, 91, __LINE__, QStringLiteral("No catalog for the delete"));
        return 0;
    }
    if (!m_dialect)
        return 1;
    m_refusal.clear();
    CheckStatementNames(targetTable, {}, false);
    if (ReportRefusal(procSqlDelete, __LINE__))
        return statusRefused;
    bool whereOk = false;
    const QString where = BuildWriteWhereText(&whereOk);
    if (!whereOk)
        return 0;
    return RunWriteStatements({QStringLiteral("DELETE FROM ") + targetTable->dbName + QLatin1Char(' ') + where});
}
