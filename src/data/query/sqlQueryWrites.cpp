// The row writes of the statement builder: INSERT, UPDATE and DELETE with the audit stamps.

#include "data/query/sqlQuery.h"

#include "common/Clock.h"
#include "common/LocaleValues.h"
#include "common/MousePointer.h"
#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/connection/BoundStatement.h"
#include "data/connection/dbConnection.h"
#include "data/connection/TransactionScope.h"
#include "data/model/dataStore.h"
#include "data/query/SortKeys.h"
#include "data/query/SqlDialect.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "values/DateTimeText.h"
#include "values/numericData.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>
#include <utility>

namespace {

// Two identifiers alike without regard to case (Unicode case folding), compared in place: an
// ASCII pair letter by letter, any other pair by Qt's folding.
bool sameIdentifierText(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x >= 0x80 || y >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + (u'a' - u'A'));
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + (u'a' - u'A'));
        if (x != y)
            return false;
    }
    return true;
}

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

// The audit stamp text of now. The system clock is read once per second of UTC time: every
// local time read costs a look at the time zone file, and the text (to the second) cannot change
// within one such second, a zone's offset changing only on a whole second. Any other clock (a
// test's) is read every time.
QString stampTextOfNow()
{
    if (typeid(currentClock()) != typeid(Clock))
        return GetNowDBDateTime(22);
    thread_local qint64 cachedSecond = std::numeric_limits<qint64>::min();
    thread_local QString cachedText;
    const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000;
    if (second == cachedSecond)
        return cachedText;
    const QString text = GetNowDBDateTime(22);
    // Kept only when the second did not end while the text was made.
    if (QDateTime::currentMSecsSinceEpoch() / 1000 == second) {
        cachedSecond = second;
        cachedText = text;
    }
    return text;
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

namespace {

// What a value of a field is written as, before it becomes a literal or a bound value.
struct WriteValue {
    enum Kind { Text, Digits, Whole, Bytes, Null };
    Kind kind = Null;
    QString text;       // Text: the text; Digits: the plain number ("." before decimals)
    qint64 whole = 0;   // Whole: a whole number (never a zero with a sign)
    QByteArray bytes;   // Bytes
};

// A value that already is a plain number: an integer, a finite double, or a text of ASCII
// digits with an optional leading "-" (dates, times, stamps, identifiers), written as exactly
// what the general reading below makes of it (leading zeros dropped, decimals cut to the data
// type's and their trailing zeros dropped) without reading it again as locale text: numbers of
// every written row pass here. A whole number comes as the number itself. False when the value
// takes the general reading: another form, an unusual decimal symbol, a zero with a sign, or a
// number too large for the type (which the general reading refuses with its message).
bool plainNumberValue(const QVariant &value, int type, WriteValue *out)
{
    // The general reading reads the decimal symbol before any digit: a symbol that holds a
    // digit or a sign would read these values otherwise.
    const QString &decimal = localeValues().localeDecimal;
    if (decimal.isEmpty()
        || std::any_of(decimal.begin(), decimal.end(), [](QChar c) { return c.isDigit() || c == u'-'; }))
        return false;
    const auto whole = [&](qint64 number) {
        if (!numericData::WholeNumberFits(type, number))
            return false;
        out->kind = WriteValue::Whole;
        out->whole = number;
        return true;
    };
    switch (value.typeId()) {
    case QMetaType::Int:
        return whole(*static_cast<const int *>(value.constData()));
    case QMetaType::LongLong:
        return whole(*static_cast<const qlonglong *>(value.constData()));
    case QMetaType::Short:
    case QMetaType::Long:
        return whole(value.toLongLong());
    case QMetaType::Double: {
        constexpr double exactLimit = 9007199254740992.0;   // 2^53: every whole double below is exact
        const double v = *static_cast<const double *>(value.constData());
        if (!std::isfinite(v) || std::fabs(v) >= exactLimit)
            return false;
        if (std::trunc(v) == v)
            return !(v == 0.0 && std::signbit(v)) && whole(qint64(v));   // -0 takes the general reading
        // A fraction for a whole-number type is cut after the general reading rounded it to 15
        // decimals (which may carry into the whole part): left to that reading.
        if (type != 11 && type != 16)
            return false;
        // As the general reading prints it: 15 decimals, without their trailing zeros.
        QString text = QString::number(v, 'f', 15);
        const qsizetype point = text.indexOf(u'.');
        if (point < 0)
            return false;
        qsizetype end = text.size();
        while (end > point + 1 && text.at(end - 1) == u'0')
            --end;
        text.truncate(end == point + 1 ? point : end);
        const bool negative = text.startsWith(u'-');
        if (!numericData::IntegerPartFits(type, QStringView(text).sliced(negative ? 1 : 0, point - (negative ? 1 : 0)),
                                          negative))
            return false;
        out->kind = WriteValue::Digits;
        out->text = std::move(text);
        return true;
    }
    case QMetaType::QString: {
        const QString *text = static_cast<const QString *>(value.constData());
        const bool negative = text->startsWith(u'-');
        qsizetype i = negative ? 1 : 0;
        if (i == text->size())
            return false;
        while (i < text->size() - 1 && text->at(i) == u'0')
            ++i;
        if (text->size() - i > 18)
            return false;
        qint64 number = 0;
        for (; i < text->size(); ++i) {
            const char16_t c = text->at(i).unicode();
            if (c < u'0' || c > u'9')
                return false;
            number = number * 10 + (c - u'0');
        }
        if (number == 0 && negative)
            return false;
        return whole(negative ? -number : number);
    }
    default:
        return false;
    }
}

// The one fit rule of a written value: false, with the reason in why, when the value does not
// fit the field's data type.
bool writeValueOf(const dbColumn *column, const QVariant &value, WriteValue *out, QString *why)
{
    if (!column) {
        *why = QStringLiteral("No field");
        return false;
    }
    const int type = column->dataType;
    const int storage = column->dbDataType();
    bool quoted = type == 1 || type == 2;
    if (type == 16) {
        // A computed field's result is written as its physical column stores it: text results
        // as text, every other result (numbers, dates, times) as a number.
        quoted = storage == 1;
    }
    if (quoted) {
        QString text = value.toString();
        if (storage == 1 && smallTextLength(text) > SqlDialect::smallTextLimit) {
            *why = QStringLiteral("The text for the field %1 is longer than %2 characters")
                       .arg(column->colDBname)
                       .arg(SqlDialect::smallTextLimit);
            return false;
        }
        out->kind = WriteValue::Text;
        out->text = std::move(text);
        return true;
    }
    if (type == 25) {
        out->kind = WriteValue::Digits;
        out->text = ParseBoolean(value) ? QStringLiteral("1") : QStringLiteral("0");
        return true;
    }
    if (type == 61) {
        out->bytes = value.toByteArray();
        out->kind = out->bytes.isEmpty() ? WriteValue::Null : WriteValue::Bytes;
        return true;
    }
    // The message is only built when a value is refused: writing numbers is a hot path.
    const auto notANumber = [&] {
        return QStringLiteral("The value \"%1\" is no number for the field %2").arg(value.toString(), column->colDBname);
    };
    if ((value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) && !std::isfinite(value.toDouble())) {
        *why = notANumber();
        return false;
    }
    if (plainNumberValue(value, type, out))
        return true;
    const QString source = numberSourceText(value);
    // An empty value is an empty field, stored as 0. A computed result keeps the digit reading
    // of its display text.
    if (type != 16 && !source.trimmed().isEmpty() && !numericData::IsNumberText(source)) {
        *why = notANumber();
        return false;
    }
    numericData number;
    const QString text = number.GetSQLSafeNumericString(source, type);
    if (text.isEmpty()) {
        *why = QStringLiteral("The value \"%1\" does not fit the field %2").arg(value.toString(), column->colDBname);
        return false;
    }
    out->kind = WriteValue::Digits;
    out->text = text;
    return true;
}

} // namespace

QString sqlQuery::writeValueText(const SqlDialect &dialect, const dbColumn *column, const QVariant &value, bool *ok,
                                 QString *why)
{
    WriteValue written;
    QString reason;
    const bool fits = writeValueOf(column, value, &written, &reason);
    if (ok)
        *ok = fits;
    if (!fits) {
        if (why)
            *why = reason;
        return QString();
    }
    switch (written.kind) {
    case WriteValue::Text:
        return dialect.textLiteral(written.text);
    case WriteValue::Digits:
        return written.text;
    case WriteValue::Whole:
        return QString::number(written.whole);
    case WriteValue::Bytes:
        return dialect.binaryLiteral(written.bytes);
    case WriteValue::Null:
        break;
    }
    return QStringLiteral("NULL");
}

QVariant sqlQuery::writeValueBinding(const SqlDialect &dialect, const dbColumn *column, const QVariant &value, bool *ok,
                                     QString *why)
{
    Q_UNUSED(dialect);
    WriteValue written;
    QString reason;
    const bool fits = writeValueOf(column, value, &written, &reason);
    if (ok)
        *ok = fits;
    if (!fits) {
        if (why)
            *why = reason;
        return QVariant();
    }
    switch (written.kind) {
    case WriteValue::Text: {
        // As the literal: without NUL characters; and never a null text, which would be bound
        // as a database null.
        QString text = std::move(written.text);
        if (text.contains(QChar(0)))
            text.remove(QChar(0));
        if (text.isNull())
            text = QStringLiteral("");
        return text;
    }
    case WriteValue::Digits: {
        // The literal's digits, read by the column as the engine reads the literal. A zero is
        // bound without a sign: the literal -0 is the number 0, while the text "-0" would be a
        // negative zero in a floating-point column.
        QString text = std::move(written.text);
        if (text.startsWith(QLatin1Char('-'))) {
            bool zero = true;
            for (qsizetype i = 1; i < text.size() && zero; ++i)
                zero = text.at(i) == QLatin1Char('0') || text.at(i) == QLatin1Char('.');
            if (zero)
                text.remove(0, 1);
        }
        return text;
    }
    case WriteValue::Whole:
        // The number itself, which every numeric column stores as it stores the literal's
        // digits, without the engine reading them.
        return qlonglong(written.whole);
    case WriteValue::Bytes:
        return written.bytes;
    case WriteValue::Null:
        break;
    }
    return QVariant(QMetaType::fromType<QByteArray>());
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
    // A statement names a few columns: they are compared with those taken so far in place.
    const auto taken = [&columns](const dbColumn *field) {
        const QStringView wanted = QStringView(field->colDBname).trimmed();
        return std::any_of(columns.cbegin(), columns.cend(), [field, wanted](const dbColumn *column) {
            return column == field || sameIdentifierText(QStringView(column->colDBname).trimmed(), wanted);
        });
    };
    columns.reserve(clColumns.size());
    for (dbColumn *column : clColumns) {
        if (!column)
            continue;
        // The table's own field object is registered; any other is looked up by its name.
        const bool ownField = targetTable->dbColsByID.value(QString::number(column->ID)) == column;
        if (!ownField && !targetTable->GetColumnObjectFromDBName(column->colDBname))
            continue;
        if (!taken(column))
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
        // The sort key of an indexed text field beside its text.
        const QString key = writtenKeyColumn(targetTable, column);
        if (!key.isEmpty()) {
            names->append(key);
            values->append(m_dialect->binaryLiteral(
                SortKeys::keyOfValue(writeValueBinding(*m_dialect, column, column->Value, &ok, &why))));
        }
    }
    return true;
}

QString sqlQuery::writtenKeyColumn(const dbTable *targetTable, const dbColumn *column) const
{
    if (!m_dialect || !m_dialect->keepsSortKeys() || !conTarget || !targetTable || !isTextColumn(column))
        return QString();
    return SortKeys::writtenKeyColumn(*conTarget, targetTable->dbName, column->colDBname);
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

// ---- prepared writes ---------------------------------------------------------------------

// One prepared write: the catalog, the kind and the set list it was made for, the columns it
// writes in marker order (the audit stamps among them) and the engine's statement.
struct sqlQuery::PreparedWrite {
    dbConnection *connection = nullptr;     // the connection it is prepared on
    dbTable *table = nullptr;
    bool inserting = false;
    QList<dbColumn *> listed;               // the set list as the caller gave it
    bool nothingToWrite = false;            // no listed column is registered in the catalog
    bool literal = false;                   // runs as literals (an update wider than one statement)
    QList<QPair<dbColumn *, bool>> stamps;  // audit stamps added: the field, true for the user
    QList<dbColumn *> written;              // in marker order; the row's ID follows for an update
    QList<int> keyed;                       // places in `written` of text fields whose sort keys
                                            // follow the written values, in this order
    int markers() const { return int(written.size() + keyed.size()); }
    std::unique_ptr<BoundStatement> statement;
    QString batchText;                      // an insert's text up to VALUES, for gathered rows
    std::unique_ptr<BoundStatement> batch;  // the insert of a whole batch of gathered rows
};

sqlQuery::PreparedWrite *sqlQuery::PreparedWriteFor(dbTable *targetTable, bool inserting, int procNo, int *status)
{
    *status = 1;
    PreparedWrite *write = nullptr;
    for (const std::shared_ptr<PreparedWrite> &made : std::as_const(m_preparedWrites)) {
        if (made->table == targetTable && made->inserting == inserting && made->connection == conTarget
            && made->listed == clColumns) {
            write = made.get();
            break;
        }
    }
    if (!write) {
        auto made = std::make_shared<PreparedWrite>();
        made->connection = conTarget;
        made->table = targetTable;
        made->inserting = inserting;
        made->listed = clColumns;
        if (WritableColumns(targetTable).isEmpty()) {
            made->nothingToWrite = true;
        } else if (!inserting && !targetTable->GetColumnObjectFromDBName(QStringLiteral("ID"))) {
            made->nothingToWrite = true;  // the table has no registered ID: never update every row
        } else {
            AddAuditStamps(targetTable, inserting);
            for (qsizetype i = made->listed.size(); i < clColumns.size(); ++i) {
                dbColumn *stamp = clColumns.at(i);
                made->stamps.append({stamp, stamp->colDBname.endsWith(QLatin1String("By"), Qt::CaseInsensitive)});
            }
            if (RefuseUnplainWriteNames(targetTable, procNo)) {
                clColumns = made->listed;
                *status = statusRefused;
                return nullptr;  // not kept: every write of this list is refused and reported
            }
            made->written = WritableColumns(targetTable);
            clColumns = made->listed;
            QStringList names, markers;
            for (const dbColumn *column : std::as_const(made->written)) {
                names << column->colDBname;
                markers << QStringLiteral("?");
            }
            for (qsizetype i = 0; i < made->written.size(); ++i) {
                const QString key = writtenKeyColumn(targetTable, made->written.at(i));
                if (!key.isEmpty()) {
                    made->keyed << int(i);
                    names << key;
                    markers << QStringLiteral("?");
                }
            }
            QString sql;
            if (inserting) {
                made->batchText = QStringLiteral("INSERT INTO ") + targetTable->dbName + QStringLiteral(" (")
                                  + names.join(QLatin1Char(',')) + QStringLiteral(") VALUES ");
                sql = made->batchText + QLatin1Char('(') + markers.join(QLatin1Char(','))
                      + QStringLiteral(") RETURNING ID");
            } else if (names.size() > maxAssignmentsPerUpdate) {
                made->literal = true;
            } else {
                sql = UpdateStatements(targetTable, names, markers, QStringLiteral("WHERE ID=?")).first();
            }
            if (!made->literal)
                made->statement = std::make_unique<BoundStatement>(*conTarget, sql);
        }
        m_preparedWrites.append(made);
        write = made.get();
    }
    if (write->nothingToWrite) {
        *status = 0;
        return nullptr;
    }
    if (write->literal)
        return nullptr;
    // The audit stamps of this write, as the literal write adds them.
    const QString now = stampTextOfNow();
    const int user = currentUserID();
    for (const auto &stamp : std::as_const(write->stamps)) {
        stamp.first->Value = stamp.second ? QVariant(user) : QVariant(now);
        clColumns.append(stamp.first);
    }
    return write;
}

bool sqlQuery::BindPreparedValues(const PreparedWrite &write, QVariantList &values, int procNo)
{
    const qsizetype start = values.size();
    values.reserve(start + write.markers() + 1);
    for (const dbColumn *column : std::as_const(write.written)) {
        bool ok = true;
        QString why;
        QVariant value = writeValueBinding(*m_dialect, column, column->Value, &ok, &why);
        if (!ok) {
            setLastErrorText(why);
            TraceProcedure(-procNo, 6, __LINE__, why);
            return false;
        }
        values.append(std::move(value));
    }
    for (const int place : write.keyed)
        values.append(SortKeys::keyOfValue(values.at(start + place)));
    return true;
}

int sqlQuery::RunPreparedWrite(PreparedWrite &write, int rowID, int procNo)
{
    QVariantList values;
    if (!BindPreparedValues(write, values, procNo))
        return -3;
    if (!write.inserting)
        values.append(rowID);
    return RunBoundWrite(*write.statement, values, write.inserting, write.table);
}

int sqlQuery::RunBoundWrite(BoundStatement &statement, const QVariantList &values, bool inserting, dbTable *table,
                            QList<int> *newIDs)
{
    // As runStatement: one silent reconnect per instance while no transaction is open.
    const QString &sql = statement.text();
    m_lastStatement = sql;
    if (bShowHourGlassOnQuery)
        PushPopMousePointer(11);
    const SqlResult result = ExecuteAllowingOneReconnect(
        [&](bool mayReconnect) { return conTarget->Execute(statement, values, mayReconnect); });
    if (bShowHourGlassOnQuery)
        PushPopMousePointer(-1);
    if (!result.ok) {
        HandleSqlError(sql, result);
        return -3;
    }
    if (inserting && result.columnCount() > 0) {
        // The new ID as the local file gives it (a number), else read from its text.
        const auto idAt = [&result](int row, bool *ok) {
            const QVariant returned = result.value(0, row);
            *ok = returned.typeId() == QMetaType::LongLong;
            return *ok ? int(*static_cast<const qlonglong *>(returned.constData()))
                       : returned.toString().trimmed().toInt(ok);
        };
        bool ok = false;
        const int newID = idAt(0, &ok);
        if (ok && newID > 0) {
            m_lastInsertID = newID;
            m_lastInsertTable = table->dbName;
        }
        for (int row = 0; newIDs && row < result.rowCount(); ++row) {
            const int id = idAt(row, &ok);
            if (ok && id > 0)
                newIDs->append(id);
        }
    }
    return 1;
}

int sqlQuery::FlushGatheredInserts(const GatheredRowOutcome &eachRow)
{
    const QList<QPair<PreparedWrite *, qsizetype>> gathered = std::exchange(m_gathered, {});
    const QVariantList values = std::exchange(m_gatheredValues, {});
    m_gathered.reserve(gathered.size());
    m_gatheredValues.reserve(values.size());
    // Where the values of the row at index end.
    const auto valuesEnd = [&](int index) { return index + 1 < gathered.size() ? gathered.at(index + 1).second : values.size(); };
    // The values of rows first to last, without a copy when they are all of them.
    const auto valuesOf = [&](int first, int last) {
        const qsizetype from = gathered.at(first).second;
        const qsizetype to = valuesEnd(last);
        return from == 0 && to == values.size() ? values : values.mid(from, to - from);
    };
    int index = 0;
    while (index < gathered.size()) {
        // The rows of one write from here, at most a batch of them (and far fewer markers than
        // either engine takes in one statement).
        PreparedWrite *write = gathered.at(index).first;
        const int batchRows = std::max(1, std::min(insertBatchRows, 30000 / std::max(1, write->markers())));
        int count = 1;
        while (count < batchRows && index + count < gathered.size() && gathered.at(index + count).first == write)
            ++count;
        if (count == batchRows) {
            if (!write->batch) {
                const QString row = QLatin1Char('(') + QStringList(write->markers(), QStringLiteral("?")).join(u',')
                                    + QLatin1Char(')');
                write->batch = std::make_unique<BoundStatement>(
                    *conTarget, write->batchText + QStringList(count, row).join(u',') + QStringLiteral(" RETURNING ID"));
            }
            // A refused batch changes nothing (the engine undoes the whole statement): its rows
            // are written again one by one below.
            const bool reporting = bDisableErrorReporting;
            bDisableErrorReporting = true;
            const int batchResult =
                RunBoundWrite(*write->batch, valuesOf(index, index + count - 1), true, write->table, &m_flushedIDs);
            bDisableErrorReporting = reporting;
            if (batchResult == 1) {
                for (int k = 0; k < count; ++k)
                    eachRow(index + k, true, QString());
                index += count;
                continue;
            }
        }
        for (int k = 0; k < count; ++k, ++index) {
            const bool written =
                RunBoundWrite(*write->statement, valuesOf(index, index), true, write->table, &m_flushedIDs) == 1;
            if (!eachRow(index, written, written ? QString() : lastErrorText()))
                return 0;
        }
    }
    return 1;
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
    if (bPrepareWrites && m_dialect && conTarget) {
        int status = 1;
        if (PreparedWrite *write = PreparedWriteFor(targetTable, true, procSqlInsert, &status)) {
            if (insertBatchRows <= 1)
                return RunPreparedWrite(*write, 0, procSqlInsert);
            const qsizetype start = m_gatheredValues.size();
            if (!BindPreparedValues(*write, m_gatheredValues, procSqlInsert)) {
                m_gatheredValues.resize(start);
                return -3;
            }
            m_gathered.append({write, start});
            return 1;
        }
        if (status != 1)
            return status;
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
    if (bPrepareWrites && m_dialect && conTarget) {
        int status = 1;
        if (PreparedWrite *write = PreparedWriteFor(targetTable, false, procSqlUpdateSingleRowByID, &status))
            return RunPreparedWrite(*write, rowID, procSqlUpdateSingleRowByID);
        if (status != 1)
            return status;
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
