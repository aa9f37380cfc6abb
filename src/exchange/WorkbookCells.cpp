#include "exchange/WorkbookCells.h"

#include "data/query/SqlDialect.h"
#include "values/DateSettings.h"
#include "values/DateTimeText.h"

#include <algorithm>
#include <cmath>

namespace {

QString withoutOuterBlanks(const QString &text)
{
    int first = 0;
    int last = int(text.size());
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return first == 0 && last == text.size() ? text : text.mid(first, last - first);
}

} // namespace

bool WorkbookCells::setCell(int row, int column, const QString &text)
{
    if (row < 1 || column < 1 || row > sheetRows || column > sheetColumns)
        return false;
    if (column > maxColumns)
        return true;
    const QString trimmed = withoutOuterBlanks(text);
    if (trimmed.isEmpty())
        return true;
    m_lastRow = std::max(m_lastRow, row);
    m_lastColumn = std::max(m_lastColumn, column);
    if (m_rowLimit > 0 && row > m_rowLimit)
        return true;
    m_texts.insert(key(row, column), trimmed);
    if (m_rowsWithText.size() < size_t(row))
        m_rowsWithText.resize(size_t(row));
    m_rowsWithText[size_t(row - 1)] = true;
    return true;
}

bool WorkbookCells::setValue(int row, int column, const QVariant &value)
{
    if (!setCell(row, column, ValueText(value)))
        return false;
    if (column <= maxColumns && (m_rowLimit <= 0 || row <= m_rowLimit) && value.isValid())
        m_values.insert(key(row, column), value);
    return true;
}

bool WorkbookCells::setUnreadable(int row, int column, const QString &storedText)
{
    if (!setCell(row, column, storedText))
        return false;
    if (column <= maxColumns && (m_rowLimit <= 0 || row <= m_rowLimit))
        m_values.insert(key(row, column), QVariant::fromValue(UnreadableCell()));
    return true;
}

bool WorkbookCells::IsUnreadable(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<UnreadableCell>();
}

bool WorkbookCells::widenExtent(int lastRow, int lastColumn)
{
    if (lastRow < 0 || lastColumn < 0 || lastRow > sheetRows || lastColumn > sheetColumns)
        return false;
    if (lastRow == 0 || lastColumn == 0)
        return true;
    m_lastRow = std::max(m_lastRow, lastRow);
    m_lastColumn = std::max(m_lastColumn, std::min<int>(lastColumn, maxColumns));
    return true;
}

QString WorkbookCells::text(int row, int column) const
{
    if (row < 1 || column < 1 || column > maxColumns)
        return QString();
    return m_texts.value(key(row, column));
}

QVariant WorkbookCells::value(int row, int column) const
{
    if (row < 1 || column < 1 || column > maxColumns)
        return QVariant();
    return m_values.value(key(row, column));
}

bool WorkbookCells::rowHasText(int row) const
{
    return row >= 1 && size_t(row) <= m_rowsWithText.size() && m_rowsWithText[size_t(row - 1)];
}

QString WorkbookCells::ValueText(const QVariant &value)
{
    const QString time = QStringLiteral("HH:mm:ss");
    switch (value.typeId()) {
    case QMetaType::Double:
        if (std::isnan(value.toDouble()))
            return QStringLiteral("NaN");
        if (std::isinf(value.toDouble()))
            return value.toDouble() < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
        return SqlDialect::valueText(value).toString();
    case QMetaType::QDate:
        return DBDateTimeToText(value.toDate().toString(QStringLiteral("yyyyMMdd")), dateSettings().numericDatePattern);
    case QMetaType::QTime:
        return value.toTime().toString(time);
    case QMetaType::QDateTime:
        return ValueText(value.toDateTime().date()) + QLatin1Char(' ') + value.toDateTime().time().toString(time);
    default:
        return value.toString();
    }
}

QVariant WorkbookCells::DateTimeValue(const QDate &date, const QTime &time)
{
    if (time == QTime(0, 0))
        return date;
    return QDateTime(date, time, Qt::UTC);  // no daylight-saving gap
}

bool WorkbookCells::SerialToDateTime(double serial, bool from1904, QDate &date, QTime &time)
{
    // Past any day number of 9999-12-31 (2958465 in the 1900 system); checked exactly below.
    if (!std::isfinite(serial) || serial < 0.0 || serial > 2958466.0)
        return false;
    // Whole seconds, rounded, so that 0.999999 of a day after noon is not 11:59:59.99.
    qint64 seconds = qint64(std::llround(serial * 86400.0));
    qint64 days = seconds / 86400;
    seconds %= 86400;
    QDate base;
    if (from1904) {
        base = QDate(1904, 1, 1);
    } else {
        if (days == 0 || days == 60)
            return false;
        base = QDate(1899, 12, 30);
        if (days < 60)
            ++days;
    }
    date = base.addDays(days);
    time = QTime(0, 0).addSecs(int(seconds));
    return date.isValid() && date <= QDate(9999, 12, 31);
}

QVariant WorkbookCells::SerialValue(double serial, bool from1904, Shown shown)
{
    if (shown == Shown::Time) {
        if (!std::isfinite(serial) || serial < 0.0)
            return QVariant::fromValue(UnreadableCell());
        // The time of day alone, to the nearest second (a hair before midnight is midnight).
        const double seconds = std::round((serial - std::floor(serial)) * 86400.0);
        return QTime(0, 0).addSecs(int(seconds) % 86400);
    }
    QDate date;
    QTime time;
    if (!SerialToDateTime(serial, from1904, date, time))
        return QVariant::fromValue(UnreadableCell());
    return DateTimeValue(date, shown == Shown::Date ? QTime(0, 0) : time);
}
