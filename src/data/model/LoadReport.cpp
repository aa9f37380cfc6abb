/*
 * Gathers a load's notes into one trace entry and converts stored values to 32-bit integers,
 * signalling failure through a flag.
 */
#include "data/model/LoadReport.h"

#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/query/StreamedRow.h"

#include <cmath>
#include <limits>

namespace {
constexpr int maxLinesListed = 20;
}

void LoadReport::report(int procNo, int lineNo) const
{
    if (m_lines.isEmpty())
        return;
    QStringList lines = m_lines.mid(0, maxLinesListed);
    // With 23 notes, 20 are listed, followed by "... and 3 more."
    if (m_lines.size() > maxLinesListed)
        lines << QStringLiteral("... and %1 more.").arg(m_lines.size() - maxLinesListed);
    TraceProcedure(-procNo, 5, lineNo, m_heading + QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
}

int LoadReport::wholeNumber(const QVariant &value, bool *ok)
{
    const QString text = NullToEmpty(value).trimmed();
    bool isNumber = false;
    const double rounded = std::nearbyint(text.toDouble(&isNumber));  // halves to even
    // The range is checked after rounding and before the cast, which is undefined for a double
    // outside int.
    if (!isNumber || !std::isfinite(rounded) || rounded < double(std::numeric_limits<int>::min())
        || rounded > double(std::numeric_limits<int>::max())) {
        *ok = false;
        return 0;
    }
    return int(rounded);
}

int LoadReport::wholeNumber(const StreamedRow &row, int position, bool *ok)
{
    qint64 whole = 0;
    // A cell the engine does not give as a whole number goes through its text, so "2.5" reads as 2
    // and "3.5" as 4.
    if (!row.engineWhole(position, &whole))
        return wholeNumber(QVariant(row.text(position)), ok);
    if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max()) {
        *ok = false;
        return 0;
    }
    return int(whole);
}
