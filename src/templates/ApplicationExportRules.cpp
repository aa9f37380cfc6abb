/*
 * Answers the export dialog's questions from the passed values and, for catalogs, from the loaded
 * tables in allTablesByID(); it keeps no state of its own.
 */
#include "templates/ApplicationExportRules.h"

#include "common/ListCollation.h"
#include "common/TextHelpers.h"
#include "schema/ModelCaches.h"
#include "schema/dbTable.h"

bool ApplicationExportRules::exportEnabled(const QString &title, bool includeAllCatalogs, int chosenCount)
{
    return !title.trimmed().isEmpty() && (includeAllCatalogs || chosenCount > 0);
}

QString ApplicationExportRules::proposedFileName(const QString &title)
{
    QString name = title;
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return CleanText(name, QStringLiteral("_"));
}

int ApplicationExportRules::selectionAfterRemoval(int removedRow, int remainingCount)
{
    // With no rows left the upper bound below would be -1, under the lower bound 0, which qBound
    // does not allow.
    if (remainingCount <= 0)
        return -1;
    // Removing row 4 of 5 leaves 4 rows, so 4 is cut to 3; removing row 1 keeps 1.
    return qBound(0, removedRow, remainingCount - 1);
}

bool ApplicationExportRules::titleBefore(const QString &a, const QString &b)
{
    const int order = ListCollation::compare(a, b);
    // Titles the collation holds equal are ordered by plain string comparison, so only identical
    // titles tie.
    return order != 0 ? order < 0 : a < b;
}

QList<dbTable *> ApplicationExportRules::userCatalogs()
{
    QList<dbTable *> catalogs;
    for (dbTable *catalog : allTablesByID()) {
        if (catalog->tableType == 1)
            catalogs << catalog;
    }
    return catalogs;
}

QList<dbTable *> ApplicationExportRules::catalogsToExport(bool includeAllCatalogs, const QList<int> &chosenIDs)
{
    if (includeAllCatalogs)
        return userCatalogs();
    QList<dbTable *> catalogs;
    for (const int id : chosenIDs) {
        // The table map is keyed by the identifier as decimal text; an unknown one yields null and
        // is skipped.
        if (dbTable *catalog = allTablesByID().value(QString::number(id)))
            catalogs << catalog;
    }
    return catalogs;
}
