#include "ListTestSession.h"

#include "common/AppRunning.h"
#include "common/OneTimeTip.h"
#include "ui/ControlEnvironment.h"

#include <QDir>
#include <QTemporaryDir>

bool startListTestSession(const QTemporaryDir &root, QString *dataRoot)
{
    if (!root.isValid())
        return false;
    *dataRoot = root.path() + QStringLiteral("/data/");
    if (!QDir().mkpath(*dataRoot + QStringLiteral("db")))
        return false;
    setAppRunning(true);
    controlEnvironment().shownInTaskList = true;
    // Hints are offered only to a shown main window some seconds after the start.
    setMainWindowHiddenHook([] { return false; });
    setSecondsSinceStartHook([] { return 100.0; });
    return true;
}
