#include "exchange/WorkbookCells.h"

#include "common/LocaleValues.h"
#include "common/NumberHelpers.h"
#include "values/DateTimeText.h"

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

void WorkbookCells::setCell(int row, int column, const QString &text)
{
    if (row < 1 || column < 1 || column > maxColumns)
        return;
    const QString trimmed = withoutOuterBlanks(text);
    if (trimmed.isEmpty())
        return;
    m_lastRow = std::max(m_lastRow, row);
    m_lastColumn = std::max(m_lastColumn, column);
    if (m_rowLimit > 0 && row > m_rowLimit)
        return;
    while (m_rows.size() < row)
        m_rows.append(QStringList());
    QStringList &cells = m_rows[row - 1];
    while (cells.size() < column)
        cells.append(QString());
    cells[column - 1] = trimmed;
}

QString WorkbookCells::text(int row, int column) const
{
    if (row < 1 || row > m_rows.size() || column < 1)
        return QString();
    const QStringList &cells = m_rows.at(row - 1);
    return column <= cells.size() ? cells.at(column - 1) : QString();
}

QString WorkbookCells::NumberText(double value)
{
    return ToTrimmedString(QVariant(value));
}

QString WorkbookCells::DateText(const QDate &date)
{
    return DBDateTimeToText(date.toString(QStringLiteral("yyyyMMdd")), localeValues().localeShortDate);
}

QString WorkbookCells::TimeText(const QTime &time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString WorkbookCells::DateTimeText(const QDate &date, const QTime &time)
{
    return DateText(date) + QLatin1Char(' ') + TimeText(time);
}

bool WorkbookCells::SerialToDateTime(double serial, bool from1904, QDate &date, QTime &time)
{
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
        base = QDate(1899, 12, 30);
        if (days < 60)
            ++days;
    }
    date = base.addDays(days);
    time = QTime(0, 0).addSecs(int(seconds));
    return date.isValid();
}
