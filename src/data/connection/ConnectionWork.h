#pragma once

// Work that goes on beside a connection, on a thread and a connection of its own, for as long as
// the connection is open (the making of what the database keeps for its indexes). The connection
// ends it before it closes and before it compacts the file: end() returns once the work has
// stopped, what it had done kept.
class ConnectionWork
{
public:
    virtual ~ConnectionWork() = default;
    // Asks the work to stop, and waits until it has.
    virtual void end() = 0;
    // True while it is still under way.
    virtual bool running() const = 0;
};
