/*
 * Wires callbacks, registrations and factories into the lower parts, so that they can reach
 * settings, windows and dialogs without depending on them. The lambdas set here run later, when
 * the part that holds them calls. Those that need the main window look it up at that moment, so
 * the hooks can be installed before it is loaded.
 */
#include "app/StartupHooks.h"

#include "app/DialogRegistrations.h"
#include "app/GlobalConfigLoader.h"
#include "app/StartupSettings.h"
#include "common/ErrorReporter.h"
#include "common/FileHelpers.h"
#include "common/OneTimeTip.h"
#include "common/TemplateGalleryHook.h"
#include "common/ToolbarAppearanceHook.h"
#include "common/Trace.h"
#include "data/model/ModelAggregates.h"
#include "files/FileDeletionSteps.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucToolBar.h"
#include "notify/ReminderCleanup.h"
#include "notify/ReminderWriters.h"
#include "records/editors/RecordPickerInstall.h"
#include "reports/PrintRunForm.h"
#include "reports/ReportDeletionSteps.h"
#include "reports/dbReportTemplate.h"
#include "schema/RecalcProgressTask.h"
#include "system/Registry.h"
#include "system/ShellServices.h"
#include "templates/TemplatePreferences.h"
#include "templates/TemplateServiceImport.h"
#include "ui/DialogRegistry.h"
#include "ui/printing/PrinterServices.h"
#include "ui/WindowHelpers.h"
#include "ui/printing/frmReportPreview.h"
#include "ui/ucQuickTip.h"
#include "users/SettingsReloadHook.h"

void InstallStartupHooks()
{
    // Installed first, so that errors traced during the calls below already have a reporter.
    setTraceReporter(ReportError);
    setWebServiceBaseHook(WebServiceBase);
    setOneTimeTipSettingsHooks(GetPrefSetting, SavePrefSetting);
    // The flag picks the folder: true reads the one last opened from, false the one last saved to.
    setLastUsedFoldersHook([](bool openFolder) {
        return GetPrefSetting(openFolder ? QStringLiteral("lastUsedOpenDir") : QStringLiteral("lastUsedSaveDir"));
    });
    RegisterReportDeletionSteps();
    RegisterFileDeletionSteps();
    RegisterReminderCleanup();
    RegisterReminderWriters();
    RegisterRecalcProgressTask();
    RegisterPrintSectionLookup();
    RegisterPrinterServices();
    RegisterPrintRunTask();
    InstallCustomReportWindow();
    setScriptAggregates(std::make_shared<ModelAggregates>());
    setSettingsReloadHook([] {
        LoadGlobalConfig();
        LoadRegistryPrefs();
    });
    InstallRecordPicker();
    TemplateServiceImport::Install();
    // Passed as a function and not as a value: the flag is read at each call, so flags loaded from
    // startup.ini after this point still count.
    TemplatePreferences::setScheduledTasksSource([] { return startupSettings().EnableScheduledTasks; });
    RegisterAllDialogs();
    // The template gallery, once after the first login into a database just made from the
    // empty template database.
    setTemplateGalleryHook([] { DialogRegistry::open(QStringLiteral("frmDBDesigner"), loadedMainWindow()); });
    // The windows' own hooks: the help balloons' web link, the command bar's redraw in the
    // toolbar style of the preferences, the active window an error report names.
    ucQuickTip::setHelpTopicOpener([](QWidget *form, const QString &helpKey) { OpenHelpTopic(form, helpKey); });
    // Without a loaded main window there is no command bar to redraw, and the call does nothing.
    setRefreshToolbarAppearanceHook([] {
        if (frmMain *main = loadedMainWindow())
            main->uctToolBar()->RefreshToolbarAppearance();
    });
    setActiveFormNameHook([] {
        const QWidget *form = GetActiveForm(loadedMainWindow());
        if (!form)
            return QString();
        // A form without an object name is reported under its class name, so the name is empty
        // only when no form is active.
        return form->objectName().isEmpty() ? QString::fromLatin1(form->metaObject()->className()) : form->objectName();
    });
}
