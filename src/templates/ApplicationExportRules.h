#pragma once

#include <QList>
#include <QString>

class dbTable;

// The rules of the template export dialog, without a window: its two layouts, when the export
// may start, the file name it proposes, where the selection of a list goes after an entry
// left it, and which catalogs an export takes.
class ApplicationExportRules
{
public:
    // The dialog's height and the top of its title-and-description frame, in twips: compact
    // while "Include all catalogs" is checked, with the catalog lists otherwise.
    static int formHeight(bool includeAllCatalogs) { return includeAllCatalogs ? 4500 : 6650; }
    static int propertiesTop(bool includeAllCatalogs) { return includeAllCatalogs ? 1300 : 3500; }

    // The export may start with a title that is not blank, and either all catalogs or at least
    // one chosen.
    static bool exportEnabled(const QString &title, bool includeAllCatalogs, int chosenCount);
    // The file name proposed for a title: every blank made "_", then only ASCII letters, digits
    // and "_" kept (Turkish letters transliterated under the Turkish character set).
    static QString proposedFileName(const QString &title);
    // The row to select in a list after the row at removedRow left it and remainingCount rows
    // remain: the row now at that place, else the new last row; -1 when the list is empty.
    static int selectionAfterRemoval(int removedRow, int remainingCount);
    // Orders two catalog titles for the sorted lists: in the language's alphabetical order, case
    // ignored (ListCollation), then as written.
    static bool titleBefore(const QString &a, const QString &b);
    // The catalogs of an export: every user catalog in catalog-list order, or the chosen ones
    // (by identifier, in the order given; one that is no longer loaded is left out).
    static QList<dbTable *> catalogsToExport(bool includeAllCatalogs, const QList<int> &chosenIDs);
    // Every user catalog (kind 1) in catalog-list order.
    static QList<dbTable *> userCatalogs();
};
