#pragma once

#include <QString>

class QObject;

// Opening addresses, documents and folders through the installed ShellOpener. Files that can
// run something (programs, scripts, desktop entries) are never handed to the desktop: the user
// is offered the folder that holds them instead.

// Opens a web or mail address (http, https and mailto only; 1, or -1 when refused or not
// opened). With bAddProductInfo "pid=" + the product identifier and "&ver=" + the program
// version are appended as query items.
int OpenWebAddress(QObject *ownerForm, const QString &address, bool bAddProductInfo);

// Opens a page of the web service (Pref `webServiceBase`): "/appredirect.php?page=" and the
// page ("helpcenter", "video", "feedback", ...), with the product keys when asked. While that
// setting is empty nothing is opened, the user is told so in one message ("No help address is
// set; see the README at " and the README's path, readmePath()) and the result is -1.
int OpenWebServicePage(QObject *form, const QString &page, bool bAddProductInfo);

// Opens the help page of a topic on the web service: the page "helpdoc" with the key "hkey" and
// the product keys; without an address as OpenWebServicePage.
int OpenHelpTopic(QObject *form, const QString &helpKey);

// The product identifier sent with product information (the application type; 0 when none).
int webProductId();
void setWebProductId(int id);

// Opens a document. A non-empty target: the source is first copied there (owner read and
// write only, never executable); a failed copy gives -1. attributeMode 1 makes the file to
// open read-only first. 1 when the desktop accepted the file, 0 when it did not or the file
// was refused. A path that is no existing file yet is handed to OpenFileWhenReady when
// waitSeconds > 0 (result 1).
int OpenDocument(QObject *owner, const QString &sourcePath, const QString &targetPath,
                 int waitSeconds, int attributeMode);

// With a path: remembers it (with its owner and time-out), replacing any path remembered
// before. With an empty path (every global tick): forgets the remembered path once its
// time-out has passed; otherwise opens it as soon as it is a file, or a folder that holds files.
void OpenFileWhenReady(QObject *form, const QString &path, double timeoutSeconds = 0);

// Opens an existing folder in the file manager: 1, or -1 for a missing folder or a failure.
int ExploreFolder(const QString &folder, QObject *form = nullptr);

// True when a new file can be created in the folder (checked with a uniquely named
// temporary file that is removed at once).
bool IsFolderWritable(const QString &folder);

// True for files the desktop would run rather than show: files with an execute bit, desktop
// entries, scripts and programs (by a list of name endings, by their first bytes, and by the
// kind of file the MIME database finds by name or by content: executables, scripts, desktop
// entries and launchers, Java launch files and archives, installers and their kin).
bool IsUnsafeToOpen(const QString &path);
