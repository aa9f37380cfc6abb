/*
 * Reads cells of the current row by position and turns them into text, numbers or flags. The
 * number and flag readers first ask engineWhole() for a whole number held as such, and parse the
 * cell's text only when it declines. Column names are case-folded once, on construction, and
 * position() folds the name it looks for in the same way, returning -1 when there is none.
 */
#include "data/query/StreamedRow.h"

#include "common/NumberHelpers.h"
#include "common/TextHelpers.h"
#include "data/connection/SqlRow.h"
#include "data/query/SqlDialect.h"

#include <cmath>
#include <limits>

namespace {

// Whole numbers of fewer than 16 digits are exact as doubles and read as their text would.
constexpr double exactWholeLimit = 1e15;

} // namespace

StreamedRow::StreamedRow(const QStringList &columnNames)
{
    m_folded.reserve(columnNames.size());
    for (const QString &name : columnNames)
        m_folded << name.toCaseFolded();
}

int StreamedRow::position(const QString &name) const
{
    return int(m_folded.indexOf(name.toCaseFolded()));
}

// Without a current row this returns one shared invalid value, static so that the reference
// outlives the call; isNull() is then true.
const QVariant &StreamedRow::value(int position) const
{
    static const QVariant none;
    return m_row ? m_row->value(position) : none;
}

bool StreamedRow::isNull(int position) const
{
    const QVariant &cell = value(position);
    return !cell.isValid() || cell.isNull();
}

QString StreamedRow::text(int position) const
{
    const QVariant &cell = value(position);
    if (cell.typeId() == QMetaType::QString)
        return *static_cast<const QString *>(cell.constData());
    return NullToEmpty(SqlDialect::valueText(cell));
}

// On false, number is left untouched and the caller falls back to the text.
bool StreamedRow::engineWhole(int position, qint64 *number) const
{
    const QVariant &cell = value(position);
    switch (cell.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short: {
        const qint64 whole = cell.toLongLong();
        if (whole <= -exactWholeLimit || whole >= exactWholeLimit)
            return false;
        *number = whole;
        return true;
    }
    case QMetaType::Double: {
        const double real = cell.toDouble();
        // The negated comparison also turns away NaN, and the bound keeps the cast below in range:
        // 2.0 gives 2, while 2.5 is left to the text.
        if (!(std::fabs(real) < exactWholeLimit) || real != std::trunc(real))
            return false;
        *number = qint64(real);
        return true;
    }
    default:
        return false;
    }
}

int StreamedRow::wholeNumber(int position) const
{
    qint64 whole = 0;
    if (!engineWhole(position, &whole))
        return LeadingWholeNumber(text(position));
    // A whole number outside int gives 0 instead of wrapping: 3000000000 reads as 0.
    return whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max() ? int(whole) : 0;
}

qint64 StreamedRow::wholeNumber64(int position) const
{
    qint64 whole = 0;
    return engineWhole(position, &whole) ? whole : LeadingWholeNumber64(text(position));
}

double StreamedRow::leadingNumber(int position) const
{
    qint64 whole = 0;
    return engineWhole(position, &whole) ? double(whole) : LeadingNumber(text(position));
}

bool StreamedRow::flag(int position) const
{
    // A number's text is a flag only as "1".
    qint64 whole = 0;
    return engineWhole(position, &whole) ? whole == 1 : ParseBoolean(text(position));
}
