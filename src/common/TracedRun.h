#pragma once

#include "common/Trace.h"

#include <QString>

#include <exception>

// Runs a piece of work of the procedure procNo so that no exception leaves it: an unexpected
// error is reported through the trace with the negated number and ends the work. True when
// the work ran to its end.
template <typename Work>
bool TracedRun(int procNo, Work &&work)
{
    try {
        work();
        return true;
    } catch (const std::exception &e) {
        TraceProcedure(-procNo, 5, __LINE__, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        TraceProcedure(-procNo, 5, __LINE__, QStringLiteral("Unexpected error"));
    }
    return false;
}

// The same, reporting an unexpected error with the given error number (and no line).
template <typename Work>
bool TracedRun(int procNo, int errorNo, Work &&work)
{
    try {
        work();
        return true;
    } catch (const std::exception &e) {
        TraceProcedure(-procNo, errorNo, 0, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        TraceProcedure(-procNo, errorNo, 0, QStringLiteral("Unexpected failure"));
    }
    return false;
}
