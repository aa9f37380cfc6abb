/*
 * Lists the template files a folder offers, composes the description of one and installs one into
 * the open database. Listing keeps the loaded xmlService in each entry, and
 * ShowTemplateDescription reads from such a service; installing loads the file again into a
 * service of its own. The installation keeps a fixed order of permission, backup, load and import.
 * A missing permission or a failed load ends it, while a failed backup is only reported.
 */
#include "templates/TemplateGallery.h"

#include "common/MessageBox.h"
#include "common/MousePointer.h"
#include "common/PathHelpers.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "templates/xmlService.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QDir>
#include <QFileInfo>

namespace {

enum : int { procListTemplates = 30191, procInstallTemplate = 30192 };

constexpr int providerLocalFile = 1;
const QString crlf = QStringLiteral("\r\n");

bool offeredVersion(const QString &version)
{
    // The four characters include the second dot, so "3.2.1" gives "3.2." and is offered, while
    // "3.20.1" gives "3.20" and is not.
    const QString prefix = version.left(4);
    return prefix == QLatin1String("3.0.") || prefix == QLatin1String("3.2.") || prefix == QLatin1String("3.3.");
}

} // namespace

QString TemplateGallery::templatesFolder()
{
    return programDataFolder() + QStringLiteral("dbtemplates/");
}

QList<TemplateGallery::Entry> TemplateGallery::ListAvailableTemplates(const QString &folder)
{
    TraceProcedure(procListTemplates);
    QList<Entry> entries;
    // The call with -1 after the loop is the counterpart of this one; a return added in between
    // would skip it.
    PushPopMousePointer(13);
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.kstp")}, QDir::Files | QDir::NoDotAndDotDot,
                                                     QDir::Name);
    for (const QString &name : names) {
        // One service per file, because the entry keeps it alive after the loop. The result of the
        // load is not looked at: the version text it left in the service decides.
        auto service = std::make_shared<xmlService>();
        service->LoadApplicationTemplate(QDir(folder).filePath(name), true);
        if (!offeredVersion(service->sVersion))
            continue;
        const QString text = service->sTitle.isEmpty() ? RemoveExtension(name) : service->sTitle;
        entries.append({name, text, service});
    }
    PushPopMousePointer(-1);
    return entries;
}

QString TemplateGallery::ShowTemplateDescription(const xmlService &service)
{
    // With no catalog names the list is empty and the text ends in a line holding just the full
    // stop.
    return service.sDescription + crlf + QStringLiteral("Catalogs to be installed: ") + crlf
           + service.GetCatalogNames().join(QStringLiteral(", ")) + QStringLiteral(".");
}

TemplateGallery::Outcome TemplateGallery::InstallSelectedTemplate(const QString &folder, const QString &fileName,
                                                                  const QString &displayName)
{
    TraceProcedure(procInstallTemplate);
    const QString title = QStringLiteral("Install Application Template");
    // Checked before anything else, so a refused user causes neither a backup nor a load.
    if (!currentUser().allowDBconfig) {
        ShowMessageBox(QStringLiteral("You are not allowed to change the design of this database. "
                                      "Please ask your database administrator to install the template."),
                       1, 0, title);
        return Refused;
    }
    // A snapshot of the local database file first; the server database is left alone.
    dbConnection &connection = currentConnection();
    if (connection.dbProvider == providerLocalFile) {
        QString path = connection.getLocalDBfullPath();
        if (connection.CreateDatabaseBackup(path) != 1)
            ShowMessageBox(QStringLiteral("Could not back up the database before the import!"), 1, 0,
                           QStringLiteral("Import"));
    }
    const QString quoted = QLatin1Char('"') + displayName + QLatin1Char('"');
    xmlService service;
    // The second argument is false here and true in the listing, which loads without messages.
    if (service.LoadApplicationTemplate(QDir(folder).filePath(fileName), false) != 1) {
        ShowMessageBox(QStringLiteral("Could not load the template ") + quoted, 1, 0, QStringLiteral("Template Error"));
        return NotLoaded;
    }
    // The import works on the same service object that has just loaded the file, so the load must
    // come first. Every result other than 1 counts as ImportedWithErrors.
    if (service.ImportApplicationTemplate() == 1) {
        ShowMessageBox(QStringLiteral("Template ") + quoted + QStringLiteral(" imported successfully."), 0, 0,
                       QStringLiteral("Import"));
        return Imported;
    }
    ShowMessageBox(QStringLiteral("Import of template ") + quoted + QStringLiteral(" completed with errors."), 1, 0,
                   QStringLiteral("Import"));
    return ImportedWithErrors;
}
