#pragma once

#include "common/ErrorReporter.h"
#include "common/Trace.h"

#include <QList>
#include <QString>

// Records the errors the trace reports while it lives, in place of the error reporter (so no
// error dialog is shown), and restores the reporter afterwards.
struct TraceReports {
    QList<int> procedures;
    QStringList descriptions;

    TraceReports()
    {
        setTraceReporter([this](int procNo, int, int, const QString &description, const QString &) {
            procedures << procNo;
            descriptions << description;
        });
    }
    ~TraceReports() { setTraceReporter(ReportError); }
    TraceReports(const TraceReports &) = delete;
    TraceReports &operator=(const TraceReports &) = delete;

    int count() const { return int(procedures.size()); }
    // The reports made under that (negated) procedure number.
    int countOf(int procNo) const { return int(procedures.count(procNo)); }
    void clear()
    {
        procedures.clear();
        descriptions.clear();
    }
};
