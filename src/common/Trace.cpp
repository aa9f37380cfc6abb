/*
 * Records procedure numbers in a ring, hands errors to an installed reporter and turns the ring
 * into a compact stack text. A number enters the ring before the reporter runs, so a stack text
 * built by the reporter already contains the error.
 */
#include "common/Trace.h"

#include "common/MousePointer.h"

#include <algorithm>
#include <iterator>

namespace {

QString lastError;

constexpr int keptEdge = 8;        // numbers at either end never left out
constexpr int longestRun = 8;      // the longest repeating run that is left out
constexpr int itemsPerLine = 100;
constexpr int longestStackText = 10000;

TraceReporter &installedReporter()
{
    static TraceReporter reporter;
    return reporter;
}

} // namespace

namespace TraceRing {
int numbers[traceRingSize] = {};
int nextSlot = 0;
} // namespace TraceRing

void TraceProcedure(int procNo, int errNo, int lineNo, const QString &description,
                    const QString &statementText)
{
    // Zero marks an empty slot, so it is reported but not recorded.
    if (procNo != 0)
        TraceRing::write(procNo);
    if (procNo > 0)
        return;
    try {
        ResetMousePointer();
        if (const TraceReporter &reporter = installedReporter())
            reporter(procNo, errNo, lineNo, description, statementText);
    } catch (...) {
        // The trace is the last line of defence: nothing it does may raise into the caller.
    }
}

void setTraceReporter(TraceReporter reporter)
{
    installedReporter() = std::move(reporter);
}

QString lastErrorText()
{
    return lastError;
}

void setLastErrorText(const QString &text)
{
    lastError = text;
}

std::vector<int> traceRingNumbers()
{
    std::vector<int> numbers;
    numbers.reserve(traceRingSize);
    for (int i = 0; i < traceRingSize; ++i) {
        // The slot at nextSlot is the zero after the newest number, so reading starts one further
        // on, at the oldest. After writing 5 and 7 into an empty ring, nextSlot is 2 and the slots
        // are read from 3 round to 2, giving 5, 7. At most 9999 numbers come back.
        const int value = TraceRing::numbers[(TraceRing::nextSlot + 1 + i) % traceRingSize];
        if (value != 0)
            numbers.push_back(value);
    }
    return numbers;
}

void clearTraceRing()
{
    std::fill(std::begin(TraceRing::numbers), std::end(TraceRing::numbers), 0);
    TraceRing::nextSlot = 0;
}

QString BuildStackText(const std::vector<int> &numbers)
{
    const int count = int(numbers.size());
    std::vector<int> written;
    written.reserve(numbers.size());
    int i = 0;
    while (i < count) {
        bool skipped = false;
        if (i >= keptEdge) {
            for (int run = 1; run <= longestRun; ++run) {
                // A run may neither reach into the last 8 numbers nor exceed what is written;
                // longer runs would fail too, so the search ends.
                if (i + run > count - keptEdge || run > int(written.size()))
                    break;
                bool repeats = true;
                // Compares the coming numbers with the tail already written, shortest run first:
                // after 1 to 8, a following 7, 8 matches with run 2 and is skipped.
                for (int k = 0; k < run && repeats; ++k)
                    repeats = numbers[size_t(i + k)] == written[written.size() - size_t(run) + size_t(k)];
                if (repeats) {
                    i += run;
                    skipped = true;
                    break;
                }
            }
        }
        if (!skipped)
            written.push_back(numbers[size_t(i++)]);
    }

    QString text;
    text.reserve(int(written.size()) * 6 + 1);
    for (size_t n = 0; n < written.size(); ++n) {
        // The first line therefore holds 99 numbers, the later full ones 100.
        if ((n + 1) % itemsPerLine == 0)
            text += QLatin1Char('\n');
        text += QString::number(written[n]);
        text += QLatin1Char('/');
    }
    text += QLatin1Char('.');

    if (text.size() > longestStackText) {
        // The end is kept because the newest numbers stand there; the partial first line is then
        // dropped.
        text = text.right(longestStackText);
        const int lineBreak = int(text.indexOf(QLatin1Char('\n')));
        if (lineBreak >= 0)
            text = text.mid(lineBreak + 1);
    }
    return text;
}

QString BuildStackText()
{
    return BuildStackText(traceRingNumbers());
}
