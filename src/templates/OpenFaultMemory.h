#pragma once

#include <QString>
#include <QStringList>

// What an open of the database finds wrong at every open and cannot mend: a relationship index
// that cannot be made, a catalog or field whose database name cannot reach SQL. Each such fault
// is reported once per database and item: what one open found is kept in the user's settings
// (under its kind, keyed by the database), and later opens, in this run or the next, that find
// it again pass over it silently. A fault no longer found is forgotten, so that it is reported
// again should it come back.
class OpenFaultMemory
{
public:
    // The faults of one kind (a settings branch) of the database open now.
    explicit OpenFaultMemory(const QString &kind);
    // Notes the item (compared without case) as found at this open; true when the last open
    // did not find it, and the caller reports it now.
    bool found(const QString &item);
    // Keeps what this open found for the next one, in place of what the last one left.
    void keep();

private:
    QString m_branch;
    QString m_key;
    QStringList m_known;
    QStringList m_found;
};
