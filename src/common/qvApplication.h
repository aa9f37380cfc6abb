#pragma once

#include <QString>

// The application profile this program runs as: the name the user sees, the settings branch of
// its connection, its default database file and the template new databases are made from.
// One instance serves the whole process; it is made on first use and lives until the end.
class qvApplication
{
public:
    // The product's display name, "Quorvel": the main window's caption, the tray icon's text
    // and the product name of a bug report.
    QString sDisplayName() const;
    // "norb": the profile whose connection settings the program reads.
    QString sProfileName() const;
    // "norbdb": the default name of the local database file, without ".ksdb".
    QString sDBname() const;
    // "tplnorbempty": the template database file in "dbtemplates", without ".ksdb".
    QString sTplName() const;
};

// The process-wide instance.
const qvApplication &currentApplication();
