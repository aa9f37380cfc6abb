#pragma once

#include "common/GlobalConstants.h"

#include <QString>

// The name of the built-in user group ("System Administrators"), which always manages users and
// permissions, keeps its name and active flag and cannot be deleted. Compared exactly.
inline QString BuiltInGroupName()
{
    const QString &name = globalConstants().adminGroupName;
    return name.isEmpty() ? QStringLiteral("System Administrators") : name;
}
