#pragma once

#include <QString>

class IndexFillSession;

// One piece of what IndexFiller makes on its worker (the sort keys of a field, the filling of a
// catalog's search index, an index the server builds), taken step by step. Made on the window's
// thread from what the open found; its steps run on the worker, one after the other.
class IndexFillTask
{
public:
    virtual ~IndexFillTask() = default;
    // What the task makes, for the trace.
    virtual QString what() const = 0;
    // One step: 1 when the task is done, 0 when more steps follow, -1 when it failed (the
    // session's error() says why). A step is short, commits what it wrote, and leaves the
    // database sound and the task's progress recorded whatever follows it.
    virtual int step(IndexFillSession &session) = 0;
};
