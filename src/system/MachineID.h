#pragma once

#include <QString>

// The identifier of this computer: the transfer tasks a machine queues carry it, and the
// background transfer program it starts is told it, so that each program works only on the
// tasks of its own machine. A UUID text of 36 characters ("xxxxxxxx-xxxx-...") made on first use
// and kept as the value "MachineID" of the settings branch "Pref"; a stored value that is not
// such a text is replaced. Always the same for one user's settings.
QString MachineID();
