/*
 * Reads the kept identifier and, when it fails the check, makes and saves a new one.
 */
#include "system/MachineID.h"

#include "common/Trace.h"
#include "system/Registry.h"

#include <QUuid>

namespace {
constexpr int procMachineID = 9416;
const QString valueName = QStringLiteral("MachineID");
const QString branch = QStringLiteral("Pref");
}

QString MachineID()
{
    TraceProcedure(procMachineID);
    const QString stored = GetRegistrySetting(valueName, QString(), branch).trimmed();
    // The length test turns away the 38-character form in braces, which QUuid would also parse;
    // case is levelled on return.
    if (stored.size() == 36 && !QUuid::fromString(stored).isNull())
        return stored.toLower();
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (SaveRegistrySetting(valueName, made, branch) != 1)
        TraceProcedure(-procMachineID, 75, __LINE__, QStringLiteral("The machine identifier could not be kept"));
    return made;
}
