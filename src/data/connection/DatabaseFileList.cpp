/*
 * Gathers the local database files below a data folder into a sortable collection and returns
 * their base names in the order asked for. The sort value is set as each file is added, so the
 * listed name and the value it is sorted by can differ.
 */
#include "data/connection/DatabaseFileList.h"

#include "common/FileHelpers.h"
#include "common/MessageBox.h"
#include "common/MousePointer.h"
#include "common/PathHelpers.h"
#include "common/PromptInterface.h"
#include "common/Trace.h"
#include "common/superCollection.h"
#include "system/SystemTime.h"

#include <QDateTime>

namespace {
enum : int { procRead = 4133 };
}

QStringList DatabaseFileList::Read(const QString &dataFolder, bool byTime)
{
    TraceProcedure(procRead);
    PushPopMousePointer(11);
    // The pointer is changed just for this check and put back before a message can appear.
    const bool exists = FolderExists(dataFolder);
    PushPopMousePointer(-1);
    if (!exists) {
        if (dataFolder.startsWith(QStringLiteral("//")))
            ShowMessageBox(QStringLiteral("Network folder not available"), 1, 0, QStringLiteral("Warning"), ibrOk);
        return {};
    }
    const QString folder = AddTrailingBackslash(dataFolder) + QStringLiteral("db/");
    superCollection files;
    for (QString name = DirFirstMatch(folder + QStringLiteral("*.ksdb")); !name.isEmpty(); name = DirFirstMatch()) {
        // The digits run from year to second, so a later time is a larger number: 20240131154500
        // is above 20231231235959, and the descending sort puts it first.
        const QVariant sortValue = byTime
            ? QVariant(GetFileLocalTime(folder + name).toString(QStringLiteral("yyyyMMddHHmmss")))
            : QVariant(name);
        files.Add(RemoveExtension(name), QString(), -1, sortValue);
    }
    if (byTime)
        files.SortNumeric(-1);
    else
        files.SortAlphaFast();
    QStringList names;
    for (int i = 1; i <= files.Count(); ++i)
        names << files.Item(i).toString();
    return names;
}
