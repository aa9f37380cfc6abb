#include "app/DialogRegistrations.h"

#include "app/frmAbout.h"

#include "data/query/dbView.h"
#include "designers/catalogs/frmDBColumnList.h"
#include "designers/catalogs/frmDBMenuList.h"
#include "designers/catalogs/frmDBTableList.h"
#include "designers/catalogs/frmDBTableProperties.h"
#include "designers/fields/frmDBColumnProperties.h"
#include "designers/forms/frmDBFormDesigner.h"
#include "designers/forms/frmDBToolbarDesigner.h"
#include "designers/reports/frmDBReportDesigner.h"
#include "designers/views/frmDBFilterSettings.h"
#include "designers/views/frmDBViewConfig.h"
#include "designers/views/frmDBViewList.h"
#include "mainwindow/frmDBAlarmList.h"
#include "mainwindow/frmDBAlarmSettings.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmMsgSender.h"
#include "mainwindow/ucToolBar.h"
#include "records/gallery/frmFileGallery.h"
#include "records/gallery/frmFileUploader.h"
#include "schema/dbTable.h"
#include "ui/DialogRegistry.h"
#include "ui/frmAccessRightList.h"
#include "ui/frmApplicationExport.h"
#include "ui/frmDBDesigner.h"
#include "ui/frmAccessRightSettings.h"
#include "ui/frmDBUserGrpProperties.h"
#include "ui/frmDBUserList.h"
#include "ui/frmDBConnection.h"
#include "ui/frmDBUserProperties.h"
#include "ui/frmExport.h"
#include "ui/frmImport.h"
#include "ui/frmSysOptionsGlobal.h"
#include "ui/printing/ReportDesignerOpener.h"
#include "ui/printing/ReportWindowRegistrations.h"

void RegisterAllDialogs()
{
    // One line a window: DialogRegistry::registerForm("frmName", factory). The factories live
    // beside their windows; this is the only place that lists them.
    DialogRegistry::registerForm(QStringLiteral("frmDBTableList"), frmDBTableList::openFromRegistry);
    DialogRegistry::registerForm(QStringLiteral("frmDBColumnList"), frmDBColumnList::openFromRegistry);
    // "currentTask" 4 (create) or 6 with "targetTable" (dbTable *); hands back "lRetNewTableID".
    DialogRegistry::registerForm(QStringLiteral("frmDBTableProperties"), frmDBTableProperties::openFromRegistry);
    DialogRegistry::registerForm(QStringLiteral("frmDBMenuList"), frmDBMenuList::openFromRegistry);
    DialogRegistry::registerForm(QStringLiteral("frmDBViewList"), frmDBViewList::openFromRegistry);
    DialogRegistry::registerForm(QStringLiteral("frmDBViewConfig"), frmDBViewConfig::openFromRegistry);
    DialogRegistry::registerForm(QStringLiteral("frmDBFilterSettings"), frmDBFilterSettings::openFromRegistry);
    // The record-form designer of the handed "targetTable"; always modal, no results (the opener
    // reloads the model whether or not it saved).
    DialogRegistry::registerForm(QStringLiteral("frmDBFormDesigner"),
                                 [](QWidget *owner, bool, const DialogRegistry::Values &handed) {
                                     auto *table = DialogRegistry::value<dbTable *>(handed, QStringLiteral("targetTable"));
                                     if (!table)
                                         return DialogRegistry::Values();
                                     frmDBFormDesigner window(table, owner);
                                     window.exec();
                                     return DialogRegistry::Values();
                                 });
    // The tool box designer of the handed "targetTable"; always modal, no results (the opener
    // reloads the model whether or not it saved).
    DialogRegistry::registerForm(QStringLiteral("frmDBToolbarDesigner"),
                                 [](QWidget *owner, bool, const DialogRegistry::Values &handed) {
                                     auto *table = DialogRegistry::value<dbTable *>(handed, QStringLiteral("targetTable"));
                                     if (!table)
                                         return DialogRegistry::Values();
                                     frmDBToolbarDesigner window(table, owner);
                                     window.exec();
                                     return DialogRegistry::Values();
                                 });

    // A view opens its filter editor by form name, modally over the main window.
    dbView::setFilterSettingsOpener([](dbView *view) {
        DialogRegistry::open(QStringLiteral("frmDBFilterSettings"), loadedMainWindow(),
                             {{QStringLiteral("targetView"), view}});
    });

    // The field property dialog: "currentTask" 4 or 6, "targetTable" (dbTable *), "targetColumn"
    // (identifier); hands back "retNewFieldID".
    DialogRegistry::registerForm(QStringLiteral("frmDBColumnProperties"), frmDBColumnProperties::openFromRegistry);

    DialogRegistry::registerForm(QStringLiteral("frmDBUserList"), frmDBUserList::openFromRegistry);
    DialogRegistry::registerForm(QStringLiteral("frmDBUserProperties"), frmDBUserProperties::openFromRegistry);
    DialogRegistry::registerForm(QStringLiteral("frmDBUserGrpProperties"), frmDBUserGrpProperties::openFromRegistry);
    DialogRegistry::registerForm(QStringLiteral("frmAccessRightList"), frmAccessRightList::openFromRegistry);
    DialogRegistry::registerForm(QStringLiteral("frmAccessRightSettings"), frmAccessRightSettings::openFromRegistry);

    // The import refreshes every list and window of a catalog it wrote to.
    frmImport::setChangeNotice([](dbTable *table) {
        if (frmMain *main = loadedMainWindow())
            main->NotifyDataObjectsOnChange(table, 0);
    });
    DialogRegistry::registerForm(QStringLiteral("frmImport"), frmImport::openFromRegistry);
    DialogRegistry::registerForm(QStringLiteral("frmExport"), frmExport::openFromRegistry);

    DialogRegistry::registerForm(QStringLiteral("frmDBAlarmSettings"), frmDBAlarmSettings::Open);
    DialogRegistry::registerForm(QStringLiteral("frmDBAlarmList"), frmDBAlarmList::Open);
    DialogRegistry::registerForm(QStringLiteral("frmMsgSender"), frmMsgSender::Open);

    // The file manager: stores files for the gallery, a file field or a replaced file.
    DialogRegistry::registerForm(QStringLiteral("frmFileUploader"), frmFileUploader::openFromRegistry);
    // The file gallery: browses shared files (task 0) or hands one back (task 3) as
    // "retSelectedFileID".
    DialogRegistry::registerForm(QStringLiteral("frmFileGallery"), frmFileGallery::openFromRegistry);

    // The maintenance dialog on the handed page ("currentTask" 30, 31 or 32); whether the
    // connection settings were saved comes back as "conSettingsIsModified".
    DialogRegistry::registerForm(QStringLiteral("frmDBConnection"),
                                 [](QWidget *owner, bool, const DialogRegistry::Values &handed) {
                                     frmDBConnection window(DialogRegistry::value<int>(handed, QStringLiteral("currentTask"), 30),
                                                            owner);
                                     window.exec();
                                     return DialogRegistry::Values{
                                         {QStringLiteral("conSettingsIsModified"), window.conSettingsIsModified}};
                                 });
    DialogRegistry::registerForm(QStringLiteral("frmSysOptionsGlobal"), [](QWidget *owner, bool, const DialogRegistry::Values &) {
        frmSysOptionsGlobal window(owner);
        window.exec();
        return DialogRegistry::Values();
    });
    DialogRegistry::registerForm(QStringLiteral("frmAbout"), [](QWidget *owner, bool, const DialogRegistry::Values &) {
        frmAbout window(owner);
        window.exec();
        return DialogRegistry::Values();
    });
    DialogRegistry::registerForm(QStringLiteral("frmApplicationExport"), frmApplicationExport::openFromRegistry);
    // The template gallery; after an installation the main window follows the new catalogs,
    // and "Select Template File..." is the catalog tree's import command.
    DialogRegistry::registerForm(QStringLiteral("frmDBDesigner"), [](QWidget *owner, bool, const DialogRegistry::Values &) {
        frmDBDesigner::Callbacks callbacks;
        callbacks.refreshMainWindow = [] {
            if (frmMain *main = loadedMainWindow()) {
                main->ReloadTreeView();
                main->RefreshAllDataObjects();
                if (ucToolBar *bar = main->uctToolBar())
                    bar->RefreshToolbarPermissions();
            }
        };
        callbacks.installFromFile = [] {
            frmMain *main = loadedMainWindow();
            ucToolBar *bar = main ? main->uctToolBar() : nullptr;
            return bar ? bar->PopUpMenu_mnuTvAllCatImportTemplate() : 0;
        };
        return frmDBDesigner::open(callbacks, owner);
    });

    DialogRegistry::registerForm(QStringLiteral("frmDBReportList"), OpenReportListWindow);
    DialogRegistry::registerForm(QStringLiteral("frmDBReportProperties"), OpenReportPropertiesWindow);
    DialogRegistry::registerForm(QStringLiteral("frmSectionProperties"), OpenSectionPropertiesWindow);
    DialogRegistry::registerForm(QStringLiteral("frmPrintSettings"), OpenPrintSettingsWindow);
    // The template list's "Design..." opens the custom report designer on the template.
    setReportDesignerOpener(frmDBReportDesigner::OpenForTemplate);
}
