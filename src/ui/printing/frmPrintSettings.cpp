/*
 * Builds a fixed-size modal dialog and carries its choices into the shared request, the current
 * report template and the current printer. Data flows one way: the report type fills the template
 * list, the template loads its saved settings, these pick printer, paper and orientation, and the
 * paper refreshes pageMetrics(). Code that changes a list does so with its signals blocked and
 * then calls the next step itself, so each step runs once and in that order. Preview and print
 * both pass through PrepareRun() before a report window is made, and exec() loops to bring the
 * dialog back after a preview.
 */
#include "ui/printing/frmPrintSettings.h"

#include "common/MessageBox.h"
#include "common/Trace.h"
#include "data/model/dataStore.h"
#include "data/model/dbDatabase.h"
#include "reports/BasicReportRun.h"
#include "reports/PageMetrics.h"
#include "reports/PrintDialogRules.h"
#include "reports/PrintedRecordList.h"
#include "reports/PrintedRecordWindow.h"
#include "reports/dbReportTemplate.h"
#include "schema/dbTable.h"
#include "system/ShellServices.h"
#include "ui/DialogRegistry.h"
#include "ui/ImageStore.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/printing/PrinterServices.h"
#include "ui/printing/ReportDialogLayout.h"
#include "ui/printing/ReportPreviewWindow.h"
#include "ui/printing/ReportWindowRegistrations.h"
#include "ui/printing/frmPrintPreview.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using namespace ReportDialogLayout;

namespace {

// Numbers handed to TraceProcedure() as the first statement of the traced methods. Each is fixed
// explicitly, so a new entry does not shift the others.
enum {
    procFormLoad = 24201,
    procLoadTemplateList = 24202,
    procTemplateChosen = 24203,
    procApplyPrinterSettings = 24204,
    procScopeChosen = 24205,
    procLoadPaperSizes = 24206,
    procPaperChosen = 24207,
    procPreview = 24208,
    procPrint = 24209
};

// Sizes and positions in the constructor are in twips and reach Qt through TwipsToPixels() or the
// place helpers.
constexpr int clientWidth = 7425;
constexpr int clientHeight = 5565;
constexpr int listHeight = 345;
// Splits a row of GetReportTemplates() into the template ID and its title.
const QChar fieldSeparator(27);
// User preference holding the template ID of the last run. The basic report's single entry carries
// -1, so any value above 0 means that a custom report was used last.
const QString lastReportSetting = QStringLiteral("PrintLastReportID");

// Holds the most recently constructed dialog without owning it. QPointer turns null when the
// dialog is destroyed, so the destructor has nothing to reset.
QPointer<frmPrintSettings> &openInstance()
{
    static QPointer<frmPrintSettings> open;
    return open;
}

// Selects the entry without the list's own signal; false when the index is out of range.
bool selectQuietly(QComboBox *combo, int index)
{
    // The blocker also stops the handler connected to the list, so a caller that needs the
    // follow-up step must call it itself.
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(index);
    return index >= 0 && index < combo->count();
}

// Finds the first entry whose item data equals the code, or -1. Entries without numeric data read
// as 0, so 0 is not a usable search code; callers treat it as "nothing remembered".
int indexOfCode(const QComboBox *combo, int code)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).toInt() == code)
            return i;
    }
    return -1;
}

// Places a label by its right edge. The width is known only after adjustSize(), so that call must
// come before move(). With right = 1500 and a box starting at 1575, the gap stays 75 twips
// whatever the length of the text.
QLabel *rightLabel(QWidget *parent, const char *name, const QString &text, int right, int top)
{
    auto *label = ShownText::newLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->adjustSize();
    label->move(TwipsToPixels(right) - label->width(), TwipsToPixels(top));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

frmPrintSettings::frmPrintSettings(std::shared_ptr<dataStore> request, dbTable *table, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      dsPrintData(std::move(request))
{
    // Reads the member dsPrintData, since the parameter was already moved from. An explicit table
    // wins over the request's own; with neither, m_targetTable stays null and later uses have to
    // allow for that.
    m_targetTable = table ? table : (dsPrintData ? RequestTable(*dsPrintData) : nullptr);
    setObjectName(QStringLiteral("frmPrintSettings"));
    setWindowTitle(QStringLiteral("Print Settings"));
    setModal(true);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    setFont(font);
    setFixedSize(TwipsToPixels(clientWidth), TwipsToPixels(clientHeight));

    ssTabStrip = place(new QTabWidget(this), "ssTabStrip", 150, 300, 7125, 4665);
    auto *tabPage = new QWidget;
    ssTabStrip->addTab(tabPage, QStringLiteral("Print Settings"));
    fraPage = place(new QGroupBox(tabPage), "fraPage", 60, 60, 6945, 4150);

    rightLabel(fraPage, "Label5", QStringLiteral("Report Type:"), 1500, 315);
    cmbReportMode = place(new QComboBox(fraPage), "cmbReportMode", 1575, 300, 2775, listHeight);
    rightLabel(fraPage, "lblRepTemplate", QStringLiteral("Report Template:"), 1500, 855);
    cmbReportTemplates = place(new QComboBox(fraPage), "cmbReportTemplates", 1575, 840, 2775, listHeight);
    cmdReportSettings = place(new QPushButton(fraPage), "cmdReportSettings", 4440, 840, 405, listHeight);
    if (imgIconStore16px().contains(QStringLiteral("settings")))
        cmdReportSettings->setIcon(QIcon(imgIconStore16px().image(QStringLiteral("settings"))));
    else
        cmdReportSettings->setText(QStringLiteral("..."));
    cmdReportManager = place(new QPushButton(QStringLiteral("Report Manager..."), fraPage), "cmdReportManager", 4920,
                             840, 1875, listHeight);
    rightLabel(fraPage, "Label1", QStringLiteral("Printer:"), 1500, 1395);
    cmbPrinters = place(new QComboBox(fraPage), "cmbPrinters", 1575, 1380, 3315, listHeight);
    rightLabel(fraPage, "Label4", QStringLiteral("Paper Size:"), 1500, 1875);
    cmbPaperSizes = place(new QComboBox(fraPage), "cmbPaperSizes", 1575, 1860, 3315, listHeight);
    rightLabel(fraPage, "Label2", QStringLiteral("Orientation:"), 1500, 2565);
    rdOrientation[0] = place(new QRadioButton(QStringLiteral("Portrait"), fraPage), "rdOrientation0", 1575, 2550,
                             1400, 285);
    rdOrientation[1] = place(new QRadioButton(QStringLiteral("Landscape"), fraPage), "rdOrientation1", 1575, 2850,
                             1515, 285);
    // The ids 1 and 2 equal the orientation values that PrepareRun() sets on the printer and the
    // template.
    auto *orientationGroup = new QButtonGroup(this);
    orientationGroup->addButton(rdOrientation[0], 1);
    orientationGroup->addButton(rdOrientation[1], 2);
    rightLabel(fraPage, "Label3", QStringLiteral("Copies:"), 4140, 2595);
    txtCopies = place(new QLineEdit(QStringLiteral("1"), fraPage), "txtCopies", 4215, 2565, 480, 345);
    txtCopies->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    udCopiesUp = place(new QToolButton(fraPage), "udCopiesUp", 4710, 2550, 255, 180);
    udCopiesUp->setArrowType(Qt::UpArrow);
    udCopiesDown = place(new QToolButton(fraPage), "udCopiesDown", 4710, 2730, 255, 180);
    udCopiesDown->setArrowType(Qt::DownArrow);

    fraScope = panel(fraPage, "fraScope", 270, 3150, 4300, 975);
    rightLabel(fraScope, "lblScope", QStringLiteral("Data Source:"), 1230, 150);
    rdScope[0] = place(new QRadioButton(QStringLiteral("Selected records"), fraScope), "rdScope0", 1305, 135, 2900, 270);
    rdScope[1] = place(new QRadioButton(QStringLiteral("All records in current view!"), fraScope), "rdScope1", 1305,
                       420, 2900, 270);
    rdScope[2] = place(new QRadioButton(QStringLiteral("All records in catalog!"), fraScope), "rdScope2", 1305, 690,
                       2900, 270);
    // The ids are the scope codes and do not follow the button order: the second button is 17 and
    // the third 16. GetSelectedScope() repeats this mapping and must change together with it.
    auto *scopeGroup = new QButtonGroup(this);
    scopeGroup->addButton(rdScope[0], 15);
    scopeGroup->addButton(rdScope[1], 17);
    scopeGroup->addButton(rdScope[2], 16);
    lblRecordCount = place(ShownText::newLabel(QStringLiteral("# records to print"), fraPage), "lblRecordCount", 4650,
                           3285, 2200, 315);

    cmdPrint = place(new QPushButton(QStringLiteral("&Print !"), this), "cmdPrint", 1140, 5100, 1515, 375);
    cmdOpenPreview = place(new QPushButton(QStringLiteral("Print Previe&w..."), this), "cmdOpenPreview", 2925, 5100,
                           1515, 375);
    cmdCancel = place(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel", 4710, 5100, 1515, 375);
    cmdHelp = place(new QPushButton(this), "cmdHelp", 0, 0, 600, 555);

    cmdReportManager->setToolTip(QStringLiteral(
        "Opens the custom reporting window, where new custom report templates are created and existing ones are "
        "designed. Report templates allow free design of the report as well as printing labels. A template you "
        "create becomes available in the template box."));
    cmdReportSettings->setToolTip(QStringLiteral("Modify the default settings of selected template."));
    cmbReportMode->setToolTip(QStringLiteral(
        "Basic reports are quick and simple outputs of the records you print; their content cannot be redesigned. "
        "Custom reports print the report templates you design, fully customised. Press F1 for more info."));

    // currentIndexChanged also fires when code changes a list, which is why the loading methods
    // block signals around clear(), addItem() and setCurrentIndex().
    connect(cmbReportMode, &QComboBox::currentIndexChanged, this, [this] { ReportTypeChosen(); });
    connect(cmbReportTemplates, &QComboBox::currentIndexChanged, this, [this] { TemplateChosen(); });
    connect(cmbPrinters, &QComboBox::currentIndexChanged, this, [this] { PrinterChosen(); });
    connect(cmbPaperSizes, &QComboBox::currentIndexChanged, this, [this] { PaperChosen(); });
    // idClicked comes from user clicks only, not from setChecked(), so FormLoad() calls
    // ScopeChosen() itself for the initial count.
    connect(scopeGroup, &QButtonGroup::idClicked, this, [this] { ScopeChosen(); });
    connect(udCopiesUp, &QToolButton::clicked, this,
            [this] { txtCopies->setText(PrintDialogRules::SteppedCopies(txtCopies->text(), 1)); });
    connect(udCopiesDown, &QToolButton::clicked, this,
            [this] { txtCopies->setText(PrintDialogRules::SteppedCopies(txtCopies->text(), -1)); });
    txtCopies->installEventFilter(this);
    connect(cmdPrint, &QPushButton::clicked, this, [this] { PrintClicked(); });
    connect(cmdOpenPreview, &QPushButton::clicked, this, [this] { PreviewClicked(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { OpenHelpTopic(this, QStringLiteral("printwindow")); });
    connect(cmdReportSettings, &QPushButton::clicked, this, [this] { ReportSettingsClicked(); });
    connect(cmdReportManager, &QPushButton::clicked, this, [this] { ReportManagerClicked(); });
    openInstance() = this;
}

frmPrintSettings::~frmPrintSettings() = default;

// Returns the dialog from its construction to its destruction, so also while it is hidden behind a
// preview; null otherwise.
frmPrintSettings *frmPrintSettings::openDialog()
{
    return openInstance().data();
}

// The type code decides which target pointer is read. The target is a window that is cast to the
// interface naming its table; a null target, a window without that interface or another type code
// gives nullptr.
dbTable *frmPrintSettings::RequestTable(const dataStore &request)
{
    if (request.dtObjectType == 4) {
        auto *list = dynamic_cast<PrintedRecordList *>(request.dtTargetDT.data());
        return list ? list->listedTable() : nullptr;
    }
    if (request.dtObjectType == 5) {
        auto *window = dynamic_cast<PrintedRecordWindow *>(request.dtTargetDW.data());
        return window ? window->targetTable() : nullptr;
    }
    return nullptr;
}

// Each pass shows the dialog once. QDialog::exec() returns for a normal close and also when
// PreviewClicked() hides the dialog; m_previewRequested tells the two apart. A preview result of
// -2, for example, leads to another pass with the controls as they were.
int frmPrintSettings::exec()
{
    // Only the first call fills the lists. Running FormLoad() again would add the report types
    // twice and discard the user's choices.
    if (!m_opened) {
        m_opened = true;
        FormLoad();
    }
    for (;;) {
        // Must be cleared before each showing, or a later Cancel would be taken for a finished
        // preview and the dialog would reappear.
        m_previewRequested = false;
        const int result = QDialog::exec();
        if (!m_previewRequested)
            return result;
        // The preview ran while the dialog was hidden; a print from it ends the dialog.
        if (m_lastPreviewResult == 1)
            return QDialog::Accepted;
    }
}

// ---- 1. opening ---------------------------------------------------------------------------------

void frmPrintSettings::FormLoad()
{
    TraceProcedure(procFormLoad);
    cmbPrinters->clear();
    AddQuickTipButton(this, cmdHelp, false);
    ApplyControlToolTips(this);
    {
        const QSignalBlocker blocker(this);
        // A request with scope 15 starts on the selected records; any other scope, or no request,
        // starts on the current view.
        rdScope[dsPrintData && dsPrintData->dtScope == 15 ? 0 : 1]->setChecked(true);
    }
    ScopeChosen();
    {
        // The first item added to an empty combo box becomes current and would signal at once. The
        // block and the reset to -1 hold back template loading until the printers are listed.
        const QSignalBlocker blocker(cmbReportMode);
        cmbReportMode->addItem(QStringLiteral("Basic Reporting"));
        // The custom type is offered only when a window maker is registered, so a count above 1
        // below means that custom reports are available.
        if (customReportWindowMaker())
            cmbReportMode->addItem(QStringLiteral("Custom Reporting"));
        cmbReportMode->setCurrentIndex(-1);
    }
    // Anything but a record list prints one record, so the scope is locked. This has to follow
    // ScopeChosen(), whose count it replaces with 1.
    if (!dsPrintData || dsPrintData->dtObjectType != 4) {
        for (QRadioButton *scope : rdScope)
            scope->setEnabled(false);
        lblRecordCount->setText(PrintDialogRules::RecordCountText(1));
    }
    // With no printer the opening stops here and leaves the printer and paper lists empty, which
    // showEvent() then uses as its signal to close the dialog.
    const QStringList printers = InstalledPrinterNames();
    if (printers.isEmpty()) {
        ShowMessageBox(QStringLiteral("No printers found on this system. Install a printing device to continue."), 2, 0,
                       QStringLiteral("Printer Error"));
        return;
    }
    {
        // Printers must be in the list before ReportTypeChosen() runs below, because that call
        // ends in ApplyTemplatePrinterSettings(), which searches them.
        const QSignalBlocker blocker(cmbPrinters);
        cmbPrinters->addItems(printers);
        cmbPrinters->setCurrentIndex(-1);
    }
    // A stored 7 selects custom reporting, and LoadTemplateList() then looks for template 7, or
    // takes the first one if 7 is not listed. Only an empty list leaves no selection, and then the
    // dialog falls back to the basic report.
    const int lastReport = currentUser().ReadUserPrefFromDB(lastReportSetting, QStringLiteral("-1")).toInt();
    if (lastReport > 0 && cmbReportMode->count() > 1) {
        selectQuietly(cmbReportMode, 1);
        ReportTypeChosen();
        if (cmbReportTemplates->currentIndex() < 0) {
            selectQuietly(cmbReportMode, 0);
            ReportTypeChosen();
        }
    } else {
        selectQuietly(cmbReportMode, 0);
        ReportTypeChosen();
    }
}

void frmPrintSettings::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // 13. An activation with no printer or no paper closes the dialog.
    QTimer::singleShot(0, this, [this] {
        // The zero timer puts this check after the show, when the event loop is running; a
        // reject() inside the show event would come before QDialog::exec() has a loop to end. It
        // runs again each time the dialog returns from a preview.
        if (isVisible() && (cmbPrinters->count() == 0 || cmbPaperSizes->count() == 0))
            reject();
    });
}

// ---- 2.-6. report type, templates, printer settings ---------------------------------------------

int frmPrintSettings::reportType() const
{
    // No selection (-1) counts as the basic report, type 0.
    return std::max(0, cmbReportMode->currentIndex());
}

// The basic report's "Default Template" gives -1, which differs from the 0 for no selection.
int frmPrintSettings::selectedTemplateID() const
{
    return cmbReportTemplates->currentIndex() >= 0 ? cmbReportTemplates->currentData().toInt() : 0;
}

// The list comes first, because the button states depend on its entries and selection.
void frmPrintSettings::ReportTypeChosen()
{
    LoadTemplateList();
    RefreshDialogState();
}

void frmPrintSettings::LoadTemplateList()
{
    TraceProcedure(procLoadTemplateList);
    // Must be read before the list is cleared. An empty list at the opening takes the stored ID,
    // and a reload keeps the current template. Switching from basic to custom carries -1, which
    // matches no template, so the first one is taken.
    const int remembered = cmbReportTemplates->currentIndex() < 0
                               ? currentUser().ReadUserPrefFromDB(lastReportSetting, QStringLiteral("-1")).toInt()
                               : selectedTemplateID();
    {
        const QSignalBlocker blocker(cmbReportTemplates);
        cmbReportTemplates->clear();
    }
    if (reportType() == 0) {
        {
            const QSignalBlocker blocker(cmbReportTemplates);
            cmbReportTemplates->addItem(QStringLiteral("Default Template"), -1);
        }
        selectQuietly(cmbReportTemplates, 0);
        TemplateChosen();
        return;
    }
    {
        const QSignalBlocker blocker(cmbReportTemplates);
        // A row of 12, the separator and "Labels" becomes the entry "Labels" with data 12. Rows
        // with fewer than two fields are skipped.
        for (const QString &row : currentDatabase().GetReportTemplates(m_targetTable)) {
            const QStringList fields = row.split(fieldSeparator);
            if (fields.size() >= 2)
                cmbReportTemplates->addItem(fields.at(1), fields.at(0).toInt());
        }
        cmbReportTemplates->setCurrentIndex(-1);
    }
    int index = indexOfCode(cmbReportTemplates, remembered);
    if (index < 0 && cmbReportTemplates->count() > 0)
        index = 0;
    // With no templates TemplateChosen() is not called, so the current template, printer and paper
    // stay as they were.
    if (index >= 0) {
        selectQuietly(cmbReportTemplates, index);
        TemplateChosen();
    }
}

// Loads the chosen template, from the database for a custom report or from the registry for the
// basic one, and then sets the printer controls from it. The load must be complete first, as the
// later steps read the values through currentReportTemplate().
void frmPrintSettings::TemplateChosen()
{
    TraceProcedure(procTemplateChosen);
    dbReportTemplate &t = RenewCurrentReportTemplate();
    if (reportType() == 1)
        t.LoadReportTemplateFromDB(selectedTemplateID());
    else
        t.LoadDefaultReportPropertiesFromRegistry();
    ApplyTemplatePrinterSettings();
}

void frmPrintSettings::RefreshDialogState()
{
    cmdReportSettings->setEnabled(cmbReportTemplates->count() > 0);
    // Only the print button follows the selection. Preview stays enabled, and PrepareRun() answers
    // a missing template with a message.
    cmdPrint->setEnabled(cmbReportTemplates->currentIndex() >= 0);
    cmbReportTemplates->setToolTip(
        reportType() == 1 ? QStringLiteral("Displays the list of available report templates. Beware that it only shows "
                                           "templates which belong to the catalog you are working on (the catalog of "
                                           "records from which you initiated print window).")
                          : QString());
}

// Tries the template's printer first, ignoring case and outer spaces, then the current printer,
// then the first in the list. The paper follows the same pattern. With no printers listed, nothing
// is changed.
void frmPrintSettings::ApplyTemplatePrinterSettings()
{
    TraceProcedure(procApplyPrinterSettings);
    const dbReportTemplate &t = currentReportTemplate();
    int printer = -1;
    const QString wanted = t.sDeviceName.trimmed();
    for (int i = 0; i < cmbPrinters->count() && printer < 0; ++i) {
        if (!wanted.isEmpty() && cmbPrinters->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0)
            printer = i;
    }
    if (printer < 0)
        printer = cmbPrinters->findText(CurrentPrinterName());
    if (printer < 0 && cmbPrinters->count() > 0)
        printer = 0;
    if (printer < 0)
        return;
    selectQuietly(cmbPrinters, printer);
    // The printer is selected before its papers are loaded, because the paper calls that follow
    // are given no printer name.
    SelectCurrentPrinter(GetPrinterByName(cmbPrinters->currentText()));
    LoadPaperSizes();
    if (cmbPaperSizes->count() == 0) {
        ShowMessageBox(QStringLiteral("Could not load available paper types for this device!"), 1, 0,
                       QStringLiteral("Paper Information Unavailable"));
        return;
    }
    // LoadPaperSizes() prefers the paper that was selected before, while a newly loaded template
    // must bring its own. If code 9 was selected and the template holds 1, the list first returns
    // to 9 and is moved to 1 here, provided that the printer offers 1.
    int paper = indexOfCode(cmbPaperSizes, t.lPaperCode);
    if (paper < 0)
        paper = indexOfCode(cmbPaperSizes, CurrentPrinterPaperCode());
    if (paper < 0)
        paper = 0;
    selectQuietly(cmbPaperSizes, paper);
    PaperChosen();
    // Any stored orientation other than 2 counts as portrait.
    rdOrientation[t.lPaperOrientation == 2 ? 1 : 0]->setChecked(true);
}

// ---- 7. scope ----------------------------------------------------------------------------------

int frmPrintSettings::GetSelectedScope() const
{
    if (rdScope[2]->isChecked())
        return 16;
    if (rdScope[1]->isChecked())
        return 17;
    return 15;
}

void frmPrintSettings::ScopeChosen()
{
    TraceProcedure(procScopeChosen);
    if (!dsPrintData)
        return;
    // The count depends on the request, the table and the scope, so it is worked out again for
    // each scope chosen.
    const int count = PrintDialogRules::RecordCount(*dsPrintData, m_targetTable, GetSelectedScope());
    lblRecordCount->setText(PrintDialogRules::RecordCountText(count));
}

// ---- 8.-10. papers and printers -----------------------------------------------------------------

void frmPrintSettings::LoadPaperSizes()
{
    TraceProcedure(procLoadPaperSizes);
    if (cmbPrinters->currentIndex() < 0)
        return;
    // Kept before the list is cleared, so that a change of printer can keep the same paper; 0
    // means there was none.
    const int remembered = cmbPaperSizes->currentIndex() >= 0 ? cmbPaperSizes->currentData().toInt() : 0;
    PageMetrics &metrics = pageMetrics();
    GetPrinterPaperNames(metrics);
    QList<PaperEntry> papers = metrics.paperList;
    // Sorts a copy, so metrics.paperList keeps its own order. Papers whose names differ only in
    // case stay in the order they were reported.
    std::stable_sort(papers.begin(), papers.end(), [](const PaperEntry &a, const PaperEntry &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    const dbReportTemplate &t = currentReportTemplate();
    {
        const QSignalBlocker blocker(cmbPaperSizes);
        cmbPaperSizes->clear();
        for (const PaperEntry &paper : std::as_const(papers))
            cmbPaperSizes->addItem(paper.name, paper.code);
        // Added after the sort, so it stands last, and only when the template already uses a
        // custom size; the dialog offers no other way to choose one.
        if (t.lPaperCode == customPaperCode)
            cmbPaperSizes->addItem(QStringLiteral("Custom Size"), int(customPaperCode));
        cmbPaperSizes->setCurrentIndex(-1);
    }
    // The caller has to check for an empty list, as ApplyTemplatePrinterSettings() does to show
    // its message.
    if (cmbPaperSizes->count() == 0)
        return;
    // The search goes from the paper chosen before to the template's, the printer's current one
    // and finally the first entry. Changing to a printer that also lists the previous code
    // therefore keeps the user's paper.
    int index = remembered ? indexOfCode(cmbPaperSizes, remembered) : -1;
    if (index < 0)
        index = indexOfCode(cmbPaperSizes, t.lPaperCode);
    if (index < 0)
        index = indexOfCode(cmbPaperSizes, CurrentPrinterPaperCode());
    if (index < 0)
        index = 0;
    selectQuietly(cmbPaperSizes, index);
    PaperChosen();
}

void frmPrintSettings::PrinterChosen()
{
    SelectCurrentPrinter(GetPrinterByName(cmbPrinters->currentText()));
    LoadPaperSizes();
}

void frmPrintSettings::PaperChosen()
{
    TraceProcedure(procPaperChosen);
    if (cmbPaperSizes->currentIndex() < 0)
        return;
    const int code = cmbPaperSizes->currentData().toInt();
    // The custom code is not passed to the printer, but the metrics are still read again. For
    // other codes the paper must be set before they are read.
    if (code != customPaperCode)
        SetCurrentPrinterPaper(code);
    GetPrinterMetrics(pageMetrics(), 7);
}

bool frmPrintSettings::eventFilter(QObject *watched, QEvent *event)
{
    // 11. The copies become a whole number from 1 to 999 when the box loses the focus.
    if (watched == txtCopies && event->type() == QEvent::FocusOut)
        txtCopies->setText(PrintDialogRules::LimitedCopies(txtCopies->text()));
    // The event is passed on, so the box still handles its own loss of focus.
    return QDialog::eventFilter(watched, event);
}

// ---- 12. the buttons ---------------------------------------------------------------------------

bool frmPrintSettings::PrepareRun()
{
    // Common gate of preview and print. False means that nothing was changed or saved, and the
    // caller must stop.
    if (cmbReportTemplates->currentIndex() < 0) {
        ShowMessageBox(PrintDialogRules::MissingTemplateMessage(m_targetTable ? m_targetTable->localTitleName : QString()),
                       2, 0, QStringLiteral("Missing Report Template"));
        return false;
    }
    // Limited again here because a run started from the keyboard can leave the focus in the box,
    // so the event filter has not acted yet.
    txtCopies->setText(PrintDialogRules::LimitedCopies(txtCopies->text()));
    SelectCurrentPrinter(GetPrinterByName(cmbPrinters->currentText()));
    const int paper = cmbPaperSizes->currentData().toInt();
    if (paper != customPaperCode)
        SetCurrentPrinterPaper(paper);
    const int orientation = rdOrientation[1]->isChecked() ? 2 : 1;
    SetCurrentPrinterOrientation(orientation);
    // Copies the dialog's choices into the template in memory. For a custom report they are not
    // saved with it, since SavePrintSettings() stops early for that type.
    dbReportTemplate &t = currentReportTemplate();
    t.lPaperCode = paper;
    t.lPaperOrientation = orientation;
    SetCurrentPrinterCopies(txtCopies->text().toInt());
    // Read only after printer, paper and orientation are set, so that the page measures belong to
    // this run.
    GetPrinterMetrics(pageMetrics(), 7);
    if (dsPrintData)
        dsPrintData->dtScope = GetSelectedScope();
    // Saved before the run, so the choices are remembered even when the preview is closed without
    // printing or the print fails.
    SavePrintSettings();
    return true;
}

void frmPrintSettings::SavePrintSettings()
{
    if (cmbReportTemplates->currentIndex() < 0)
        return;
    // A basic run stores -1, which makes the next opening start with basic reporting; a custom run
    // stores its template ID.
    currentUser().WriteUserPrefToDB(lastReportSetting, QString::number(selectedTemplateID()));
    // Printer, paper and orientation are remembered for the basic report only.
    if (reportType() != 0)
        return;
    dbReportTemplate &t = currentReportTemplate();
    t.sDeviceName = cmbPrinters->currentText();
    t.lPaperCode = cmbPaperSizes->currentData().toInt();
    t.lPaperOrientation = rdOrientation[1]->isChecked() ? 2 : 1;
    t.SaveDefaultReportPropertiesToRegistry();
}

// The caller owns the returned window. It is null for the custom type when no maker is registered,
// and callers then leave the dialog open.
std::unique_ptr<ReportPreviewWindow> frmPrintSettings::MakeReportWindow(QWidget *owner)
{
    if (reportType() == 1) {
        if (const CustomReportWindowMaker &maker = customReportWindowMaker())
            return maker(owner);
        return nullptr;
    }
    return std::make_unique<frmPrintPreview>(owner);
}

void frmPrintSettings::PreviewClicked()
{
    TraceProcedure(procPreview);
    if (!PrepareRun())
        return;
    // The preview belongs to the dialog's parent, because the dialog itself is hidden while the
    // preview shows.
    QWidget *owner = parentWidget();
    std::unique_ptr<ReportPreviewWindow> window = MakeReportWindow(owner);
    if (!window)
        return;
    // The dialog hides while the preview shows; exec() shows it again unless the preview printed.
    m_previewRequested = true;
    // Hiding ends the loop inside QDialog::exec(), but that call returns only after this handler
    // has finished. By then the flag and m_lastPreviewResult are both set for exec() to read.
    hide();
    window->setPrintData(dsPrintData);
    window->showModal();
    m_lastPreviewResult = window->cRetPrintResult();
}

void frmPrintSettings::PrintClicked()
{
    TraceProcedure(procPrint);
    if (!PrepareRun())
        return;
    std::unique_ptr<ReportPreviewWindow> window = MakeReportWindow(parentWidget());
    if (!window)
        return;
    window->setPrintData(dsPrintData);
    // Runs the report without showing its window. Only result 1 closes the dialog; after any other
    // result it stays open with its choices for another try.
    window->PrintRequestedData(otPrinter);
    const int result = window->cRetPrintResult();
    // The report window is destroyed before accept() closes the dialog.
    window.reset();
    if (result == 1)
        accept();
}

void frmPrintSettings::ReportSettingsClicked()
{
    OpenReportPropertiesWindow(this, true,
                               {{QStringLiteral("currentTask"), 6}, {QStringLiteral("targetReportID"), selectedTemplateID()}});
    // Loads the template again, so that changes made in the settings window take effect. Printer,
    // paper and orientation are then derived anew from it.
    TemplateChosen();
}

void frmPrintSettings::ReportManagerClicked()
{
    // Stored before the manager opens, because a preview started from there reads this dialog's
    // request through openDialog().
    if (dsPrintData)
        dsPrintData->dtScope = GetSelectedScope();
    // The default template's -1 is passed as 0, so the manager opens without a preselected report.
    OpenReportListWindow(this, true,
                         {{QStringLiteral("targetTableID"), m_targetTable ? m_targetTable->ID : 0},
                          {QStringLiteral("selectedReportID"), std::max(0, selectedTemplateID())}});
    // Templates may have been added or removed meanwhile. The selected one is kept if it still
    // exists, otherwise the first is taken, and the buttons are then updated to match.
    LoadTemplateList();
    RefreshDialogState();
}

void frmPrintSettings::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1)
        OpenHelpTopic(this, QStringLiteral("printwindow"));
    QDialog::keyReleaseEvent(event);
}
