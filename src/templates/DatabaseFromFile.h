#pragma once

#include <QString>

// Two ways to put a local database file in place while no database is open, each pointing the
// saved connection settings at the new file; the next connect-and-login run opens it.

// Copies the empty template database beside the program ("dbtemplates/" + the template name +
// ".ksdb") to the default database of the default data root, backing up a file already there
// first, and saves the connection pointed at it. 1 in place (the template gallery is then due,
// bOpenTemplateGallery); -1 the copy or the settings write failed (the user has been told why).
int CreateDatabaseFromTemplate();

// Copies a backup file into the database folder of the current connection under a name the
// user confirms (proposed from the backup's name), asking before an existing file is replaced,
// and saves the connection pointed at it. 1 restored; 0 cancelled, or a name that is no plain
// file name ("Invalid database name!"); -1 the copy or the settings write failed (the user has
// been told why).
int RestoreDatabaseFromFile(const QString &sBackupFilePath);

// Set after a new database was made from the template: the loading after the next login opens
// the template gallery once and clears it.
bool bOpenTemplateGallery();
void setOpenTemplateGallery(bool open);
