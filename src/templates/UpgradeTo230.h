#pragma once

#include <QList>
#include <QStringList>
#include <QString>

class UpgradeStepRunner;

// The first stretch of the upgrade from database version 2.2.0 to 2.3.0: field kinds and the
// field option string, record status and record owner in every user catalog (the old activity
// field's values become the status, the field, its views and the filter trees that test it go),
// catalog codes and kinds, the dropped catalog and relationship columns, and the group rights
// string built from each group's old flags. It runs inside the step's transaction; the first
// change that fails ends it (UpgradeStepRunner) and the frame rolls everything back.
//
// A 2.2.0 database names its system catalogs by fixed identifiers: every catalog row below 84
// is a system table, 61 is KS_sysTables, 63 KS_sysColumns, 77 KS_sysNtoN, 113 KS_sysUserGroups
// and 117 one more system table.
class UpgradeTo230
{
public:
    explicit UpgradeTo230(UpgradeStepRunner &step);

    // Makes the changes; false when one failed (the runner holds the status).
    bool run();

    // The rights string of a group from its old flags, in the order of oldGroupFlags():
    // position 1 the level of users and permissions (the flag when 0, 1 or 2, else 2 for any
    // other non-zero value), "1" for a non-zero flag at the positions of the design, settings,
    // shared and private views, protection and record rights, "0" elsewhere (30 characters).
    // The built-in group "System Administrators" always holds level 2.
    static QString groupRights(const QString &groupName, const QList<qint64> &flags);
    // The fourteen flag columns of a 2.2.0 user group, in the order they are dropped.
    static const QStringList &oldGroupFlags();
    // True when the comma list holds the field identifier as one of its items; with sortKeys an
    // item may carry a leading "-" (a descending sort key).
    static bool listNamesField(const QString &list, int fieldID, bool sortKeys);

private:
    bool upgradeFieldRows();
    bool upgradeUserCatalogs();
    bool upgradeUserCatalog(int tableID, const QString &table, int activityFieldID);
    bool removeActivityField(int tableID, const QString &table, int activityFieldID);
    bool upgradeCatalogRows();
    bool upgradeGroups();
    // One field row in the 2.2.0 layout of KS_sysColumns (with its column width).
    bool insertOldFieldRow(int kind, int parentTableID, const QString &title, const QString &column, int dataType,
                           const QString &defaultValue, int width);

    UpgradeStepRunner &m_step;
};
