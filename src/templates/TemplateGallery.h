#pragma once

#include <QList>
#include <QString>

#include <memory>

class xmlService;

// The rules of the template gallery, without a window: which ready-made templates are offered,
// what the description box says of one, and the installation of one into the open database.
// The gallery window (frmDBDesigner) shows them; the backup, the load, the import and the
// messages all happen here.
class TemplateGallery
{
public:
    // One offered template: its file name in the templates folder, the text of its row, and the
    // template service that loaded it (kept, so that its description needs no second read).
    struct Entry {
        QString fileName;
        QString text;
        std::shared_ptr<xmlService> service;
    };

    // The program folder's "dbtemplates/", beside the empty template database.
    static QString templatesFolder();

    // Every "*.kstp" file of the folder (normal files only), in file-name order, loaded without
    // messages; those whose version begins with "3.0.", "3.2." or "3.3." are offered, by their
    // title or, without one, by the file name without its extension. Files that do not load,
    // and templates of other versions, are left out without a word. A missing folder offers
    // nothing.
    static QList<Entry> ListAvailableTemplates(const QString &folder);

    // The description box of a template: its description, CR LF, "Catalogs to be installed: ",
    // CR LF, the catalog titles joined by ", ", and ".".
    static QString ShowTemplateDescription(const xmlService &service);

    // Outcomes of InstallSelectedTemplate.
    enum Outcome { Imported = 1, ImportedWithErrors = -1, NotLoaded = 0, Refused = -2 };

    // Installs the template file of the folder: refused (with a warning) for a user who may not
    // change the database design; else a checked snapshot of the local database file first (a
    // server database is left alone; a failed snapshot is reported and the installation goes
    // on), then the load with its messages, the import, and the message of the outcome naming
    // the template by displayName.
    static Outcome InstallSelectedTemplate(const QString &folder, const QString &fileName, const QString &displayName);
};
