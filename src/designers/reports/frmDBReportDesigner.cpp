/*
 * Runs the modal window in which a report template is designed: it builds the controls, loads the
 * current template into them, lays them out and guards the closing. OpenForTemplate loads the
 * template before the window exists, since FormLoad reads it, and buildControls must run before
 * FormLoad. The canvas is described by curSection, m_zoomCode and m_canvasTwips, on which the
 * conversion between centimetres and twips rests, so item positions are saved to memory before a
 * resize or zoom rebuilds it. Closing ends in done and Unload.
 */
#include "designers/reports/frmDBReportDesigner.h"

#include "common/DeveloperMode.h"
#include "common/LocaleValues.h"
#include "common/MessageBox.h"
#include "common/PromptInterface.h"
#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "data/model/dbDatabase.h"
#include "designers/reports/ReportCanvasRules.h"
#include "designers/surface/ucItemPanel.h"
#include "reports/PageMetrics.h"
#include "reports/dbPrintSection.h"
#include "reports/dbReportTemplate.h"
#include "ui/ShownText.h"
#include "ui/SurfaceColours.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"
#include "ui/ImageStore.h"
#include "ui/ListSelection.h"
#include "ui/ManagementDialogParts.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/printing/PrinterServices.h"
#include "ui/ucQuickTip.h"
#include "ui/ucScroller.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSessionManager>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace {

enum : int {
    procReportDesignerLoad = 25101,
    procArrangeControls,
    procRefitCanvas,
    procApplyCanvasZoom,
    procSaveAndExit,
    procReportDesignerUnload,
    procOpenReportDesigner,
};

// These sizes are twips and pass through TwipsToPixels before reaching a widget. The tree's 2750
// plus its left offset of 120 ends at 2870, inside the 3000 of the panel.
constexpr int kPanelWidth = 3000;
constexpr int kTreeWidth = 2750;
// Three full-width rows: the two buttons side by side did not show "Save & Exit" whole.
constexpr int kMainButtonsHeight = 1400;
constexpr int kToolbarHeight = 600;

QString designerTipText()
{
    return QStringLiteral("Design your own customized reports.") + QStringLiteral("\r\n")
           + QStringLiteral("Each page is divided into several sections vertically. You may place various data items "
                            "as well as graphical objects ")
           + QStringLiteral("in each section to decorate your report. ");
}

// An unknown key or an empty picture gives an empty icon, so a button with a missing picture still
// appears, just without one.
QIcon storeIcon(const QString &key)
{
    const QPixmap picture = imgIconStore16px().contains(key) ? imgIconStore16px().image(key) : QPixmap();
    return picture.isNull() ? QIcon() : QIcon(picture);
}

} // namespace

frmDBReportDesigner::frmDBReportDesigner(QWidget *owner) : QDialog(owner)
{
    TraceProcedure(procReportDesignerLoad);
    setObjectName(QStringLiteral("frmDBReportDesigner"));
    // CustomizeWindowHint makes the title bar show just the parts listed here; without it Qt
    // applies its own set for a dialog.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    setFont(font);
    resize(TwipsToPixels(16380 - 90), TwipsToPixels(8685 - 450));
    setMinimumSize(TwipsToPixels(ReportCanvasRules::minimumWindowWidth - 90),
                   TwipsToPixels(ReportCanvasRules::minimumWindowHeight - 450));
    if (owner)
        setWindowIcon(owner->window()->windowIcon());
    // Reads the current template when called, not now. SaveSections runs it and takes 1 as
    // success.
    m_sectionWriter = [] { return currentReportTemplate().WriteReportSectionsToDB(); };
    buildControls();
    FormLoad();
    // At the end of the session the window closes without its question.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { m_closing = true; });
}

// Covers a designer destroyed without passing through done; after a normal close m_unloaded makes
// this call do nothing.
frmDBReportDesigner::~frmDBReportDesigner()
{
    Unload();
}

void frmDBReportDesigner::OpenForTemplate(int templateID, QWidget *owner)
{
    TraceProcedure(procOpenReportDesigner);
    if (currentReportTemplate().LoadReportTemplateFromDB(templateID) != 1) {
        ShowMessageBox(QStringLiteral("Could not load report template"), 2, 0, QStringLiteral("Error"));
        return;
    }
    // The window lives on the stack and exec returns when it closes, so the designer is unloaded
    // and destroyed before this method returns.
    frmDBReportDesigner designer(owner);
    designer.exec();
}

void frmDBReportDesigner::buildControls()
{
    auto makeButton = [](QWidget *parent, const QString &caption, const QString &name, const QString &tip,
                         const QString &icon) {
        auto *b = new QPushButton(caption, parent);
        b->setObjectName(name);
        // Otherwise Enter in a position box, which applies the typed values, could also press one
        // of the dialog's buttons.
        b->setAutoDefault(false);
        if (!tip.isEmpty())
            b->setToolTip(ShownText::toolTip(tip));
        if (!icon.isEmpty())
            b->setIcon(storeIcon(icon));
        return b;
    };
    auto makeTree = [this](QWidget *parent, const QString &name) {
        auto *tree = new QTreeWidget(parent);
        tree->setObjectName(name);
        tree->setHeaderHidden(true);
        tree->setColumnCount(1);
        tree->setSelectionMode(QAbstractItemView::SingleSelection);
        tree->setIndentation(TwipsToPixels(240));
        // Mouse events of an item view arrive at its viewport, so the filter sits there and not on
        // the tree.
        tree->viewport()->installEventFilter(this);
        return tree;
    };

    fraCpanel = new QFrame(this);
    fraCpanel->setObjectName(QStringLiteral("fraCpanel"));
    tvSections = makeTree(fraCpanel, QStringLiteral("tvSections"));
    tvSections->setGeometry(TwipsToPixels(QRect(120, 60, kTreeWidth, 2400)));
    connect(tvSections, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { sectionNodeClicked(node); });

    fraSection = new QFrame(fraCpanel);
    fraSection->setObjectName(QStringLiteral("fraSection"));
    fraSection->setGeometry(TwipsToPixels(QRect(120, 60 + 2400, kTreeWidth, 960)));
    cmdSectionCreate = makeButton(fraSection, QString(), QStringLiteral("cmdSectionCreate"),
                                  QStringLiteral("Create new page section"), QStringLiteral("subdocument"));
    cmdSectionUpDown[0] = makeButton(fraSection, QString(), QStringLiteral("cmdSectionUpDown0"),
                                     QStringLiteral("Move selected section up"), QStringLiteral("uparrow2"));
    cmdSectionUpDown[1] = makeButton(fraSection, QString(), QStringLiteral("cmdSectionUpDown1"),
                                     QStringLiteral("Move selected section down"), QStringLiteral("downarrow2"));
    cmdSectionDelete = makeButton(fraSection, QString(), QStringLiteral("cmdSectionDelete"),
                                  QStringLiteral("Delete selected section"), QStringLiteral("delete"));
    cmdSectionProperties = makeButton(fraSection, QStringLiteral("Section Properties"),
                                      QStringLiteral("cmdSectionProperties"),
                                      QStringLiteral("Edit properties of selected section"), QStringLiteral("settings"));
    const int iconButton = 450;
    int left = 0;
    // Each button starts 495 twips after the one before: 0, 495, 990 and 1485.
    for (QPushButton *b : {cmdSectionCreate, cmdSectionUpDown[0], cmdSectionUpDown[1], cmdSectionDelete}) {
        b->setGeometry(TwipsToPixels(QRect(left, 90, iconButton, 390)));
        left += iconButton + 45;
    }
    cmdSectionProperties->setGeometry(TwipsToPixels(QRect(0, 540, kTreeWidth, 390)));
    connect(cmdSectionCreate, &QPushButton::clicked, this, &frmDBReportDesigner::SectionCreate);
    connect(cmdSectionUpDown[0], &QPushButton::clicked, this, [this] { SectionMove(0); });
    connect(cmdSectionUpDown[1], &QPushButton::clicked, this, [this] { SectionMove(1); });
    connect(cmdSectionDelete, &QPushButton::clicked, this, &frmDBReportDesigner::SectionDelete);
    connect(cmdSectionProperties, &QPushButton::clicked, this, &frmDBReportDesigner::SectionProperties);

    tvFields = makeTree(fraCpanel, QStringLiteral("tvFields"));
    tvFields->setMouseTracking(true);
    // The top works out at 3480, just below the section buttons; the height is provisional, as
    // ArrangeControls reads this top back and sets the height from the window.
    tvFields->setGeometry(TwipsToPixels(QRect(120, 60 + 2400 + 960 + 60, kTreeWidth, 2000)));

    fraMainButtons = new QFrame(fraCpanel);
    fraMainButtons->setObjectName(QStringLiteral("fraMainButtons"));
    cmdPreview = makeButton(fraMainButtons, QStringLiteral("Report &Preview"), QStringLiteral("cmdPreview"),
                            QStringLiteral("Print Preview..."), QStringLiteral("print"));
    cmdSaveAndExit = makeButton(fraMainButtons, QStringLiteral("&Save && Exit"), QStringLiteral("cmdSaveAndExit"),
                                QString(), QStringLiteral("save1"));
    cmdCancel = makeButton(fraMainButtons, QStringLiteral("&Cancel"), QStringLiteral("cmdCancel"), QString(),
                           QStringLiteral("exit"));
    connect(cmdPreview, &QPushButton::clicked, this, &frmDBReportDesigner::Preview);
    connect(cmdSaveAndExit, &QPushButton::clicked, this, [this] { SaveAndExit(); });
    connect(cmdCancel, &QPushButton::clicked, this, &frmDBReportDesigner::reject);

    fraToolbar = new QFrame(this);
    fraToolbar->setObjectName(QStringLiteral("fraToolbar"));
    auto makeBox = [this](const QString &name, int index) {
        auto *box = new QLineEdit(fraToolbar);
        box->setObjectName(name);
        box->setToolTip(ShownText::toolTip(positionBoxTip(index)));
        box->setFrame(true);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The filter applies the box when focus leaves it, the connection below when Enter is
        // pressed, so both ways of finishing an entry lead to ApplyPositionBoxes.
        box->installEventFilter(this);
        connect(box, &QLineEdit::returnPressed, this, &frmDBReportDesigner::ApplyPositionBoxes);
        return box;
    };
    txtXpos = makeBox(QStringLiteral("txtXpos"), 0);
    txtYpos = makeBox(QStringLiteral("txtYpos"), 1);
    txtWidth = makeBox(QStringLiteral("txtWidth"), 2);
    txtHeight = makeBox(QStringLiteral("txtHeight"), 3);
    cmbScale = new QComboBox(fraToolbar);
    cmbScale->setObjectName(QStringLiteral("cmbScale"));
    cmbScale->setToolTip(QStringLiteral("Zoom"));
    connect(cmbScale, &QComboBox::currentIndexChanged, this, [this] { zoomChosen(); });
    cmdItemProperties = makeButton(fraToolbar, QString(), QStringLiteral("cmdItemProperties"),
                                   QStringLiteral("Edit properties of selected item..."), QStringLiteral("edit-document"));
    cmdItemCopyStyle = makeButton(fraToolbar, QString(), QStringLiteral("cmdItemCopyStyle"),
                                  QStringLiteral("Copy/Transfer style"), QStringLiteral("pipette"));
    cmdItemPasteStyle = makeButton(fraToolbar, QString(), QStringLiteral("cmdItemPasteStyle"),
                                   QStringLiteral("Apply style"), QStringLiteral("paintcan"));
    cmdItemPasteStyle->setCheckable(true);
    cmdSnapToObjects = makeButton(fraToolbar, QString(), QStringLiteral("cmdSnapToObjects"),
                                  QStringLiteral("Snap to objects"), QStringLiteral("target"));
    cmdSnapToObjects->setCheckable(true);
    cmdItemDelete = makeButton(fraToolbar, QString(), QStringLiteral("cmdItemDelete"),
                               QStringLiteral("Delete selected item!"), QStringLiteral("delete"));
    connect(cmdItemProperties, &QPushButton::clicked, this, &frmDBReportDesigner::ItemProperties);
    connect(cmdItemCopyStyle, &QPushButton::clicked, this, &frmDBReportDesigner::ItemCopyStyle);
    // The pressed state is the paste mode's; the command sets it.
    connect(cmdItemPasteStyle, &QPushButton::clicked, this, [this] {
        cmdItemPasteStyle->setChecked(m_pasteMode);
        ItemPasteStyle();
    });
    connect(cmdSnapToObjects, &QPushButton::clicked, this, [this] {
        // Qt has already flipped a checkable button when clicked arrives. Flipping it back gives
        // SnapToObjects the state from before the click: an off button turns on, goes back to off
        // here, and then the command runs.
        cmdSnapToObjects->setChecked(!cmdSnapToObjects->isChecked());
        SnapToObjects();
    });
    connect(cmdItemDelete, &QPushButton::clicked, this, &frmDBReportDesigner::ItemDelete);

    uctScroller = new ucScroller(this);
    uctScroller->setObjectName(QStringLiteral("uctScroller"));
    uctItemPanel = new ucItemPanel(uctScroller);
    uctItemPanel->setObjectName(QStringLiteral("uctItemPanel"));
    uctItemPanel->setProperty("Tag", QStringLiteral("0"));
    connect(uctItemPanel, &ucItemPanel::ItemNotify, this, &frmDBReportDesigner::canvasItemNotify);
    connect(uctItemPanel, &ucItemPanel::ItemClick, this, &frmDBReportDesigner::canvasItemClick);
    connect(uctItemPanel, &ucItemPanel::ItemDrop, this, &frmDBReportDesigner::canvasItemDrop);
    connect(uctItemPanel, &ucItemPanel::PanelClick, this, &frmDBReportDesigner::canvasPanelClick);

    fraSectionHeader = new QFrame(this);
    fraSectionHeader->setObjectName(QStringLiteral("fraSectionHeader"));
    lblSectionHeader = ShownText::newLabel(fraSectionHeader);
    lblSectionHeader->setObjectName(QStringLiteral("lblSectionHeader"));
    QFont headerFont(QStringLiteral("Arial"));
    headerFont.setPointSize(12);
    headerFont.setBold(true);
    lblSectionHeader->setFont(headerFont);
    // The header lies on the scroller's grey: its blue reads there.
    lblSectionHeader->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg(SurfaceColours::readableAccent(QColor(15, 64, 221), uctScroller->palette().color(QPalette::Window)).name()));

    stsBar = new QStatusBar(this);
    stsBar->setObjectName(QStringLiteral("stsBar"));
    stsBar->setSizeGripEnabled(true);

    cmdHelp = new QPushButton(this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdHelp->setToolTip(QStringLiteral("Help"));
    cmdHelp->setAutoDefault(false);
    uctQuickTips0 = new ucQuickTip(this);
    uctQuickTips0->setObjectName(QStringLiteral("uctQuickTips0"));

    timerEventDelayer = new QTimer(this);
    timerEventDelayer->setObjectName(QStringLiteral("timerEventDelayer"));
    // The timer repeats by itself, so the handler stops it first and acts once per start.
    timerEventDelayer->setSingleShot(false);
    connect(timerEventDelayer, &QTimer::timeout, this, [this] {
        timerEventDelayer->stop();
        if (timerEventDelayer->property("Tag").toString() == QLatin1String("1"))
            RefitCanvasAfterResize();
    });

    mnuPopUpItemActions = new QMenu(QStringLiteral("Popup Actions"), this);
    mnuPopUpItemActions->setObjectName(QStringLiteral("mnuPopUpItemActions"));
    // Adds a menu command tied to a toolbar button. The button's state is tested when the entry is
    // triggered, so the entry need not be kept in step with it; a null button means the command
    // runs without a test.
    auto entry = [this](const QString &caption, const QString &name, void (frmDBReportDesigner::*command)(),
                        QPushButton *onlyWhileEnabled) {
        QAction *action = mnuPopUpItemActions->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [this, command, onlyWhileEnabled] {
            if (!onlyWhileEnabled || onlyWhileEnabled->isEnabled())
                (this->*command)();
        });
    };
    entry(QStringLiteral("Properties..."), QStringLiteral("mnuItemProperties"), &frmDBReportDesigner::ItemProperties,
          cmdItemProperties);
    entry(QStringLiteral("Copy Style"), QStringLiteral("mnuItemStyleCopy"), &frmDBReportDesigner::ItemCopyStyle,
          cmdItemCopyStyle);
    entry(QStringLiteral("Paste Style"), QStringLiteral("mnuItemStylePaste"), &frmDBReportDesigner::ItemPasteStyle,
          cmdItemPasteStyle);
    mnuPopUpItemActions->addSeparator();
    entry(QStringLiteral("Send to Back"), QStringLiteral("mnuItemSendToBack"), &frmDBReportDesigner::ItemSendToBack,
          nullptr);
    entry(QStringLiteral("Bring to Front"), QStringLiteral("mnuItemSendToTop"), &frmDBReportDesigner::ItemBringToFront,
          nullptr);
    mnuPopUpItemActions->addSeparator();
    entry(QStringLiteral("Delete"), QStringLiteral("mnuItemRemove"), &frmDBReportDesigner::ItemDelete, cmdItemDelete);
}

// Fills the window from the current template. The order counts: style defaults and hooks come
// before items can be made, printer settings before the page is measured, and the zoom code before
// the trees and the canvas are loaded.
void frmDBReportDesigner::FormLoad()
{
    m_bIsLoading = true;
    dbReportTemplate &current = currentReportTemplate();
    timerEventDelayer->setInterval(300);
    setWindowTitle(ShownText::title(QStringLiteral("Custom Report Designer: ") + current.sTemplateName));

    m_lastTempSectionID = -10;
    cmdSectionProperties->setEnabled(!current.bModeLabelPrint);

    // Styles of new items: the user's data font, else the program's large sample font.
    const dbUser &user = currentUser();
    // Both the switch and a font name are needed; a user with the switch on but no name gets the
    // program's font.
    if (user.prefUseCustomFont && !user.prefDataFontName.isEmpty())
        m_factory.LoadStyleDefaults(user.prefDataFontName, user.prefDataFontSize, localeValues().interfaceCharset);
    else {
        // The text holder stores whole points, so a size of 11.6 becomes 12.
        const QFont large = FontForSizeCode(4);
        m_factory.LoadStyleDefaults(large.family(), qRound(large.pointSizeF()), localeValues().interfaceCharset);
    }
    // Without an editor the factory refuses a label that has no text, and without a chooser it
    // refuses every picture.
    m_factory.setLabelEditor([this](dbDesObject &label) { return editNewLabel(label); });
    m_factory.setPictureChooser([this] { return chooseGalleryPicture(); });

    uctItemPanel->setHost(this);
    uctItemPanel->InitUserControl(0xFFFFFF);
    uctItemPanel->setGeometry(0, 0, TwipsToPixels(10000), TwipsToPixels(5000));
    // Has to agree with the panel size set just above, because GetScaleFactor works from this
    // width and not from the widget.
    m_canvasTwips = QSizeF(10000, 5000);
    uctItemPanel->currentTask = 41;
    uctItemPanel->bEnableSnapToObjects = true;
    uctItemPanel->lGridUnit = 1;
    // setChecked does not emit clicked, so SnapToObjects is not run; the button merely shows the
    // panel setting made above.
    cmdSnapToObjects->setChecked(true);

    // The template's printer, paper and orientation, and the page they give in centimetres.
    const QString device = GetPrinterByName(current.sDeviceName);
    // When no device name comes back, the current printer stays selected.
    if (!device.isEmpty())
        SelectCurrentPrinter(device);
    // A custom paper code is set just on a PDF printer; another printer keeps the paper it has.
    if (current.lPaperCode != customPaperCode)
        SetCurrentPrinterPaper(current.lPaperCode);
    else if (CurrentPrinterIsPdf())
        SetCurrentPrinterPaper(customPaperCode);
    SetCurrentPrinterOrientation(current.lPaperOrientation == 2 ? 2 : 1);
    // Must follow the choice of printer, paper and orientation, since the page is measured from
    // them.
    GetPrinterMetrics(pageMetrics(), 7);

    uctQuickTips0->setTipData(QStringLiteral("Custom Report Designer"), designerTipText(), 300, 4, 0, false,
                              QStringLiteral("reportdesigner"), cmdHelp);
    AddQuickTipButton(this, cmdHelp, true);
    ConnectQuickTip(this, cmdHelp, uctQuickTips0);
    ApplyControlToolTips(this);

    uctScroller->InitScroller(150, 600, 150, 150, 9, 9);

    {
        // Adding the first entry to a combo box selects it and would emit currentIndexChanged. The
        // blocker suppresses that until the end of this block, which is why the zoom code is read
        // directly afterwards.
        const QSignalBlocker blocker(cmbScale);
        cmbScale->addItem(QStringLiteral("Auto"), -2);
        cmbScale->addItem(QStringLiteral("100%"), 100);
        cmbScale->addItem(QStringLiteral("200%"), 200);
        SelectListItemsByKey(cmbScale, -2);
    }
    m_zoomCode = cmbScale->currentData().toInt();

    ReloadSectionTree();
    ReloadPaletteTree();
    FitFormToScreen(this);
    // The window is still hidden, so ArrangeControls refits the canvas at once instead of through
    // the timer.
    ArrangeControls();
    RefreshControlStates();
    showPasteMode();
    cmdItemPasteStyle->setToolTip(QStringLiteral("Apply style"));
}

QLineEdit *frmDBReportDesigner::positionBox(int index) const
{
    const QLineEdit *boxes[] = {txtXpos, txtYpos, txtWidth, txtHeight};
    // An index out of range is pulled to the nearest box: -1 gives txtXpos, 9 gives txtHeight. The
    // order matches the indexes given to makeBox.
    return const_cast<QLineEdit *>(boxes[std::clamp(index, 0, 3)]);
}

QPushButton *frmDBReportDesigner::button(const QString &name) const
{
    // Looks through nested frames too and gives nullptr for an unknown name.
    return findChild<QPushButton *>(name);
}

bool frmDBReportDesigner::pasteMode() const
{
    return m_pasteMode;
}

void frmDBReportDesigner::cmdHelp_Click()
{
    uctQuickTips0->ShowTipWindow();
}

// ---- Scale ----------------------------------------------------------------------------------------

double frmDBReportDesigner::GetScaleFactor() const
{
    // Worked out anew at each call. Both conversions below share it, so a twips value holds only
    // as long as the section and the canvas width stay the same.
    return ReportCanvasRules::ScaleFactor(curSection != nullptr, m_canvasTwips.width(),
                                          curSection ? curSection->GetDesignWidth() : 0);
}

int frmDBReportDesigner::CMtoTWIPS(float centimetres)
{
    return ReportCanvasRules::CMtoTWIPS(centimetres, GetScaleFactor());
}

float frmDBReportDesigner::TWIPStoCM(int twips)
{
    return ReportCanvasRules::TWIPStoCM(twips, GetScaleFactor());
}

// ---- Layout ---------------------------------------------------------------------------------------

void frmDBReportDesigner::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    ArrangeControls();
}

void frmDBReportDesigner::ArrangeControls()
{
    TraceProcedure(procArrangeControls);
    // A minimized window has no useful size to lay out, and without the panel buildControls has
    // not yet made the controls.
    if (isMinimized() || !fraCpanel)
        return;
    const int w = width() * screenTwipsPerPixel;
    const int h = height() * screenTwipsPerPixel;
    const int status = stsBar->sizeHint().height() * screenTwipsPerPixel;
    stsBar->setGeometry(0, height() - stsBar->sizeHint().height(), width(), stsBar->sizeHint().height());

    // A window height of 8000 twips with a status bar of 300 gives a panel of 7600; small windows
    // stop at 3000.
    const int panelHeight = std::max(h - status - 550 + 450, 3000);
    fraCpanel->setGeometry(TwipsToPixels(QRect(90, 120, kPanelWidth, panelHeight)));
    // The buttons stay at the panel's lower end: a panel of 7600 puts them at 6140. Their last row
    // ends at 1365, inside the 1400 of the frame.
    fraMainButtons->setGeometry(
        TwipsToPixels(QRect(90, panelHeight - kMainButtonsHeight - 60, kPanelWidth - 120, kMainButtonsHeight)));
    const int buttonsWidth = kPanelWidth - 120;
    cmdPreview->setGeometry(TwipsToPixels(QRect(0, 60, buttonsWidth, 405)));
    cmdSaveAndExit->setGeometry(TwipsToPixels(QRect(0, 510, buttonsWidth, 405)));
    cmdCancel->setGeometry(TwipsToPixels(QRect(0, 960, buttonsWidth, 405)));
    const int fieldsTop = tvFields->y() * screenTwipsPerPixel;
    // The tree fills what is left: with a panel of 7600 and a top of 3480 it is 2570 high and ends
    // at 6050, 90 above the buttons. Its height does not fall below 600.
    tvFields->setGeometry(TwipsToPixels(
        QRect(120, fieldsTop, kTreeWidth, std::max(panelHeight - kMainButtonsHeight - (fieldsTop + 150), 600))));

    const QRect toolbar(kPanelWidth + 90 + 120, 120, std::max(w + 90 - 1200 - kPanelWidth, 3000), kToolbarHeight);
    fraToolbar->setGeometry(TwipsToPixels(toolbar));
    int left = 60;
    for (QLineEdit *box : {txtXpos, txtYpos, txtWidth, txtHeight}) {
        box->setGeometry(TwipsToPixels(QRect(left, 165, 750, 315)));
        left += 750 + 45;
    }
    cmbScale->setGeometry(TwipsToPixels(QRect(left - 45 + 150, 150, 1000, 345)));
    // Takes back the gap added after the last box, then skips the combo box and a gap on each
    // side: 3240 becomes 4495.
    left = left - 45 + 150 + 1000 + 150;
    for (QPushButton *b : {cmdItemProperties, cmdItemCopyStyle, cmdItemPasteStyle, cmdSnapToObjects, cmdItemDelete}) {
        b->setGeometry(TwipsToPixels(QRect(left, 120, 450, 390)));
        left += 450 + 45;
    }

    fraSectionHeader->setGeometry(TwipsToPixels(QRect(toolbar.left() + 30, toolbar.top() + toolbar.height() + 200,
                                                       toolbar.width(), 420)));
    lblSectionHeader->setGeometry(0, 0, fraSectionHeader->width(), fraSectionHeader->height());

    // Has to come before the refit, which changes the scale and reloads the canvas; the positions
    // must be taken over while the old scale still applies.
    SaveItemsOnCurrentSectionToMemory();
    const QRect viewport(toolbar.left(), toolbar.height() + toolbar.top() + 90,
                         std::max(w + 90 - 550 - kPanelWidth, 3000),
                         std::max(panelHeight - toolbar.height() - 100, 2000));
    uctScroller->setGeometry(TwipsToPixels(viewport));
    // The header's top of 920 lies inside the scroller, which starts at 810, so it has to be
    // raised above it.
    fraSectionHeader->raise();
    // QRect::right gives left plus width minus 1, so adding 1 reaches the real edge and the button
    // ends flush with the scroller.
    cmdHelp->setGeometry(TwipsToPixels(QRect(viewport.right() + 1 - 600, 180 - 150, 600, 555)));
    cmdHelp->raise();
    uctQuickTips0->SetTipPosition(cmdHelp->x() * screenTwipsPerPixel,
                                  cmdHelp->y() * screenTwipsPerPixel + 0.8 * cmdHelp->height() * screenTwipsPerPixel, 6);

    // Each resize of a visible window restarts the 300 ms wait, so dragging the border refits the
    // canvas after a pause and not at every step.
    if (isVisible()) {
        timerEventDelayer->stop();
        timerEventDelayer->setProperty("Tag", QStringLiteral("1"));
        timerEventDelayer->start();
    } else {
        RefitCanvasAfterResize();
    }
}

void frmDBReportDesigner::RefitCanvasAfterResize()
{
    TraceProcedure(procRefitCanvas);
    timerEventDelayer->stop();
    const double viewWidth = uctScroller->ClientWidth();
    const double viewHeight = uctScroller->ClientHeight();
    const ReportCanvasRules::Refit refit = ReportCanvasRules::RefitCanvas(
        m_zoomCode, viewWidth, viewHeight, m_canvasTwips.width(), m_canvasTwips.height());
    if (!refit.fit)
        return;
    m_canvasTwips.setWidth(refit.canvasWidth);
    if (curSection) {
        const double designWidth = curSection->GetDesignWidth();
        // Keeps the section's proportions: canvas width 9000, design width 18 and section height 5
        // give 2500. A design width of 0 keeps the old height and avoids a division by zero.
        if (designWidth > 0)
            m_canvasTwips.setHeight(refit.canvasWidth / designWidth * curSection->secHeight);
        ReloadSectionCanvas();
    }
}

void frmDBReportDesigner::zoomChosen()
{
    if (m_bIsLoading)
        return;
    // The items are saved before the reload builds the canvas again at the new zoom.
    SaveItemsOnCurrentSectionToMemory();
    m_zoomCode = cmbScale->currentData().toInt();
    ReloadSectionCanvas();
}

// Sizes the canvas for a zoom code. CanvasSize can report a different code through applied, and
// that one is kept for later refits; the combo box is not changed here.
void frmDBReportDesigner::ApplyCanvasZoom(int zoomCode)
{
    TraceProcedure(procApplyCanvasZoom);
    if (!curSection)
        return;
    int applied = zoomCode;
    const QSizeF size = ReportCanvasRules::CanvasSize(zoomCode, curSection->GetDesignWidth(), curSection->secHeight,
                                                      uctScroller->ClientWidth(), uctScroller->ClientHeight(), &applied);
    m_zoomCode = applied;
    m_canvasTwips = size;
    // At least one pixel each way keeps the panel from collapsing to an empty size.
    uctItemPanel->resize(std::max(TwipsToPixels(size.width()), 1), std::max(TwipsToPixels(size.height()), 1));
    // A hidden canvas gets its resize event only when shown: the guides are drawn at the new size.
    uctItemPanel->getPicPanel().resize(uctItemPanel->size());
    RefreshCanvasFrame();
}

// ---- Keys -----------------------------------------------------------------------------------------

void frmDBReportDesigner::keyReleaseEvent(QKeyEvent *event)
{
    // Tested before the position boxes so that help also opens from inside one.
    if (event->key() == Qt::Key_F1) {
        cmdHelp_Click();
        return;
    }
    // A position box keeps its own keys.
    if (qobject_cast<QLineEdit *>(focusWidget()))
        return;
    if (event->key() == Qt::Key_Delete) {
        // Goes through the menu action, whose handler checks the toolbar's delete button, so the
        // key does not delete while that button is disabled.
        if (QAction *remove = mnuPopUpItemActions->findChild<QAction *>(QStringLiteral("mnuItemRemove"));
            remove && remove->isEnabled())
            remove->trigger();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

bool frmDBReportDesigner::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tvFields->viewport()) {
        // Moving over the palette gives it the focus, which also takes it from a position box and
        // so applies that box. The foreground test keeps the window from taking focus while
        // another one is in use.
        if (event->type() == QEvent::MouseMove && tvFields->topLevelItemCount() > 0 && IsFormInForeground(this))
            tvFields->setFocus();
        if (event->type() == QEvent::MouseButtonRelease) {
            paletteReleased(static_cast<QMouseEvent *>(event));
            // The release stops here, so the tree does not handle it a second time.
            return true;
        }
    }
    for (QLineEdit *box : {txtXpos, txtYpos, txtWidth, txtHeight}) {
        if (watched == box && event->type() == QEvent::FocusOut)
            ApplyPositionBoxes();
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Closing --------------------------------------------------------------------------------------

int frmDBReportDesigner::SaveSections()
{
    TraceProcedure(procSaveAndExit);
    // Changes made on the canvas must reach the section in memory before the writer stores the
    // template.
    SaveItemsOnCurrentSectionToMemory();
    // Without a writer the status is -4, a failure like any value but 1; m_modified then stays as
    // it was and the window stays open.
    const int status = m_sectionWriter ? m_sectionWriter() : -4;
    if (status != 1) {
        ShowMessageBox(QStringLiteral("The report template could not be saved.") + QStringLiteral("\r\n")
                           + QStringLiteral("Your changes are kept in this window."),
                       2, 0, QStringLiteral("Save Failed"));
        return status;
    }
    m_modified = false;
    return 1;
}

int frmDBReportDesigner::SaveAndExit()
{
    const int status = SaveSections();
    if (status != 1)
        return status;
    // Set before accept so that no later close request asks about changes already saved.
    m_closing = true;
    QDialog::accept();
    return 1;
}

// True means the window may close. Cancel keeps it open, No closes it and drops the changes, and
// Yes closes it only if the save succeeds.
bool frmDBReportDesigner::confirmClose()
{
    if (m_closing || !ReportCanvasRules::AsksOnClose(m_modified, developerMode()))
        return true;
    const int answer = ShowMessageBox(QStringLiteral("The report has been modified.") + QStringLiteral("\r\n")
                                          + QStringLiteral("Do you want to save changes ?"),
                                      1, 3, QStringLiteral("Report Changed"), ibrCancel);
    if (answer == ibrCancel)
        return false;
    if (answer == ibrYes)
        return SaveSections() == 1;
    return true;
}

// Escape, the Cancel button and, through closeEvent, the title bar all arrive here, so one
// question covers them.
void frmDBReportDesigner::reject()
{
    if (!confirmClose())
        return;
    m_closing = true;
    QDialog::reject();
}

void frmDBReportDesigner::closeEvent(QCloseEvent *event)
{
    // Every close goes through the question; done() unloads.
    event->ignore();
    if (isVisible())
        reject();
}

void frmDBReportDesigner::done(int result)
{
    // Ends the dialog first, so the canvas is emptied when the window is already hidden.
    QDialog::done(result);
    Unload();
}

void frmDBReportDesigner::Unload()
{
    if (m_unloaded)
        return;
    TraceProcedure(procReportDesignerUnload);
    // Set before the work, so a repeated call from done, the destructor or a nested one returns at
    // once.
    m_unloaded = true;
    // A refit still waiting would otherwise reload the canvas after its items were unloaded.
    timerEventDelayer->stop();
    if (uctItemPanel)
        uctItemPanel->UnloadAllFormItems();
    // Runs after a save and after a cancel alike, since both come through here.
    currentDatabase().ReloadDesignObjects();
}
