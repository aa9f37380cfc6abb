#pragma once

#include <QString>

#include <functional>
#include <vector>

// The trace ring: the last 10000 procedure numbers written, a negated number (an error path)
// included. Slots never written, and the slot after the newest, hold 0.
constexpr int traceRingSize = 10000;

namespace TraceRing {
// The ring's slots and the slot the next number goes to; only the trace writes them.
extern int numbers[traceRingSize];
extern int nextSlot;

inline void write(int procNo)
{
    numbers[nextSlot] = procNo;
    nextSlot = nextSlot + 1 == traceRingSize ? 0 : nextSlot + 1;
    numbers[nextSlot] = 0;
}
} // namespace TraceRing

// The procedure trace. Every procedure calls TraceProcedure first with its own positive number;
// its error path calls it with the negated number, the error number, the source line, the
// description and, in data code, the statement text. It never fails and never throws.
// A number of 0 or less is an error: it goes to the installed reporter.
void TraceProcedure(int procNo, int errNo, int lineNo = 0, const QString &description = QString(),
                    const QString &statementText = QString());

// A procedure's entry only writes its number to the ring, in place (it runs for every cell
// of a list); an error number alone is reported as above.
inline void TraceProcedure(int procNo)
{
    if (procNo > 0)
        TraceRing::write(procNo);
    else
        TraceProcedure(procNo, 0);
}

// Where the errors of the trace go: TraceProcedure hands each error to the reporter after the
// ring has recorded it. The start-up code installs the error reporter (ReportError); without a
// reporter an error only enters the ring. A reporter that raises is ignored.
using TraceReporter = std::function<void(int procNo, int errNo, int lineNo, const QString &description,
                                         const QString &statementText)>;
void setTraceReporter(TraceReporter reporter);

// The text of the last error, set by the connection and the statement builder; callers quote it.
QString lastErrorText();
void setLastErrorText(const QString &text);

// The numbers held by the ring, oldest first, empty slots left out.
std::vector<int> traceRingNumbers();
// Empties the ring (tests, and a fresh start of the trace).
void clearTraceRing();

// The stack text of the ring's numbers (oldest first): each number followed by "/", a run of
// 1 to 8 numbers that repeats the run just written left out (never within the first or the
// last 8 numbers), a line break before every 100th number written, "." at the end; a text
// above 10000 characters keeps its end, cut just after a line break.
QString BuildStackText(const std::vector<int> &numbers);
QString BuildStackText();
