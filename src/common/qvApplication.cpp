/*
 * Supplies the fixed names of the application profile; each getter writes its own number to the
 * trace before returning its text. Callers share one constant instance.
 */
#include "common/qvApplication.h"

#include "common/Trace.h"

namespace {

enum : int {
    procDisplayName = 1875,
    procProfileName = 1876,
    procDBname = 1877,
    procTplName = 1878
};

} // namespace

QString qvApplication::sDisplayName() const
{
    TraceProcedure(procDisplayName);
    return QStringLiteral("Quorvel");
}

QString qvApplication::sProfileName() const
{
    TraceProcedure(procProfileName);
    return QStringLiteral("norb");
}

QString qvApplication::sDBname() const
{
    TraceProcedure(procDBname);
    return QStringLiteral("norbdb");
}

QString qvApplication::sTplName() const
{
    TraceProcedure(procTplName);
    return QStringLiteral("tplnorbempty");
}

const qvApplication &currentApplication()
{
    // Constructed on the first call, and only once even if several threads arrive together.
    static const qvApplication application;
    return application;
}
