#pragma once

#include "common/Trace.h"

#include <exception>

// Runs one member's body of the record window; an unexpected error goes to the procedure trace
// with the member's negated number and the member ends there. True when the body ran through.
template <class Body>
bool runDataWindowStep(int procNo, Body body)
{
    try {
        body();
        return true;
    } catch (const std::exception &e) {
        TraceProcedure(-procNo, -4, 0, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        TraceProcedure(-procNo, -4, 0, QStringLiteral("Unexpected failure"));
    }
    return false;
}
