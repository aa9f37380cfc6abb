#pragma once

#include "common/TracedRun.h"

#include <utility>

// Runs one member's body of the record window; an unexpected error goes to the procedure trace
// with the member's negated number and the member ends there. True when the body ran through.
template <class Body>
bool runDataWindowStep(int procNo, Body body)
{
    return TracedRun(procNo, -4, std::move(body));
}
