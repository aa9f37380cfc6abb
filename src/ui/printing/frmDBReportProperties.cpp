/*
 * Edits the page setup of a custom report template, or the print preferences behind the Default
 * Template, in one dialog. Loading selects list entries in code, and their change signals carry
 * the work on: a printer fills the papers and fonts, a paper or orientation remakes the page
 * metrics and redraws the preview. Controls, shared template and shared metrics have to agree, so
 * the paper and orientation handlers copy the controls first and recompute afterwards. Lengths are
 * kept in centimetres and converted for display. Saving copies, validates, then writes to the
 * database or the preferences.
 */
#include "ui/printing/frmDBReportProperties.h"

#include "common/CollectionHelpers.h"
#include "common/LocaleValues.h"
#include "common/MessageBox.h"
#include "common/NumberHelpers.h"
#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "data/model/dbDatabase.h"
#include "reports/PageMetrics.h"
#include "reports/ReportDialogRules.h"
#include "reports/ReportLengths.h"
#include "reports/dbReportTemplate.h"
#include "schema/ModelCaches.h"
#include "schema/dbTable.h"
#include "system/Registry.h"
#include "system/ShellServices.h"
#include "ui/ImageStore.h"
#include "ui/ListSelection.h"
#include "ui/ShownText.h"
#include "ui/WindowHelpers.h"
#include "ui/printing/PrinterServices.h"
#include "ui/printing/ReportDialogLayout.h"

#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace ReportDialogLayout;

namespace {

enum {
    procFormLoad = 23301,
    procLoadCustomTemplateValues = 23302,
    procLoadDefaultTemplateValues = 23303,
    procFillPaperSizes = 23304,
    procCopyValuesToTemplate = 23305,
    procSave = 23306,
};

constexpr int formWidth = 6800;
constexpr int formHeight = 7725;
constexpr int clientWidth = formWidth - 120;
constexpr int clientHeight = formHeight - 570;
constexpr int printerLabelWidth = 1000;
constexpr int previewSize = 750;
// Asks for the metrics in centimetres, the unit the template's lengths are kept in, so the two can
// be compared without conversion.
constexpr int metricsUnitCm = 7;

QPixmap storedIcon(const char *name)
{
    const QString key = QString::fromLatin1(name);
    return imgIconStore16px().contains(key) ? imgIconStore16px().image(key) : QPixmap();
}

// The template object shared with other report windows. The dialog has no copy of its own: edits
// reach this object as the handlers run, before Save is pressed.
dbReportTemplate &reportTemplate()
{
    return currentReportTemplate();
}

QLineEdit *numberBox(QWidget *parent, const char *name, int left, int top, int width, int maxLength)
{
    auto *box = place(new QLineEdit(parent), name, left, top, width, fieldHeight);
    box->setAlignment(Qt::AlignRight);
    box->setMaxLength(maxLength);
    return box;
}

} // namespace

// Only builds and connects. The stored values are loaded by exec(), because the opener sets
// currentTask and the other public values after construction.
frmDBReportProperties::frmDBReportProperties(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmDBReportProperties"));
    setWindowTitle(QStringLiteral("Report Properties"));
    setModal(true);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    setFont(font);
    setFixedSize(TwipsToPixels(clientWidth), TwipsToPixels(clientHeight));
    buildControls();
    // Connected after building: the connections need the controls to exist, and the first
    // setChecked() calls then run no handler.
    connectHandlers();
}

// ---- controls ----------------------------------------------------------------------------------

void frmDBReportProperties::buildControls()
{
    ssTabStrip = place(new QTabWidget(this), "ssTabStrip", 180, 120, formWidth - 500, formHeight - 1200);
    fraReportCustom = new QWidget;
    fraReportCustom->setObjectName(QStringLiteral("fraReportCustom"));
    fraReportDefault = new QWidget;
    fraReportDefault->setObjectName(QStringLiteral("fraReportDefault"));
    ssTabStrip->addTab(fraReportCustom, QStringLiteral("Printer && Page Setup"));
    ssTabStrip->addTab(fraReportDefault, QStringLiteral("Style && Format"));
    // Both pages come before the rest: the event filter loop at the end uses the label boxes that
    // buildCustomPage() creates.
    buildCustomPage();
    buildDefaultPage();

    // The printer frame serves both pages; the load places it on the page shown.
    fraPrinter = panel(fraReportCustom, "fraPrinter", 570, 1650, 5300, 800);
    caption(fraPrinter, "lblPrinters", QStringLiteral("Printer:"), 0, 0, printerLabelWidth, Qt::AlignRight);
    cmbPrinters = place(new QComboBox(fraPrinter), "cmbPrinters", printerLabelWidth + 80, 0, 4200, 330);
    caption(fraPrinter, "lblPaperSizes", QStringLiteral("Paper Size:"), 0, 440, printerLabelWidth, Qt::AlignRight);
    cmbPaperSizes = place(new QComboBox(fraPrinter), "cmbPaperSizes", printerLabelWidth + 80, 440, 4200, 330);

    // The margins frame, also shared; the page picture sits in its middle.
    fraMargins = place(new QGroupBox(fraReportCustom), "fraMargins", 1150, 3550, 4000, 1900);
    caption(fraMargins, "lblMarginTop", QStringLiteral("Top:"), 900, 260, 720, Qt::AlignRight);
    txtMarginTop = numberBox(fraMargins, "txtMarginTop", 1680, 260, 700, 6);
    caption(fraMargins, "lblMarginLeft", QStringLiteral("Left:"), 200, 560, 800);
    txtMarginLeft = numberBox(fraMargins, "txtMarginLeft", 200, 860, 700, 6);
    caption(fraMargins, "lblMarginRight", QStringLiteral("Right:"), 3100, 560, 800);
    txtMarginRight = numberBox(fraMargins, "txtMarginRight", 3100, 860, 700, 6);
    caption(fraMargins, "lblMarginBottom", QStringLiteral("Bottom:"), 820, 1500, 800, Qt::AlignRight);
    txtMarginBottom = numberBox(fraMargins, "txtMarginBottom", 1680, 1500, 700, 6);
    lblPaper = place(ShownText::newLabel(QStringLiteral(" A"), fraMargins), "lblPaper", 1650, 600, 530, previewSize);
    lblPaper->setFrameShape(QFrame::Box);
    lblPaper->setAlignment(Qt::AlignCenter);
    QFont paperFont(QStringLiteral("Times New Roman"));
    paperFont.setPointSizeF(14.25);
    paperFont.setBold(true);
    paperFont.setItalic(true);
    lblPaper->setFont(paperFont);
    // Behind its siblings, so that a margin box the picture overlaps stays visible and can be
    // clicked.
    lblPaper->lower();

    cmdSaveAndExit = place(new QPushButton(QStringLiteral("&Save && Exit"), this), "cmdSaveAndExit", 0, 0, 1500, buttonHeight);
    cmdCancel = place(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel", 0, 0, 1500, buttonHeight);
    cmdSaveAndExit->setDefault(true);
    CenterButtonRow(clientWidth, clientHeight - 440, {cmdSaveAndExit, cmdCancel});

    for (QLineEdit *box : {txtMarginTop, txtMarginLeft, txtMarginRight, txtMarginBottom, txtLabelLeftMargin,
                           txtLabelTopMargin, txtLabelWidth, txtLabelHeight, txtLabelSpaceX, txtLabelSpaceY,
                           txtLabelRows, txtLabelCols})
        box->installEventFilter(this);
}

void frmDBReportProperties::buildCustomPage()
{
    QWidget *page = fraReportCustom;
    caption(page, "lblReportName", QStringLiteral("Report Name:"), 150, 250, 1400, Qt::AlignRight);
    txtReportName = place(new QLineEdit(page), "txtReportName", 1650, 250, 4200, fieldHeight);
    txtReportName->setMaxLength(50);
    lblCatalogs = caption(page, "lblCatalogs", QStringLiteral("Data Source:"), 150, 670, 1400, Qt::AlignRight);
    cmbCatalogs = place(new QComboBox(page), "cmbCatalogs", 1650, 665, 4200, 330);
    lblRepType = caption(page, "lblRepType", QStringLiteral("Design Type:"), 150, 1100, 1400, Qt::AlignRight);
    // Radio buttons exclude each other within one parent. Type and orientation therefore each get
    // a panel; on the bare page, choosing Landscape would uncheck Label.
    QWidget *type = panel(page, "fraReportType", 1650, 1100, 4200, fieldHeight);
    rdFreeform = place(new QRadioButton(QStringLiteral("Freeform"), type), "rdReportType0", 0, 0, 1500, fieldHeight);
    rdLabel = place(new QRadioButton(QStringLiteral("Label"), type), "rdReportType1", 1600, 0, 1500, fieldHeight);
    rdFreeform->setChecked(true);

    caption(page, "lblOrientation", QStringLiteral("Orientation:"), 150, 2580, 1400, Qt::AlignRight);
    QWidget *orientation = panel(page, "fraOrientation", 1650, 2580, 4200, fieldHeight);
    rdPortrait = place(new QRadioButton(QStringLiteral("Portrait"), orientation), "rdOrientation0", 0, 0, 1500, fieldHeight);
    rdLandscape = place(new QRadioButton(QStringLiteral("Landscape"), orientation), "rdOrientation1", 1600, 0, 1500,
                        fieldHeight);
    rdPortrait->setChecked(true);

    lblPageWidth = caption(page, "lblPageWidth", QStringLiteral("Page Width:"), 150, 3010, 1400, Qt::AlignRight);
    txtPageWidth = numberBox(page, "txtPageWidth", 1650, 3010, 1000, 10);
    lblPageHeight = caption(page, "lblPageHeight", QStringLiteral("Page Height:"), 2800, 3010, 1250, Qt::AlignRight);
    txtPageHeight = numberBox(page, "txtPageHeight", 4150, 3010, 1000, 10);

    fraLabelProp = place(new QGroupBox(page), "fraLabelProp", 570, 3550, 5300, 2350);
    // Each row names the member pointer its box is stored in. A box starts 1530 twips right of the
    // row's left value and its caption 100: the right-hand column, left 2600, has captions at 2700
    // and boxes at 4130.
    const struct {
        const char *label;
        const char *text;
        const char *name;
        QLineEdit **box;
        int left;
        int top;
    } labelBoxes[] = {
        {"lblLabelLeftMargin", "Left Margin:", "txtLabelLeftMargin", &txtLabelLeftMargin, 0, 330},
        {"lblLabelTopMargin", "Top Margin:", "txtLabelTopMargin", &txtLabelTopMargin, 2600, 330},
        {"lblLabelWidth", "Label Width:", "txtLabelWidth", &txtLabelWidth, 0, 730},
        {"lblLabelHeight", "Label Height:", "txtLabelHeight", &txtLabelHeight, 2600, 730},
        {"lblLabelSpaceX", "Hor. Spacing:", "txtLabelSpaceX", &txtLabelSpaceX, 0, 1130},
        {"lblLabelSpaceY", "Ver. Spacing:", "txtLabelSpaceY", &txtLabelSpaceY, 2600, 1130},
        {"lblLabelRows", "# of Rows:", "txtLabelRows", &txtLabelRows, 0, 1530},
        {"lblLabelCols", "# of Columns:", "txtLabelCols", &txtLabelCols, 2600, 1530},
    };
    for (const auto &b : labelBoxes) {
        caption(fraLabelProp, b.label, QString::fromLatin1(b.text), b.left + 100, b.top, 1350, Qt::AlignRight);
        *b.box = numberBox(fraLabelProp, b.name, b.left + 1530, b.top, 900, 10);
    }
    auto *tipIcon = place(ShownText::newLabel(fraLabelProp), "imgLabelTip", 250, 1960, 240, 240);
    tipIcon->setPixmap(storedIcon("info"));
    caption(fraLabelProp, "lblLabelTip", QStringLiteral("Enter position and size for labels."), 550, 1925, 4500);
}

void frmDBReportProperties::buildDefaultPage()
{
    QWidget *page = fraReportDefault;
    auto *tipIcon = place(ShownText::newLabel(page), "imgDTtip", 250, 170, 240, 240);
    tipIcon->setPixmap(storedIcon("info"));
    lblDTtip = place(ShownText::newLabel(page), "lblDTtip", 600, 120, 5500, 720);
    lblDTtip->setWordWrap(true);
    lblDTtip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const struct {
        const char *label;
        const char *text;
        const char *name;
        QComboBox **list;
        int top;
    } lists[] = {
        {"lblFontNames", "Prefered Font Name:", "cmbFontNames", &cmbFontNames, 1860},
        {"lblFontSizes", "Prefered Font Size:", "cmbFontSizes", &cmbFontSizes, 2260},
        {"lblPageNumberPos", "Show Page Numbers On:", "cmbPageNumberPos", &cmbPageNumberPos, 2660},
        {"lblGrid", "Draw Grid:", "cmbGrid", &cmbGrid, 3060},
    };
    for (const auto &l : lists) {
        caption(page, l.label, QString::fromLatin1(l.text), 150, l.top, 2240, Qt::AlignRight);
        *l.list = place(new QComboBox(page), l.name, 2470, l.top - 8, 3500, 330);
    }
    cmdOpenHelpViewSettings = place(new QPushButton(QStringLiteral("How to setup Views"), page), "cmdOpenHelpViewSettings",
                                    2100, 5560, 2100, buttonHeight);
}

void frmDBReportProperties::connectHandlers()
{
    // These signals also fire when code changes the index. The load relies on that: selecting a
    // printer runs printerChosen(), which selects a paper and so runs paperChosen().
    connect(cmbPrinters, &QComboBox::currentIndexChanged, this, [this] { printerChosen(); });
    connect(cmbPaperSizes, &QComboBox::currentIndexChanged, this, [this] { paperChosen(); });
    // One change toggles both buttons of the pair, one off and one on; acting on the one turned on
    // runs the handler once.
    connect(rdPortrait, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            orientationClicked();
    });
    connect(rdLandscape, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            orientationClicked();
    });
    connect(rdFreeform, &QRadioButton::toggled, this, [this] { reportTypeClicked(); });
    connect(cmbFontNames, &QComboBox::currentIndexChanged, this, [this] { FillFontSizes(); });
    // Rows and columns are left out because RecalcLabelGrid() writes them; the user can still
    // overwrite the computed numbers.
    for (QLineEdit *box : {txtLabelLeftMargin, txtLabelTopMargin, txtLabelWidth, txtLabelHeight, txtLabelSpaceX,
                           txtLabelSpaceY})
        connect(box, &QLineEdit::textChanged, this, [this] { RecalcLabelGrid(); });
    connect(cmdOpenHelpViewSettings, &QPushButton::clicked, this, [this] { OpenHelpTopic(this, QStringLiteral("views")); });
    connect(cmdSaveAndExit, &QPushButton::clicked, this, [this] { saveClicked(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool frmDBReportProperties::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // A mouse press that gives focus goes on to place the cursor and would drop a selection
        // made now. The zero timer selects after the press has been handled; with the box as
        // context it is dropped if the box is destroyed.
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    return QDialog::eventFilter(watched, event);
}

void frmDBReportProperties::changeEvent(QEvent *event)
{
    // Selects the whole report name each time the window becomes active, ready to be typed over.
    // The Default Template has no name to edit.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !isDefaultTemplate())
        txtReportName->setSelection(0, int(txtReportName->text().size()));
    QDialog::changeEvent(event);
}

// ---- loading -----------------------------------------------------------------------------------

int frmDBReportProperties::exec()
{
    // Loads once, on the first call. When the template cannot be loaded the dialog is not shown
    // and the caller gets Rejected.
    if (!m_opened) {
        m_opened = true;
        if (!FormLoad())
            return QDialog::Rejected;
    }
    return QDialog::exec();
}

// Fills the fixed lists, then the values for the task: 4 starts a new template, 6 edits an
// existing one or the Default Template. Returns false only if an existing template could not be
// read.
bool frmDBReportProperties::FormLoad()
{
    TraceProcedure(procFormLoad);
    // While set, CopyValuesToTemplate() returns at once. Without it the signals fired during the
    // load would write half-filled controls over the template being loaded.
    bLoading = true;
    const bool inches = localeValues().bUseInches;
    // Boxes show inches or centimetres; with inches, 1 in a box stands for 2.54 cm in the
    // template.
    m_displayToCm = displayToCm(inches);
    m_cmToDisplay = cmToDisplay(inches);
    fraMargins->setTitle(inches ? QStringLiteral("Page Margins (inches)") : QStringLiteral("Page Margins (cm)"));
    fraLabelProp->setTitle(inches ? QStringLiteral("Label Properties (inches)") : QStringLiteral("Label Properties (cm)"));
    ssTabStrip->setCurrentIndex(0);
    recomputeMetrics();

    lblDTtip->setText(QStringLiteral("The print layout of this report is build according to the current view settings. ")
                      + QStringLiteral("To change the selection of fields, their ordering and width, modify current view "
                                       "settings."));
    reportTypeClicked();

    {
        // Adding to an empty combo box selects its first row, which would run printerChosen() for
        // a printer nobody chose. Going back to -1 also ensures that selecting row 0 later is a
        // change and fires the signal.
        const QSignalBlocker quiet(cmbPrinters);
        cmbPrinters->clear();
        cmbPrinters->addItems(InstalledPrinterNames());
        cmbPrinters->setCurrentIndex(-1);
    }
    dbDatabase &database = currentDatabase();
    for (const dbTable *catalog : allTablesByID()) {
        if (catalog->tableType == 1 && database.GetImportExportRight(catalog, 7) > 0)
            cmbCatalogs->addItem(catalog->localTitleName, catalog->ID);
    }
    // addItem() has selected the first catalog; cleared so that none is taken by accident when no
    // key matches.
    cmbCatalogs->setCurrentIndex(-1);
    const QList<std::pair<const char *, int>> positions = {{"Nowhere", pnpNowhere},       {"Top left", pnpTopLeft},
                                                           {"Top center", pnpTopCenter},  {"Top right", pnpTopRight},
                                                           {"Bottom left", pnpBottomLeft}, {"Bottom center", pnpBottomCenter},
                                                           {"Bottom right", pnpBottomRight}};
    for (const auto &position : positions)
        cmbPageNumberPos->addItem(QString::fromLatin1(position.first), position.second);
    SelectListItemsByKey(cmbPageNumberPos, pnpNowhere);
    const QList<std::pair<const char *, int>> grids = {
        {"None", glsNone}, {"Horizontal lines", glsHorizontal}, {"Vertical lines", glsVertical}, {"Full", glsFull}};
    for (const auto &grid : grids)
        cmbGrid->addItem(QString::fromLatin1(grid.first), grid.second);
    SelectListItemsByKey(cmbGrid, glsFull);

    bool loaded = true;
    if (currentTask == 4) {
        ssTabStrip->setTabVisible(1, false);
        loaded = LoadCustomTemplateValues();
    } else if (currentTask == 6) {
        // The catalog and the design type are fixed once a template exists. The list type is
        // spelled out because the pointers are of different classes and it could not be deduced.
        for (QWidget *fixed : std::initializer_list<QWidget *>{lblCatalogs, cmbCatalogs, lblRepType, rdFreeform, rdLabel})
            fixed->setEnabled(false);
        if (isDefaultTemplate()) {
            ssTabStrip->setTabVisible(0, false);
            ssTabStrip->setCurrentIndex(1);
            // setParent() hides a widget, so each moved frame is shown again.
            fraPrinter->setParent(fraReportDefault);
            fraPrinter->show();
            moveTwips(fraPrinter, 1390, 950);
            for (QComboBox *list : {cmbPrinters, cmbPaperSizes})
                list->resize(TwipsToPixels(3500), list->height());
            fraMargins->setParent(fraReportDefault);
            fraMargins->show();
            moveTwips(fraMargins, 1150, 3500);
            LoadDefaultTemplateValues();
        } else {
            ssTabStrip->setTabVisible(1, false);
            loaded = LoadCustomTemplateValues();
        }
    }
    // Cleared on failure too; from here on user changes reach the template.
    bLoading = false;
    return loaded;
}

bool frmDBReportProperties::LoadCustomTemplateValues()
{
    // Handles a new template (task 4) and a stored one. A printer without papers gives a message
    // but still returns true, so the dialog opens.
    TraceProcedure(procLoadCustomTemplateValues);
    dbReportTemplate &t = reportTemplate();
    if (currentTask == 4) {
        // The shared object may still hold the template used last, so the starting values of the
        // new one are written over it. Lengths are in centimetres.
        t.ID = 0;
        t.bModeLabelPrint = false;
        t.lSourceTableID = lNewReportSourceTableID;
        t.accessScope = 0;
        t.userID = 0;
        t.sDeviceName = CurrentPrinterName();
        t.lPaperCode = CurrentPrinterPaperCode();
        t.lPaperOrientation = 1;
        t.prefMarginLeft = t.prefMarginRight = t.prefMarginTop = t.prefMarginBottom = 2;
        t.dLabelWidth = 3;
        t.dLabelHeight = 2;
        t.dLabelSpacingX = 0.5f;
        t.dLabelSpacingY = 0.5f;
        t.lLabelTotRows = 1;
        t.lLabelTotCols = 1;
        txtReportName->setText(QStringLiteral("New custom report template"));
        SelectListItemsByKey(cmbCatalogs, lNewReportSourceTableID);
        // Runs printerChosen(), which fills the paper and font lists; the paper check below
        // depends on it.
        SelectListItemByText(cmbPrinters, CurrentPrinterName());
        // Portrait is already checked, so no toggled signal will tell the printer.
        SetCurrentPrinterOrientation(1);
        if (pageMetrics().paperList.isEmpty()) {
            showPaperMessage();
            return true;
        }
        // Not rounded to two decimals: in inches 2 cm would become 0.79, which reads back as
        // 2.0066 cm.
        for (QLineEdit *box : {txtMarginLeft, txtMarginRight, txtMarginTop, txtMarginBottom})
            box->setText(lengthText(2, false));
        recomputeMetrics();
        RefreshPagePreview();
        return true;
    }

    // An existing template: a row that cannot be loaded is never saved over.
    if (t.LoadReportTemplateFromDB(targetReportID) != statusDone) {
        ShowMessageBox(QStringLiteral("Could not load report template"), 2, 0, QStringLiteral("Error"));
        return false;
    }
    // Choosing the printer chooses a paper of its own first; the template's comes after.
    const int paperCode = t.lPaperCode;
    const int orientation = t.lPaperOrientation;
    txtReportName->setText(t.sTemplateName);
    // Checking Label unchecks Freeform, whose signal exchanges the margins frame for the label
    // frame.
    rdLabel->setChecked(t.bModeLabelPrint);
    SelectListItemsByKey(cmbCatalogs, t.lSourceTableID);
    // If the template's printer is not in the list, the current one takes its place and is stored
    // on the next save.
    if (!SelectListItemByText(cmbPrinters, t.sDeviceName.trimmed()))
        SelectListItemByText(cmbPrinters, CurrentPrinterName());
    if (pageMetrics().paperList.isEmpty()) {
        showPaperMessage();
        return true;
    }
    // A paper the printer does not offer leaves no row chosen; the template keeps its code.
    if (!SelectListItemsByKey(cmbPaperSizes, paperCode))
        t.lPaperCode = paperCode;
    t.lPaperOrientation = orientation;
    // The printer takes the template's orientation also when the option does not change.
    if (orientation == 2)
        rdLandscape->setChecked(true);
    else
        rdPortrait->setChecked(true);
    orientationClicked();
    if (t.bModeLabelPrint) {
        txtLabelLeftMargin->setText(lengthText(t.prefMarginLeft, true));
        txtLabelTopMargin->setText(lengthText(t.prefMarginTop, true));
        txtLabelWidth->setText(lengthText(t.dLabelWidth, true));
        txtLabelHeight->setText(lengthText(t.dLabelHeight, true));
        txtLabelSpaceX->setText(lengthText(t.dLabelSpacingX, true));
        txtLabelSpaceY->setText(lengthText(t.dLabelSpacingY, true));
        // Set after the lengths: each change above runs RecalcLabelGrid(), which puts its own fit
        // into these two boxes. The stored counts must win.
        txtLabelRows->setText(QString::number(t.lLabelTotRows));
        txtLabelCols->setText(QString::number(t.lLabelTotCols));
    } else {
        txtMarginLeft->setText(lengthText(t.prefMarginLeft, true));
        txtMarginRight->setText(lengthText(t.prefMarginRight, true));
        txtMarginTop->setText(lengthText(t.prefMarginTop, true));
        txtMarginBottom->setText(lengthText(t.prefMarginBottom, true));
    }
    return true;
}

void frmDBReportProperties::LoadDefaultTemplateValues()
{
    TraceProcedure(procLoadDefaultTemplateValues);
    // Tries the preferred printer, then the current one, then the first in the list; with no
    // printer installed nothing is selected.
    if (!SelectListItemByText(cmbPrinters, GetPrefSetting(QStringLiteral("PrintDeviceName")))
        && !SelectListItemByText(cmbPrinters, CurrentPrinterName()))
        cmbPrinters->setCurrentIndex(cmbPrinters->count() > 0 ? 0 : -1);
    if (pageMetrics().paperList.isEmpty()) {
        showPaperMessage();
        return;
    }
    // Anything but "2" counts as portrait, also a setting that was never saved.
    if (GetPrefSetting(QStringLiteral("PrintOrientation"), QStringLiteral("1")) == QLatin1String("2"))
        rdLandscape->setChecked(true);
    else
        rdPortrait->setChecked(true);
    // Called directly because Portrait starts checked, and checking it again fires no signal.
    orientationClicked();
    // Settings keep margins in centimetres as text. The fallback "2.5" shows as about 0.98 when
    // inches are in use.
    const auto margin = [this](const char *name, const char *fallback) {
        const double stored = ReadSettingLength(GetPrefSetting(QString::fromLatin1(name), QString::fromLatin1(fallback)));
        return DisplayNumberText(stored * m_cmToDisplay);
    };
    txtMarginLeft->setText(margin("PrintPageMarginLeft", "2"));
    txtMarginRight->setText(margin("PrintPageMarginRight", "2"));
    txtMarginTop->setText(margin("PrintPageMarginTop", "2.5"));
    txtMarginBottom->setText(margin("PrintPageMarginBottom", "2.5"));
    // The font list is filled by printerChosen(), so it is empty when no printer could be
    // selected.
    if (cmbFontNames->count() > 0) {
        // A name the font system only knows as an alias ("Arial") selects the family it stands for.
        const auto selectFont = [this](const QString &name) {
            return SelectListItemByText(cmbFontNames, name)
                   || SelectListItemByText(cmbFontNames, QFontInfo(QFont(name)).family());
        };
        if (!selectFont(GetPrefSetting(QStringLiteral("PrintFontName"), QStringLiteral("Arial")))
            && !selectFont(QStringLiteral("MS Sans Serif")))
            cmbFontNames->setCurrentIndex(0);
        FillFontSizes();
        if (cmbFontSizes->count() > 0
            && !SelectListItemByText(cmbFontSizes, GetPrefSetting(QStringLiteral("PrintFontSize"), QStringLiteral("10"))))
            cmbFontSizes->setCurrentIndex(0);
    }
    SelectListItemsByKey(cmbPageNumberPos, GetPrefSetting(QStringLiteral("PrintPageNumberPos"), QStringLiteral("0")));
    SelectListItemsByKey(cmbGrid, GetPrefSetting(QStringLiteral("PrintDrawGrid"), QStringLiteral("12")));
    CopyValuesToTemplate();
    RefreshPagePreview();
}

// ---- lists -------------------------------------------------------------------------------------

void frmDBReportProperties::FillPaperSizes()
{
    TraceProcedure(procFillPaperSizes);
    if (cmbPrinters->currentIndex() < 0)
        return;
    // Changing the printer keeps the paper if the new printer has one with the same code; 0 stands
    // for no paper chosen.
    const QVariant remembered = cmbPaperSizes->currentIndex() >= 0 ? cmbPaperSizes->currentData() : QVariant(0);
    GetPrinterPaperNames(pageMetrics());
    QList<PaperEntry> papers = pageMetrics().paperList;
    // Sorted by name without regard to case; equal names stay in the printer's order.
    std::stable_sort(papers.begin(), papers.end(), [](const PaperEntry &a, const PaperEntry &b) {
        return a.name.toLower() < b.name.toLower();
    });
    pageMetrics().paperList = papers;
    {
        const QSignalBlocker quiet(cmbPaperSizes);
        cmbPaperSizes->clear();
        for (const PaperEntry &paper : std::as_const(papers))
            cmbPaperSizes->addItem(paper.name, paper.code);
        cmbPaperSizes->addItem(QStringLiteral("Custom Size"), int(customPaperCode));
        cmbPaperSizes->setCurrentIndex(-1);
    }
    const QString settingPaper = GetPrefSetting(QStringLiteral("PrintPaperSize"));
    // Tries in turn the remembered paper, the saved preference, the printer's current paper and
    // the first row. Each failed try returns false and leads to the next. Row 0 exists even
    // without papers, because Custom Size is added in any case. The selection is made with signals
    // on, so paperChosen() follows.
    if ((remembered.toInt() == 0 || !SelectListItemsByKey(cmbPaperSizes, remembered))
        && (settingPaper.isEmpty() || !SelectListItemsByKey(cmbPaperSizes, settingPaper))
        && !SelectListItemsByKey(cmbPaperSizes, CurrentPrinterPaperCode()))
        cmbPaperSizes->setCurrentIndex(0);
}

void frmDBReportProperties::FillFontNames()
{
    // clear() loses the text, so the chosen family is kept and selected again. That selection runs
    // outside the blocker and refills the sizes.
    const QString kept = cmbFontNames->currentText();
    {
        const QSignalBlocker quiet(cmbFontNames);
        cmbFontNames->clear();
        cmbFontNames->addItems(QFontDatabase::families());
        cmbFontNames->setCurrentIndex(-1);
    }
    if (!kept.isEmpty())
        SelectListItemByText(cmbFontNames, kept);
}

void frmDBReportProperties::FillFontSizes()
{
    // The size is carried over to the new font by its text. If the font lacks it, no size stays
    // selected.
    const QString kept = cmbFontSizes->currentText();
    cmbFontSizes->clear();
    if (cmbFontNames->currentIndex() < 0)
        return;
    for (int size : GetFontSizes(cmbFontNames->currentText(), 52, 8, 16))
        cmbFontSizes->addItem(QString::number(size));
    cmbFontSizes->setCurrentIndex(-1);
    if (!kept.isEmpty())
        SelectListItemByText(cmbFontSizes, kept);
}

// ---- page ----------------------------------------------------------------------------------------

void frmDBReportProperties::recomputeMetrics()
{
    // Measures the current printer with its current paper and orientation, so callers set those
    // first.
    GetPrinterMetrics(pageMetrics(), metricsUnitCm);
}

void frmDBReportProperties::RefreshPagePreview()
{
    const PageMetrics &page = pageMetrics();
    // Without a usable page width the ratio cannot be formed; the old picture and sizes stay.
    if (page.pageWidth < 1)
        return;
    // The longer side gets 750. A4 portrait, 21 by 29.7, gives a ratio of 1.41 and a picture of
    // 530 by 750; landscape gives 0.71 and 750 by 530.
    const double ratio = double(page.pageHeight) / double(page.pageWidth);
    const int width = ratio >= 1 ? int(previewSize / ratio) : previewSize;
    const int height = ratio >= 1 ? previewSize : int(previewSize * ratio);
    const int frameWidth = fraMargins->width() * screenTwipsPerPixel;
    const int frameHeight = fraMargins->height() * screenTwipsPerPixel;
    lblPaper->setGeometry(TwipsToPixels(QRect((frameWidth - width) / 2, (frameHeight - height) / 2, width, height)));
    const auto twoDecimals = [](double value) {
        QString text = QString::number(value, 'f', 2);
        text.replace(QLatin1Char('.'), localeValues().localeDecimal);
        return text;
    };
    // These boxes are also input: for a custom size CopyValuesToTemplate() reads them back in the
    // orientation written here.
    txtPageWidth->setText(twoDecimals(double(page.pageWidth) * m_cmToDisplay));
    txtPageHeight->setText(twoDecimals(double(page.pageHeight) * m_cmToDisplay));
}

void frmDBReportProperties::RecalcLabelGrid()
{
    // The fit is computed from the template, so the boxes are copied into it first. The :: below
    // picks the free function, which this method's name hides.
    CopyValuesToTemplate();
    const LabelGridFit fit = ::RecalcLabelGrid(reportTemplate(), pageMetrics());
    if (fit.columns >= 0)
        txtLabelCols->setText(QString::number(fit.columns));
    if (fit.rows >= 0)
        txtLabelRows->setText(QString::number(fit.rows));
}

QString frmDBReportProperties::ClampMarginText(QLineEdit *box, double strip, double extent)
{
    // For the Default Template the margin on the side that carries the page numbers has to leave
    // room for them, so PageNumberStrip() replaces the plain unprintable strip there.
    if (isDefaultTemplate()) {
        const int position = cmbPageNumberPos->currentIndex() >= 0 ? cmbPageNumberPos->currentData().toInt() : -1;
        if ((box == txtMarginTop && PageNumbersAtTop(position)) || (box == txtMarginBottom && PageNumbersAtBottom(position)))
            strip = PageNumberStrip(strip);
    }
    const QString text = ::ClampMarginText(box->text(), strip, extent, m_cmToDisplay);
    box->setText(text);
    return text;
}

QString frmDBReportProperties::lengthText(double centimetres, bool rounded) const
{
    // In inches 2 cm is about 0.787, shown as 0.79 when rounded. Loads of stored values round; the
    // starting margins of a new template do not.
    const double shown = centimetres * m_cmToDisplay;
    return rounded ? DisplayNumberText(RoundHalfEven(shown, 2)) : DisplayNumberText(float(shown), true);
}

// ---- copying and saving ------------------------------------------------------------------------

void frmDBReportProperties::CopyValuesToTemplate()
{
    if (bLoading)
        return;
    TraceProcedure(procCopyValuesToTemplate);
    dbReportTemplate &t = reportTemplate();
    const PageMetrics &page = pageMetrics();
    // Clamped before reading, so the template gets a margin the printer can keep. Each side has
    // its own strip: the printer offset on the left and top, the unprintable rest on the right and
    // bottom.
    ClampMarginText(txtMarginLeft, page.printerOffsetX, page.pageWidth);
    ClampMarginText(txtMarginTop, page.printerOffsetY, page.pageHeight);
    ClampMarginText(txtMarginRight, page.unprintableRight, page.pageWidth);
    ClampMarginText(txtMarginBottom, page.unprintableBottom, page.pageHeight);
    const auto cm = [this](const QLineEdit *box) { return float(ValDot(box->text()) * m_displayToCm); };

    // The Default Template has no name, catalog or label values. Its printer, paper and
    // orientation are not copied here either; SaveDefaultTemplateSettings() takes them from the
    // controls.
    if (isDefaultTemplate()) {
        t.prefMarginLeft = cm(txtMarginLeft);
        t.prefMarginRight = cm(txtMarginRight);
        t.prefMarginTop = cm(txtMarginTop);
        t.prefMarginBottom = cm(txtMarginBottom);
        t.prefFontName = cmbFontNames->currentText();
        t.prefFontSize = float(LeadingNumber(cmbFontSizes->currentText()));
        t.prefFontCharset = localeValues().interfaceCharset;
        if (cmbGrid->currentIndex() >= 0)
            t.prefDrawGrid = cmbGrid->currentData().toInt();
        if (cmbPageNumberPos->currentIndex() >= 0)
            t.prefPageNumberPos = cmbPageNumberPos->currentData().toInt();
        return;
    }

    // The page size boxes show the custom paper in the orientation the metrics were made for.
    const bool boxesLandscape = t.lPaperOrientation == 2;
    t.sTemplateName = TrimWhitespace(txtReportName->text());
    t.bModeLabelPrint = rdLabel->isChecked();
    t.lSourceTableID = cmbCatalogs->currentIndex() >= 0 ? cmbCatalogs->currentData().toInt() : 0;
    t.accessScope = 0;
    t.userID = 0;
    t.sDeviceName = cmbPrinters->currentText();
    if (cmbPaperSizes->currentIndex() >= 0)
        t.lPaperCode = cmbPaperSizes->currentData().toInt();
    t.lPaperOrientation = rdLandscape->isChecked() ? 2 : 1;
    if (t.bModeLabelPrint) {
        t.prefMarginLeft = cm(txtLabelLeftMargin);
        t.prefMarginTop = cm(txtLabelTopMargin);
        t.dLabelWidth = cm(txtLabelWidth);
        t.dLabelHeight = cm(txtLabelHeight);
        t.dLabelSpacingX = cm(txtLabelSpaceX);
        t.dLabelSpacingY = cm(txtLabelSpaceY);
        // Rounded to the nearest whole number, halves to the even one: 2.5 gives 2 and 3.5 gives
        // 4.
        t.lLabelTotRows = int(std::nearbyint(LeadingNumber(txtLabelRows->text())));
        t.lLabelTotCols = int(std::nearbyint(LeadingNumber(txtLabelCols->text())));
    } else {
        t.prefMarginLeft = cm(txtMarginLeft);
        t.prefMarginRight = cm(txtMarginRight);
        t.prefMarginTop = cm(txtMarginTop);
        t.prefMarginBottom = cm(txtMarginBottom);
    }
    // No side goes below 2 cm.
    float width = std::max(cm(txtPageWidth), 2.0f);
    float height = std::max(cm(txtPageHeight), 2.0f);
    // The custom size is stored as for portrait. Boxes of 20 by 30 in portrait are stored so;
    // after the switch to landscape they show 30 by 20, and the swap stores 20 by 30 again, so
    // repeated copies do not turn the paper.
    if (boxesLandscape)
        std::swap(width, height);
    t.prefCustomPageWidth = width;
    t.prefCustomPageHeight = height;
}

// Expects CopyValuesToTemplate() to have run: margins come from the template, already clamped and
// in centimetres, the rest from the controls. The names must match those read by
// LoadDefaultTemplateValues() and FillPaperSizes().
void frmDBReportProperties::SaveDefaultTemplateSettings()
{
    const dbReportTemplate &t = reportTemplate();
    // An empty selection leaves the saved setting alone instead of blanking it.
    if (cmbPrinters->currentIndex() >= 0)
        SavePrefSetting(QStringLiteral("PrintDeviceName"), cmbPrinters->currentText());
    if (cmbPaperSizes->currentIndex() >= 0)
        SavePrefSetting(QStringLiteral("PrintPaperSize"), cmbPaperSizes->currentData().toString());
    SavePrefSetting(QStringLiteral("PrintOrientation"), rdLandscape->isChecked() ? QStringLiteral("2") : QStringLiteral("1"));
    SavePrefSetting(QStringLiteral("PrintPageMarginTop"), SettingLengthText(t.prefMarginTop));
    SavePrefSetting(QStringLiteral("PrintPageMarginBottom"), SettingLengthText(t.prefMarginBottom));
    SavePrefSetting(QStringLiteral("PrintPageMarginLeft"), SettingLengthText(t.prefMarginLeft));
    SavePrefSetting(QStringLiteral("PrintPageMarginRight"), SettingLengthText(t.prefMarginRight));
    SavePrefSetting(QStringLiteral("PrintFontName"), cmbFontNames->currentText());
    SavePrefSetting(QStringLiteral("PrintFontSize"), cmbFontSizes->currentText());
    if (cmbPageNumberPos->currentIndex() >= 0)
        SavePrefSetting(QStringLiteral("PrintPageNumberPos"), cmbPageNumberPos->currentData().toString());
    if (cmbGrid->currentIndex() >= 0)
        SavePrefSetting(QStringLiteral("PrintDrawGrid"), cmbGrid->currentData().toString());
}

// Checks the catalog, copies, validates and writes, and closes the dialog only when all of that
// has worked; after a failure it stays open for another try.
void frmDBReportProperties::saveClicked()
{
    TraceProcedure(procSave);
    const QString warning = QStringLiteral("Warning");
    // The Default Template is not bound to one catalog, so the check is for custom templates only.
    if (!isDefaultTemplate()) {
        if (cmbCatalogs->count() == 0) {
            ShowMessageBox(QStringLiteral("There are no catalogs in your database.\r\n"
                                          "Create a catalog first before creating a report template."),
                           2, 0, warning);
            return;
        }
        if (cmbCatalogs->currentIndex() < 0) {
            ShowMessageBox(QStringLiteral("Please select a catalog which will be used as data source for this report."),
                           2, 0, warning);
            return;
        }
    }
    CopyValuesToTemplate();
    QString errorInfo;
    if (!reportTemplate().ValidateDimensions(errorInfo)) {
        ShowMessageBox(errorInfo, 2, 0, warning);
        // Computes rows and columns anew, so that the label counts fit the lengths again.
        RecalcLabelGrid();
        return;
    }
    if (isDefaultTemplate()) {
        SaveDefaultTemplateSettings();
    } else if (reportTemplate().WriteReportPropertiesToDB() != statusDone) {
        // The statement builder has told the user; the edits stay in the dialog.
        return;
    }
    accept();
}

// ---- handlers ----------------------------------------------------------------------------------

void frmDBReportProperties::printerChosen()
{
    if (cmbPrinters->currentIndex() < 0)
        return;
    // The paper names and metrics are asked of the current printer, so it is switched before the
    // lists are filled.
    SelectCurrentPrinter(GetPrinterByName(cmbPrinters->currentText()));
    FillPaperSizes();
    FillFontNames();
}

void frmDBReportProperties::paperChosen()
{
    const bool chosen = cmbPaperSizes->currentIndex() >= 0;
    const int code = chosen ? cmbPaperSizes->currentData().toInt() : 0;
    // An ordinary paper can be set at once. The custom one waits until the copy below has put the
    // sizes from the boxes into the template.
    if (chosen && code != customPaperCode)
        SetCurrentPrinterPaper(code);
    const bool custom = code == customPaperCode;
    // The size can be typed only for Custom Size; for other papers the boxes just show it.
    for (QWidget *control : std::initializer_list<QWidget *>{txtPageWidth, txtPageHeight, lblPageWidth, lblPageHeight})
        control->setEnabled(custom);
    CopyValuesToTemplate();
    // The metrics of the chosen paper, also while loading and for the Default Template.
    if (chosen)
        reportTemplate().lPaperCode = code;
    if (custom)
        SetCurrentPrinterPaper(customPaperCode);
    // Last, because the metrics depend on the printer's paper and the template's values set above.
    recomputeMetrics();
    RefreshPagePreview();
}

void frmDBReportProperties::orientationClicked()
{
    // The copy reads the page size boxes in the orientation they show, before the new one.
    CopyValuesToTemplate();
    const int orientation = rdLandscape->isChecked() ? 2 : 1;
    // The metrics of a custom size follow the template's orientation, also while loading.
    reportTemplate().lPaperOrientation = orientation;
    // Printer and template have to agree before the metrics are made, and the preview is drawn
    // from those metrics.
    SetCurrentPrinterOrientation(orientation);
    recomputeMetrics();
    RefreshPagePreview();
}

void frmDBReportProperties::reportTypeClicked()
{
    // Both frames take the same place on the custom page, so one of them is shown. The Default
    // Template has its margins frame on the other page and keeps it whatever the type.
    const bool label = rdLabel->isChecked();
    fraLabelProp->setVisible(label);
    fraMargins->setVisible(!label || isDefaultTemplate());
}

void frmDBReportProperties::showPaperMessage()
{
    // Reached when paperList is still empty after the load tried to select a printer; the callers
    // then skip the rest of their values.
    ShowMessageBox(QStringLiteral("Could not load available paper types from printer!"), 1, 0,
                   QStringLiteral("Paper Information Unavailable"));
}
