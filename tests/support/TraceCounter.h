#pragma once

#include "common/ErrorReporter.h"
#include "common/Trace.h"

#include <QList>
#include <QStringList>

// Counts the errors the trace reports while it lives, in place of the error reporter, and keeps
// their procedure numbers and descriptions.
struct TraceCounter {
    QList<int> reports;
    QStringList descriptions;
    TraceCounter()
    {
        setTraceReporter([this](int procNo, int, int, const QString &description, const QString &) {
            reports << procNo;
            descriptions << description;
        });
    }
    ~TraceCounter() { setTraceReporter(ReportError); }
    TraceCounter(const TraceCounter &) = delete;
    TraceCounter &operator=(const TraceCounter &) = delete;
    int count() const { return int(reports.size()); }
};
