/*
 * Puts one ucDataWindow record form into a window of its own, with a toolbar, a record icon and a
 * status bar. The form is created hidden and appears on the first show or activation, once its
 * place in the parent list is known. State changes in the form refresh title and buttons; the
 * rules compute the buttons' state and layout from facts gathered here. Previous and next walk
 * clParentRecordIDs with the 1-based lParentRecordPos, after asking about unsaved changes. Closing
 * ends in Unload(), which releases the form, leaves the register of open windows and schedules
 * deletion.
 */
#include "mainwindow/frmDataWindow.h"

#include "common/AppRunning.h"
#include "common/CollectionHelpers.h"
#include "common/MessageBox.h"
#include "common/PromptInterface.h"
#include "common/TextHelpers.h"
#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "common/TracedRun.h"
#include "mainwindow/frmMain.h"
#include "data/model/dbDatabase.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/RecordListController.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/DataWindowForms.h"
#include "records/windows/ucDataWindow.h"
#include "schema/dbTable.h"
#include "system/Environment.h"
#include "ui/ImageStore.h"
#include "ui/SurfaceColours.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

#include <cmath>

namespace {

// Numbers that mark the running step for tracing. They count up from 15300, so procUnload is
// 15312, and a new entry in the middle would shift those after it.
enum : int {
    procLoad = 15300,
    procRefreshToolbarPermissions,
    procRefreshToolbarAppearance,
    procEnlarge,
    procLoadParentRecordList,
    procRequestSave,
    procRefreshFormTitle,
    procCloseSelf,
    procKill,
    procArrange,
    procActivate,
    procMoveToRecord,
    procUnload,
    procKeyPreview
};

// Buttons that are not on the bar are moved to this height, far above the visible area, instead of
// being hidden.
constexpr int offBarTop = -2000;
// The opening size in twips, which ArrangeDataWindow() also uses as the smallest size of a normal
// window.
constexpr int loadWidth = 8250;
constexpr int loadHeight = 4950;
constexpr int statusHeight = 345;
// The form starts 15 twips below buttons that are 400 high at a scale factor of 1.
constexpr int formTop = 415;
constexpr int buttonHeight = 400;

int pixelsToTwips(int pixels)
{
    return pixels * screenTwipsPerPixel;
}

// Converts to pixels and keeps width and height at 1 or more, so a negative or tiny size still
// gives a valid rectangle.
QRect twipsRect(double left, double top, double width, double height)
{
    return QRect(TwipsToPixels(left), TwipsToPixels(top), std::max(1, TwipsToPixels(width)),
                 std::max(1, TwipsToPixels(height)));
}

// Falls back to 1.0 for a factor of zero or less, since the caption widths are divided by it.
double scaleFactor()
{
    const double s = environmentValues().screenScaleFactor;
    return s > 0 ? s : 1.0;
}

// The window is owned by the main window and stays over it, as an owned window does: the
// window system keeps only a dialog-kind window over its owner, so it is one with the
// minimise, maximise and close boxes of a main window.
constexpr Qt::WindowFlags ownedWindowFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                             | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

} // namespace

// Builds the controls but does not show the record. When bAppRunning() is false it stops before
// creating any control or registering the window, which is why later methods test m_form and the
// buttons.
frmDataWindow::frmDataWindow(QWidget *owner) : QWidget(owner, ownedWindowFlags)
{
    TraceProcedure(procLoad);
    setObjectName(QStringLiteral("frmDataWindow"));
    setWindowTitle(QStringLiteral("Data Window"));
    if (owner)
        setWindowIcon(owner->windowIcon());
    if (!bAppRunning())
        return;
    // Makes ArrangeDataWindow() return at once until the controls exist and the opening size is
    // set.
    bIsLoading = true;

    m_band = ShownText::newLabel(this);
    m_band->setObjectName(QStringLiteral("lblToolbarBG"));
    m_band->setAutoFillBackground(true);
    // The bar's beige, or a dark desktop's own button colours; the buttons' captions read on it.
    const SurfaceColours bar = SurfaceColours::plainFill(QColor(168, 154, 127), QPalette::Button);
    bar.paint(m_band);

    m_fill = ShownText::newLabel(this);
    m_fill->setObjectName(QStringLiteral("picFillSpace"));
    m_fill->setAutoFillBackground(true);

    m_bar = DataWindowToolbarRules::initialState();
    for (int i = 0; i < dwButtonCount; ++i) {
        auto *button = new QToolButton(this);
        button->setObjectName(DataWindowToolbarRules::buttonName(i));
        const DataWindowToolbarRules::Button &look = m_bar.buttons[size_t(i)];
        button->setText(look.caption);
        // The full caption is kept in this property because the visible text is emptied when the
        // bar shows icons only; RefreshToolbarAppearance() measures and restores from it.
        button->setProperty("tag", look.caption);
        button->setToolTip(ShownText::toolTip(look.tooltip));
        button->setIcon(imgIconStore16px().image(look.icon));
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        // A click on the bar leaves the keyboard focus in the field being edited.
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // The bar's widths are fixed twips: a compact caption font and padding keep the
        // captions whole in the large size.
        button->setStyleSheet(QStringLiteral("QToolButton { padding: 0px; font-size: 8pt; }"));
        bar.paint(button, {QPalette::Button, QPalette::Window});
        button->setGeometry(twipsRect(0, 0, DataWindowToolbarRules::buttonWidth(i, m_size), 500));
        m_buttons[size_t(i)] = button;
    }
    // The handlers stand in the order of the button numbers. A missing one would shift the rest
    // and leave a null pointer at the end, so a new button needs its entry at the matching place.
    const std::array<void (frmDataWindow::*)(), dwButtonCount> clicks = {
        &frmDataWindow::cmdReload_Click,     &frmDataWindow::cmdSaveOnly_Click,  &frmDataWindow::cmdSaveAndClose_Click,
        &frmDataWindow::cmdSaveAndNew_Click, &frmDataWindow::cmdActControl_Click, &frmDataWindow::cmdLockControl_Click,
        &frmDataWindow::cmdPrevious_Click,   &frmDataWindow::cmdNext_Click,      &frmDataWindow::cmdCopy_Click,
        &frmDataWindow::cmdPrint_Click,      &frmDataWindow::cmdConfig_Click,    &frmDataWindow::cmdDelete_Click,
        &frmDataWindow::cmdClose_Click};
    // A click on the bar acts on this window's record even before the desktop made it active.
    for (int i = 0; i < dwButtonCount; ++i) {
        // A copy per round, so each connection keeps its own handler.
        const auto click = clicks[size_t(i)];
        connect(m_buttons[size_t(i)], &QToolButton::clicked, this, [this, click] {
            const CommandWindowScope scope(this);
            (this->*click)();
        });
    }

    m_icon = ShownText::newLabel(this);
    m_icon->setObjectName(QStringLiteral("picDWicon"));
    m_icon->setGeometry(twipsRect(0, 0, 720, 720));

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("stsBar"));
    m_status->setSizeGripEnabled(false);
    m_statusPanel = ShownText::newLabel(m_status);
    m_status->addWidget(m_statusPanel, 1);

    m_form = new ucDataWindow(this);
    m_form->setObjectName(QStringLiteral("uctDW"));
    // Makes this window the form's host; Kill() takes the link away again.
    m_form->setHost(this);
    // Stays hidden until FirstActivation() has set the position in the list and the buttons.
    m_form->hide();
    connect(m_form, &ucDataWindow::stateChange, this, [this] { stateChange(); });
    connect(m_form, &ucDataWindow::focusChange, this, [this] { focusChange(); });

    resize(TwipsToPixels(loadWidth), TwipsToPixels(loadHeight));
    // Unload() compares this code to tell this window from the other open ones.
    sDescriptor = NewUniqueCode(32);
    // The filter on the application and the entry in the register of windows both point to this
    // object, so Unload() or the destructor must remove them.
    qApp->installEventFilter(this);
    addDataWindowForm(this);
    bIsLoading = false;
}

// Covers deletion without a close, such as by the owner. After Unload() the flag is set and the
// cleanup is not repeated.
frmDataWindow::~frmDataWindow()
{
    qApp->removeEventFilter(this);
    if (!m_unloaded) {
        m_unloaded = true;
        Kill();
        removeDataWindowForm(this);
    }
}

void frmDataWindow::installFactory()
{
    // The main window is looked up each time a window is made, not when the factory is installed.
    // No caller here deletes the new window: it does that itself after closing.
    setDataWindowFormFactory([]() -> dataWindowFormInterface * { return new frmDataWindow(loadedMainWindow()); });
}

dataWindowInterface *frmDataWindow::dwObject()
{
    return m_form.data();
}

ucDataWindow *frmDataWindow::uctDW() const
{
    return m_form.data();
}

// The width without the window frame, in twips, the unit in which the layout is worked out.
int frmDataWindow::widthTwips() const
{
    return pixelsToTwips(width());
}

int frmDataWindow::heightTwips() const
{
    return pixelsToTwips(height());
}

// ---- toolbar ---------------------------------------------------------------------------------

DataWindowToolbarRules::Facts frmDataWindow::toolbarFacts() const
{
    // Collects what the button rules need to know, so that they can decide without reaching into
    // the window or the database.
    DataWindowToolbarRules::Facts f;
    const ucDataWindow *form = m_form.data();
    const dbTable *table = form ? form->targetTable() : nullptr;
    // Without a form or table the default facts are returned, and the rights below are not asked
    // for.
    if (!form || !table)
        return f;
    f.task = form->currentTask();
    f.modified = form->isModified();
    f.authCreateAnyUser = table->authCreateAnyUser;
    f.authUpdateAnyUser = table->authUpdateAnyUser;
    f.exportRight = table->authExportOwner || table->authExportAnyUser;
    f.optAllowActivity = table->optAllowActivity;
    f.optAllowProtection = table->optAllowProtection;
    f.actStatus = form->actStatus();
    f.hotLocked = form->hotLocked();
    f.activeMenuIndex = form->activeMenuIndex();
    // Menu 0 has no related list to look up. For others the list facts are set only if both the
    // list and its table exist; otherwise hasList keeps its default.
    if (f.activeMenuIndex != 0) {
        if (const ucDataTable *list = form->relatedList(f.activeMenuIndex)) {
            if (const dbTable *listed = list->listedTable()) {
                f.hasList = true;
                f.listCreateAnyUser = listed->authCreateAnyUser;
                f.listUpdateAnyUser = listed->authUpdateAnyUser;
                f.listExportRight = listed->authExportOwner || listed->authExportAnyUser;
                f.listIsRelationship = list->targetColumn() != nullptr;
            }
        }
    }
    const dbDatabase &db = currentDatabase();
    // The rights are asked for this record's owner, since the answer can differ between records of
    // the same table.
    const int owner = form->recordOwnerID();
    f.rightUpdate = db.checkRowAccessRight(table, 1, owner);
    f.rightCreate = db.checkRowAccessRight(table, 2, owner);
    f.rightDelete = db.checkRowAccessRight(table, 3, owner);
    f.rightActivate = db.checkRowAccessRight(table, 4, owner);
    f.rightProtect = db.checkRowAccessRight(table, 5, owner);
    f.globalExport = currentUser().CheckGlobalAccessRight(7);
    f.listCount = int(clParentRecordIDs.size());
    // Counted from 1, like the position that previous and next work with.
    f.listPos = lParentRecordPos;
    return f;
}

void frmDataWindow::RefreshToolbarPermissions()
{
    TraceProcedure(procRefreshToolbarPermissions);
    TracedRun(procRefreshToolbarPermissions, 0, [&] {
        if (!m_form || !m_buttons[dwClose])
            return;
        // Emptied first, so that a value seen below was set by this refresh and not left over from
        // an earlier menu.
        m_bar.listNewEnabled.reset();
        m_bar.listLinkEnabled.reset();
        // Works out the state in m_bar only; the widgets follow in the steps below.
        DataWindowToolbarRules::refresh(toolbarFacts(), m_bar);
        if (m_bar.listNewEnabled || m_bar.listLinkEnabled) {
            if (const ucDataTable *list = m_form->relatedList(m_form->activeMenuIndex())) {
                if (ucDataGrid *grid = list->ucGridObject()) {
                    // An empty value means the rules said nothing about that list button, which
                    // then keeps its present state.
                    if (m_bar.listNewEnabled && grid->refNewSubRecButton)
                        grid->refNewSubRecButton->setEnabled(*m_bar.listNewEnabled);
                    if (m_bar.listLinkEnabled && grid->refInsSubRecButton)
                        grid->refInsSubRecButton->setEnabled(*m_bar.listLinkEnabled);
                }
            }
        }
        // The order matters: this sets the captions and parks unused buttons, and the appearance
        // step then measures those captions and places the rest.
        applyToolbarState();
        RefreshToolbarAppearance();
    });
}

void frmDataWindow::applyToolbarState()
{
    for (int i = 0; i < dwButtonCount; ++i) {
        QToolButton *button = m_buttons[size_t(i)];
        const DataWindowToolbarRules::Button &look = m_bar.buttons[size_t(i)];
        button->setEnabled(look.enabled);
        // These two buttons get caption, tip and icon again at each refresh; the others keep what
        // the constructor gave them.
        if (i == dwActControl || i == dwLockControl) {
            button->setProperty("tag", look.caption);
            button->setToolTip(ShownText::toolTip(look.tooltip));
            button->setIcon(imgIconStore16px().image(look.icon));
        }
        if (!look.onBar)
            button->move(button->x(), TwipsToPixels(offBarTop));
    }
}

// Chooses the size of the bar from the window's width and places the buttons. It runs after a
// change of permissions and whenever the window is arranged.
void frmDataWindow::RefreshToolbarAppearance()
{
    TraceProcedure(procRefreshToolbarAppearance);
    if (!bAppRunning() || m_buttons[0] == nullptr)
        return;
    TracedRun(procRefreshToolbarAppearance, 0, [&] {
        const double s = scaleFactor();
        // What each caption needs beside its icon, in twips.
        std::array<int, dwButtonCount> captionWidths{};
        for (int i = 0; i < dwButtonCount; ++i) {
            QToolButton *button = m_buttons[size_t(i)];
            // Applies the style sheet now; before that, font() might not yet be the 8-point
            // caption font and the widths would be wrong.
            button->ensurePolished();
            const QString caption = button->property("tag").toString();
            const QFontMetrics metrics(button->font());
            // "&&" shows one "&"; a single "&" marks the access key.
            QString shown = caption;
            // The doubled sign is parked as a control character while single ones are removed,
            // then restored: "A && &B" becomes "A & B".
            shown.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
            shown.replace(QLatin1Char('\x01'), QLatin1Char('&'));
            const int pixels = metrics.horizontalAdvance(shown) + button->iconSize().width() + 20;
            // Dividing by the scale factor takes the screen scaling out: 100 pixels at a factor of
            // 1.25 count as 80 pixels' worth of twips.
            captionWidths[size_t(i)] = int(pixels * screenTwipsPerPixel / s);
        }
        const DataWindowToolbarRules::Placement place =
            DataWindowToolbarRules::layout(m_bar, widthTwips(), captionWidths);
        m_size = place.size;
        SurfaceColours::plainFill(QColor(236, 233, 216)).paint(m_fill);
        for (int i = 0; i < dwButtonCount; ++i) {
            QToolButton *button = m_buttons[size_t(i)];
            const int w = place.width[size_t(i)];
            // The close button keeps its caption in each size; the others show theirs only in the
            // large one.
            const bool showCaption = i == dwClose || m_size == DataWindowToolbarRules::large;
            button->setText(showCaption ? button->property("tag").toString() : QString());
            button->setToolButtonStyle(showCaption ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
            if (!place.left[size_t(i)])
                continue;  // off the bar: stays where it was, out of sight
            button->setGeometry(twipsRect(*place.left[size_t(i)], 0, w, buttonHeight * s));
        }
        m_fill->setGeometry(twipsRect(place.fillLeft, 0, place.fillWidth, buttonHeight));
        // lower() sends a widget to the very back, so the band, lowered last, lies under the
        // filler, and the buttons stay above both.
        m_fill->lower();
        m_band->lower();
    });
}

// ---- size and layout -----------------------------------------------------------------------------

void frmDataWindow::ArrangeDataWindow()
{
    // Lays out the whole window. It does nothing while loading, when minimised or after the form
    // is gone, so resize events may call it at any time.
    TraceProcedure(procArrange);
    if (bIsLoading || isMinimized() || !m_form)
        return;
    TracedRun(procArrange, 0, [&] {
        // A form with menu items needs 1800 twips more each way, so the smallest normal size grows
        // from 8250 by 4950 to 10050 by 6750.
        const int margin = m_form->clMenuItems.isEmpty() ? 0 : 1800;
        if (!isMaximized() && !isFullScreen()) {
            const int w = std::max(widthTwips(), loadWidth + margin);
            const int h = std::max(heightTwips(), loadHeight + margin);
            if (w != widthTwips() || h != heightTwips()) {
                // The flag keeps the resize event from starting a second layout inside this one;
                // the new size is read just below instead.
                bIsLoading = true;
                resize(TwipsToPixels(w), TwipsToPixels(h));
                bIsLoading = false;
            }
        }
        const int W = widthTwips();
        const int H = heightTwips();
        // Read before the form is moved further down, so the icon goes by the form's previous top
        // edge.
        const double formTopBefore = pixelsToTwips(m_form->y());
        m_icon->setGeometry(twipsRect(W - 720 - 400, formTopBefore + 60, 720, 720));
        m_band->setGeometry(twipsRect(0, 0, W, 600));
        m_status->setGeometry(twipsRect(0, H - statusHeight, W, statusHeight));
        RefreshToolbarAppearance();
        // Needed after each change of width, because the title is clipped to half the window's
        // width.
        RefreshFormTitle();
        // The window's size here is its client area; the frame and title bar that a window's
        // outer size takes in lie outside it, so the form fills the client area below the bar.
        m_form->setGeometry(twipsRect(0, formTop, W, H - statusHeight - formTop));
        m_icon->raise();
    });
}

void frmDataWindow::EnlargeToDataWindowOnDemand()
{
    // Fits the window to what the form needs. A minimised, maximised or full-screen window keeps
    // its size.
    TraceProcedure(procEnlarge);
    if (!m_form || isMinimized() || isMaximized() || isFullScreen())
        return;
    TracedRun(procEnlarge, 0, [&] {
        const EnvironmentValues &env = environmentValues();
        const int wanted = m_form->GetRequiredWidth() + 240;
        // Adds 400 + 345 + 550 = 1295 twips for the parts around the form, so a required height of
        // 3000 asks for 4295.
        const int wantedHeight = int(std::round(m_form->GetRequiredHeigth() + 400 + statusHeight + 550.0));
        // A work area of zero or less counts as unknown and is passed as no limit.
        const std::optional<int> areaW = env.workAreaWidth > 0 ? std::optional<int>(env.workAreaWidth) : std::nullopt;
        const std::optional<int> areaH = env.workAreaHeight > 0 ? std::optional<int>(env.workAreaHeight) : std::nullopt;
        const int w = LimitValue<int>(wanted, widthTwips(), areaW);
        const int h = LimitValue<int>(wantedHeight, heightTwips(), areaH);
        // Held only during the resize, so that the layout runs once, through the call below, which
        // would return at once if the flag were still set.
        bIsLoading = true;
        resize(TwipsToPixels(w), TwipsToPixels(h));
        bIsLoading = false;
        ArrangeDataWindow();
    });
}

void frmDataWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ArrangeDataWindow();
}

// ---- the parent list, activation, previous and next -------------------------------------------------

void frmDataWindow::LoadParentRecordList(QWidget *parentDT)
{
    // Copies the record numbers in the order of the grid's rows, so previous and next follow the
    // list as it stood at this moment.
    TraceProcedure(procLoadParentRecordList);
    auto *list = qobject_cast<ucDataTable *>(parentDT);
    // A widget of another kind leaves the present list untouched, while a list without a grid
    // leaves it empty.
    if (!list)
        return;
    TracedRun(procLoadParentRecordList, 0, [&] {
        clParentRecordIDs.clear();
        const FlexGrid *grid = list->gridControl();
        if (!grid)
            return;
        // Starts at row 1 and leaves row 0 out. The sign is dropped, so row data of -42 gives
        // record 42.
        for (int row = 1; row <= grid->Rows() - 1; ++row)
            clParentRecordIDs.append(std::abs(grid->RowData(row).toInt()));
    });
}

// Showing and activating can come in either order; whichever comes first runs FirstActivation(),
// and bIsActivated keeps the other from repeating it.
void frmDataWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!bIsActivated)
        FirstActivation();
}

void frmDataWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !bIsActivated)
        FirstActivation();
}

void frmDataWindow::FirstActivation()
{
    TraceProcedure(procActivate);
    if (!m_form)
        return;
    const bool ran = TracedRun(procActivate, 0, [&] {
        // Index 4 in the list becomes position 5. A record that is not in the list leaves the
        // position unchanged.
        const int at = int(clParentRecordIDs.indexOf(m_form->targetRowID()));
        if (at >= 0)
            lParentRecordPos = at + 1;
        // Comes after the position is set, because the facts for the buttons include it.
        RefreshToolbarPermissions();
        m_form->show();
        ArrangeDataWindow();
        m_form->SetFocusToTopMostDataControl();
    });
    // Takes the result of the run, so if it is false the next show or activation tries again.
    bIsActivated = ran;
}

// At position 1 there is nothing before the record, and a position of 0 means none was found; both
// end here.
void frmDataWindow::cmdPrevious_Click()
{
    if (lParentRecordPos < 2)
        return;
    MoveToRecord(-1);
}

void frmDataWindow::cmdNext_Click()
{
    // Stops at the last entry. With a filled list, position 0 passes and leads to the first entry.
    if (clParentRecordIDs.isEmpty() || lParentRecordPos >= clParentRecordIDs.size())
        return;
    MoveToRecord(1);
}

// Swaps the record inside the same window. The callers have checked that the step stays within the
// list.
void frmDataWindow::MoveToRecord(int step)
{
    TraceProcedure(procMoveToRecord);
    if (!m_form)
        return;
    // Asked before anything changes, so a cancelled question or a save that does not return 1
    // leaves both record and position as they were.
    if (RequestSaveIfModified() != 1)
        return;
    TracedRun(procMoveToRecord, 0, [&] {
        lParentRecordPos += step;
        // From position 3 a step of -1 gives position 2, which is index 1 in the list.
        const int recordID = clParentRecordIDs.value(lParentRecordPos - 1);
        dbTable *table = m_form->targetTable();
        if (!table || !table->rowExistsByID(recordID)) {
            // The record no longer exists, so the window closes; the question about changes has
            // already been settled above.
            CloseSelf();
            return;
        }
        // Hidden while its contents are rebuilt, and shown again once the new record is loaded.
        m_form->hide();
        m_form->InitializeDataWindow(table, 6, recordID, 0);
        m_form->ReloadDataWindow(recordID);
        // Tested again because Kill() clears the pointer if the window is closed while the record
        // loads.
        if (!m_form)
            return;
        m_form->RefreshRecStateIcon();
        m_form->show();
        m_form->SetFocusToTopMostDataControl();
        // The new record may need more room, and title and buttons depend on the record and its
        // position, so they are renewed once it is in place.
        EnlargeToDataWindowOnDemand();
        RefreshFormTitle();
        RefreshToolbarPermissions();
    });
}

// ---- title, save question, closing -------------------------------------------------------------

int frmDataWindow::RequestSaveIfModified()
{
    // Returns 1 when the caller may go on: nothing was modified, or the user chose to discard.
    // Cancel gives -2, yes gives the result of SaveRecord(), and 0 remains if no answer was dealt
    // with. Callers go on only with 1.
    TraceProcedure(procRequestSave);
    if (!m_form || !m_form->isModified())
        return 1;
    int result = 0;
    TracedRun(procRequestSave, 0, [&] {
        // Brings the window forward and lets it repaint, so the user sees which record the
        // question is about.
        if (GetActiveForm(nullptr) != this) {
            show();
            BringWindowToFront(this);
            QApplication::processEvents();
        }
        const int answer = ShowMessageBox(tr("The record has been modified.") + QLatin1Char('\n')
                                              + tr("Do you want to save changes ?"),
                                          1, 3, tr("Close record"), ibrCancel);
        // The form is tested again, as it may have been released while events were processed or
        // the message box was open.
        if (answer == ibrYes)
            result = m_form ? m_form->SaveRecord() : 0;
        else if (answer == ibrNo)
            result = 1;
        else if (answer == ibrCancel)
            result = -2;
    });
    return result;
}

void frmDataWindow::RefreshFormTitle()
{
    TraceProcedure(procRefreshFormTitle);
    if (!m_form)
        return;
    TracedRun(procRefreshFormTitle, 0, [&] {
        QString text = m_form->shortTitle();
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        // Clipped before the star is added, so the mark for unsaved changes stays visible even
        // with a long title. At a width of 8250 the limit is 4125 twips.
        text = ClipTextToWidth(text, std::round(widthTwips() / 2.0), font(), QStringLiteral("..."), 1);
        if (m_form->isModified())
            text += QStringLiteral(" *");
        setWindowTitle(ShownText::title(text));
    });
}

// Closes without a question. Callers that must protect unsaved changes call
// RequestSaveIfModified() first.
void frmDataWindow::CloseSelf()
{
    TraceProcedure(procCloseSelf);
    m_closingByCode = true;
    close();
}

void frmDataWindow::closeEvent(QCloseEvent *event)
{
    // Only the user's close box asks; a close by code has asked where it needed to.
    if (!m_closingByCode && event->spontaneous() && RequestSaveIfModified() != 1) {
        // The window stays open and nothing has been released yet, so the user can go on editing.
        event->ignore();
        return;
    }
    m_closingByCode = false;
    event->accept();
    QWidget::closeEvent(event);
    // Called only once the close is accepted, since the form cannot be used afterwards.
    Unload();
}

// Releases the form and empties the parent list. A second call finds no form and does no harm.
void frmDataWindow::Kill()
{
    TraceProcedure(procKill);
    if (m_form) {
        m_form->Kill();
        // The form lives on until the event loop deletes it, so its link to this window is cut
        // first. Deleting later also allows a call from within the form's own code.
        m_form->setHost(nullptr);
        m_form->deleteLater();
    }
    m_form = nullptr;
    clParentRecordIDs.clear();
}

void frmDataWindow::Unload()
{
    TraceProcedure(procUnload);
    if (m_unloaded)
        return;
    // Set before anything else, so that a nested call returns and the destructor does not repeat
    // the cleanup.
    m_unloaded = true;
    hide();
    Kill();
    // Leaves the register before the search below for another window to bring forward.
    removeDataWindowForm(this);
    qApp->removeEventFilter(this);
    // Deferred, because this can run inside a toolbar click or close event of this very window,
    // whose code still has to return.
    deleteLater();
    // No other window is brought forward when this one was modal, while a modal dialog is open, or
    // when all of them are being closed.
    if (m_modal || QApplication::activeModalWidget() || closingAllDataWindowForms())
        return;
    const QList<dataWindowFormInterface *> &open = openDataWindowForms();
    // Searches the register from its end and brings the first window forward that is neither this
    // one nor already unloaded.
    for (auto it = open.crbegin(); it != open.crend(); ++it) {
        auto *other = dynamic_cast<frmDataWindow *>(*it);
        if (other && other->sDescriptor != sDescriptor && !other->m_unloaded) {
            other->show();
            BringWindowToFront(other);
            return;
        }
    }
    // With no other record window left, the main window comes forward, but only if it is visible
    // and not minimised.
    frmMain *main = loadedMainWindow();
    if (main && main->isVisible() && !main->isMinimized())
        BringWindowToFront(main);
}

// ---- host ------------------------------------------------------------------------------------

void frmDataWindow::stateChange()
{
    // Both depend on whether the record is modified: the title for its star, the buttons through
    // the gathered facts.
    RefreshFormTitle();
    RefreshToolbarPermissions();
}

void frmDataWindow::focusChange()
{
    // The title does not depend on the focus, so only the buttons are renewed.
    RefreshToolbarPermissions();
}

void frmDataWindow::SetStatusPanelText(const QString &text)
{
    // The panel is missing when the constructor returned early, and the text is then dropped.
    if (m_statusPanel)
        m_statusPanel->setText(text);
}

// Returns the form only for a widget inside it. The form itself, the toolbar and widgets of other
// windows give null, as isAncestorOf() is false for them.
RecordListWindow *frmDataWindow::DataWindowHolding(const QWidget *widget)
{
    if (!m_form || !widget)
        return nullptr;
    return m_form->isAncestorOf(widget) ? m_form.data() : nullptr;
}
