/*
 * Builds the dialog in which the user browses, searches and imports stored files or picks one for
 * a record, and carries it from loading to closing. The constructor creates the controls and
 * connects their signals; loadForm then reads the user's preferences, lays out the window and
 * fills the first page, so currentTask has to be set before it runs. A resize moves the controls
 * at once but refills the page through a short timer, and only once bIsActivated is set. Exit and
 * the title bar's close both end in done, which writes the preferences back a single time.
 */
#include "records/gallery/frmFileGallery.h"

#include "common/MessageBox.h"
#include "common/NumberHelpers.h"
#include "common/TextHelpers.h"
#include "common/TextMeasure.h"
#include "data/connection/TransactionScope.h"
#include "common/Trace.h"
#include "data/model/dbDataSet.h"
#include "files/dbFile.h"
#include "records/gallery/frmFileUploader.h"
#include "system/Environment.h"
#include "ui/ImageStore.h"
#include "ui/ManagementDialogParts.h"
#include "ui/MarkupLabel.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowsColour.h"
#include "ui/ucQuickTip.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace FileGalleryRules;

namespace {

// Procedure numbers handed to TraceProcedure; showEvent and changeEvent share procActivate, since
// both mark the window as activated.
enum : int {
    procLoadPrefs = 1233,
    procSavePrefs = 1234,
    procResize = 1236,
    procResizeTick = 1237,
    procActivate = 1238,
    procLoad = 1239,
    procUnload = 1240
};

const QString crlf = QStringLiteral("\r\n");
// Design and minimum sizes are in twips and pass through LayoutPixels before they reach Qt, which
// works in pixels.
constexpr int designWidth = 12900;
constexpr int designHeight = 8175;
constexpr int minWidth = 11000;
constexpr int minHeight = 8000;

void place(QWidget *control, int left, int top, int width, int height)
{
    control->setGeometry(LayoutPixels(control, QRect(left, top, width, height)));
}

void placeAt(QWidget *control, int left, int top)
{
    control->move(LayoutPixels(control, left), LayoutPixels(control, top));
}

// Converts with the screen's own factor, unlike LayoutTwips, and is used for galleryHeight and the
// help balloon's position. At 15 twips per pixel, 400 pixels give 6000; the floor of 1 keeps an
// unset factor from turning every length into 0.
int twipsOf(int pixels)
{
    return pixels * std::max(1, environmentValues().twipsPerPixel);
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

frmFileGallery::frmFileGallery(QWidget *parent) : QDialog(parent)
{
    buildWindow();
}

frmFileGallery::~frmFileGallery() = default;

// Runs once, from the constructor, before currentTask or any preference is known, so whatever
// depends on them waits for loadForm. Most controls get only their size here and their position in
// layoutWindow.
void frmFileGallery::buildWindow()
{
    setObjectName(QStringLiteral("frmFileGallery"));
    setWindowTitle(QStringLiteral("File Gallery"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_menuBar = new QMenuBar(this);
    outer->setMenuBar(m_menuBar);
    m_client = new QWidget(this);
    // The stretch of 1 gives m_client all the height between menu bar and status bar. Its children
    // are in no layout, so layoutWindow has to place them after each change of size.
    outer->addWidget(m_client, 1);
    stsBar = new QStatusBar(this);
    stsBar->setSizeGripEnabled(false);
    lblStatus = ShownText::newLabel(stsBar);
    lblStatus->setObjectName(QStringLiteral("stsBarPanel1"));
    stsBar->addWidget(lblStatus, 1);
    outer->addWidget(stsBar);

    QMenu *mnuOptions = m_menuBar->addMenu(QStringLiteral("Options"));
    QMenu *mnuSearchIn = mnuOptions->addMenu(QStringLiteral("Search In..."));
    mnuSearchFileName = mnuSearchIn->addAction(QStringLiteral("File Name"));
    mnuSearchAllFields = mnuSearchIn->addAction(QStringLiteral("All File Info"));
    mnuSearchFileName->setCheckable(true);
    mnuSearchAllFields->setCheckable(true);
    connect(mnuSearchFileName, &QAction::triggered, this, [this] { SearchModeChosen(false); });
    connect(mnuSearchAllFields, &QAction::triggered, this, [this] { SearchModeChosen(true); });
    QMenu *mnuRows = mnuOptions->addMenu(QStringLiteral("Rows Per Page"));
    for (int entry = 1; entry <= 4; ++entry) {
        QAction *item = mnuRows->addAction(QString::number(rowsPerPageEntry(entry)));
        item->setCheckable(true);
        // The entry is captured by value, as the loop variable is gone by the time the action
        // fires.
        connect(item, &QAction::triggered, this, [this, entry] { RowsPerPageChosen(entry); });
        mnuRowsPerPageCount << item;
    }
    mnuShowQuickTip = mnuOptions->addAction(QStringLiteral("Pop up File Details"));
    mnuShowQuickTip->setCheckable(true);
    // Connected to toggled rather than triggered, so it also runs when LoadGalleryPrefs checks the
    // item from the stored preference.
    connect(mnuShowQuickTip, &QAction::toggled, this, [this](bool on) {
        if (on)
            uctQuickTip->bIsMouseSensitive = true;
    });

    mnuPopUpImage = new QMenu(QStringLiteral("Popup Image Actions"), this);
    mnuPopOpen = mnuPopUpImage->addAction(QStringLiteral("Open"));
    mnuPopSaveAs = mnuPopUpImage->addAction(QStringLiteral("Save As..."));
    mnuPopUpdate = mnuPopUpImage->addAction(QStringLiteral("Replace..."));
    mnuPopSelectAll = mnuPopUpImage->addAction(QStringLiteral("Select All"));
    mnuPopUpImage->addSeparator();
    mnuPopDelete = mnuPopUpImage->addAction(QStringLiteral("Delete"));
    // The pop-up entries share their slots with the Delete, Update and Save As buttons, so a
    // change to one of those slots affects both routes.
    connect(mnuPopSelectAll, &QAction::triggered, this, &frmFileGallery::SelectAllTiles);
    connect(mnuPopOpen, &QAction::triggered, this, &frmFileGallery::OpenSelectedFile);
    connect(mnuPopSaveAs, &QAction::triggered, this, &frmFileGallery::SaveSelectedFileAs);
    connect(mnuPopUpdate, &QAction::triggered, this, &frmFileGallery::ReplaceSelectedFile);
    connect(mnuPopDelete, &QAction::triggered, this, &frmFileGallery::DeleteSelectedFiles);

    QWidget *c = m_client;
    // A label shows its text as it stands: the caption's doubled ampersand is one.
    lblFormHeader = CreateFormHeader(c, QStringLiteral("File & Image Gallery"));
    QFont headerFont(QStringLiteral("Arial"));
    headerFont.setPointSize(12);
    headerFont.setBold(true);
    lblFormHeader->setFont(headerFont);
    lblFormHeader->adjustSize();
    placeAt(lblFormHeader, 240, 240);
    cmdHelp = button(c, QStringLiteral("cmdHelp"), QString());
    cmdHelp->setToolTip(QStringLiteral("Help"));
    AddQuickTipButton(c, cmdHelp, true);
    uctHelp = new ucQuickTip(c);
    uctHelp->setObjectName(QStringLiteral("uctQuickTips0"));
    uctQuickTip = new ucQuickTip(c);
    uctQuickTip->setObjectName(QStringLiteral("uctQuickTip"));
    uctQuickTip->hide();

    txtSearch = new QLineEdit(c);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->resize(LayoutPixels(this, 1755), LayoutPixels(this, 315));
    cmdSearch = button(c, QStringLiteral("cmdSearch"), QStringLiteral("Search"));
    cmdSearch->resize(LayoutPixels(this, 915), LayoutPixels(this, 315));
    QFont small(QStringLiteral("Arial"));
    small.setPointSize(9);
    lblImgSize = ShownText::newLabel(QStringLiteral("Preview Size:"), c);
    lblImgSize->setFont(small);
    lblImgSize->adjustSize();
    slidImageSize = new QSlider(Qt::Horizontal, c);
    slidImageSize->setObjectName(QStringLiteral("slidImageSize"));
    // The range matches the four tile sizes of tileSizeOf; another slider step would also need an
    // entry in the size and name tables and a wider clamp.
    slidImageSize->setRange(1, 4);
    slidImageSize->setPageStep(1);
    slidImageSize->setTickPosition(QSlider::TicksBelow);
    // A little lower than drawn at design time, so that its tick marks end above the tile area.
    slidImageSize->resize(LayoutPixels(this, 1155), LayoutPixels(this, 495));
    lblSortBy = ShownText::newLabel(QStringLiteral("Sort By:"), c);
    lblSortBy->setFont(small);
    lblSortBy->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblSortBy->adjustSize();
    cmbSortBy = new QComboBox(c);
    cmbSortBy->setObjectName(QStringLiteral("cmbSortBy"));
    cmbSortBy->resize(LayoutPixels(this, 1485), LayoutPixels(this, 345));
    cmdSortDir = button(c, QStringLiteral("cmdSortDir"), QString());
    cmdSortDir->setToolTip(QStringLiteral("Invert sort direction"));
    cmdSortDir->resize(LayoutPixels(this, 345), LayoutPixels(this, 345));

    resGallery = new QWidget(c);
    resGallery->setObjectName(QStringLiteral("resGallery"));
    resGallery->setAutoFillBackground(true);
    QPalette pal = resGallery->palette();
    pal.setColor(QPalette::Window, ColourFromNumber(15791610));
    resGallery->setPalette(pal);
    // Clicks and moves over the tile area reach the window through its event filter. Without mouse
    // tracking Qt would report moves only while a button is held down.
    resGallery->installEventFilter(this);
    resGallery->setMouseTracking(true);
    resGallery->setFocusPolicy(Qt::ClickFocus);
    vScroller = new QScrollBar(Qt::Vertical, c);
    vScroller->setObjectName(QStringLiteral("vScroller"));
    vScroller->setRange(0, 100);
    vScroller->setEnabled(false);

    cmdPrevPage = button(c, QStringLiteral("cmdPrevPage"), QStringLiteral("<<"));
    cmdNextPage = button(c, QStringLiteral("cmdNextPage"), QStringLiteral(">>"));
    cmdPrevPage->resize(LayoutPixels(this, 615), LayoutPixels(this, 330));
    cmdNextPage->resize(LayoutPixels(this, 615), LayoutPixels(this, 330));
    lblPageInfo = ShownText::newLabel(QStringLiteral("Page No"), c);
    lblPageInfo->setObjectName(QStringLiteral("lblPageInfo"));
    lblPageInfo->setAlignment(Qt::AlignCenter);
    lblPageInfo->resize(LayoutPixels(this, 1575), LayoutPixels(this, 255));
    cmdUpload = button(c, QStringLiteral("cmdUpload"), QStringLiteral("&Import"));
    place(cmdUpload, 210, 7080, 1620, 375);
    cmdBulkUpload = button(c, QStringLiteral("cmdBulkUpload"), QStringLiteral("&Bulk Import"));
    place(cmdBulkUpload, 1995, 7080, 1620, 375);
    cmdAttach = button(c, QStringLiteral("cmdAttach"), QStringLiteral("&Attach Selected File"));
    cmdAttach->resize(LayoutPixels(this, 2175), LayoutPixels(this, 375));
    cmdExit = button(c, QStringLiteral("cmdExit"), QStringLiteral("&Exit"));
    cmdExit->resize(LayoutPixels(this, 1455), LayoutPixels(this, 375));

    cmdDelete = button(c, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    place(cmdDelete, 8700, 6240, 1200, 375);
    cmdUpdate = button(c, QStringLiteral("cmdUpdate"), QStringLiteral("Up&date"));
    place(cmdUpdate, 9960, 6240, 1200, 375);
    cmdSaveAs = button(c, QStringLiteral("cmdSaveAs"), QStringLiteral("&Save As..."));
    place(cmdSaveAs, 11220, 6240, 1200, 375);
    for (QPushButton *hidden : {cmdDelete, cmdUpdate, cmdSaveAs})
        hidden->hide();
    // Pointer moves over the window's background end every balloon's hover; over the slider
    // they give it the focus.
    m_client->setMouseTracking(true);
    m_client->installEventFilter(this);
    slidImageSize->setMouseTracking(true);
    slidImageSize->installEventFilter(this);

    // Each resize restarts this single-shot timer, so a drag refills the page once, after it
    // pauses: resizes at 0, 40 and 80 ms lead to one refill at about 180 ms. Refilling on every
    // resize event would rebuild the tiles many times during a drag.
    timerResizeDelayer = new QTimer(this);
    timerResizeDelayer->setInterval(100);
    timerResizeDelayer->setSingleShot(true);
    connect(timerResizeDelayer, &QTimer::timeout, this, [this] {
        TraceProcedure(procResizeTick);
        timerResizeDelayer->stop();
        if (bIsActivated)
            FillGalleryPage(true);
    });

    ConnectQuickTip(this, cmdHelp, uctHelp);
    connect(cmdSearch, &QPushButton::clicked, this, &frmFileGallery::Search);
    // Enter in the search box searches and goes no further (no default button takes it).
    txtSearch->installEventFilter(this);
    connect(cmdSortDir, &QPushButton::clicked, this, &frmFileGallery::InvertSortDirection);
    // activated fires only for the user's choice, not for setCurrentIndex, which is why
    // LoadGalleryPrefs calls SortCriterionChosen itself.
    connect(cmbSortBy, qOverload<int>(&QComboBox::activated), this, &frmFileGallery::SortCriterionChosen);
    // valueChanged also fires when code moves the slider, so LoadGalleryPrefs blocks the signal
    // while it restores the position.
    connect(slidImageSize, &QSlider::valueChanged, this, &frmFileGallery::TileSizeChanged);
    connect(cmdPrevPage, &QPushButton::clicked, this, &frmFileGallery::PrevPage);
    connect(cmdNextPage, &QPushButton::clicked, this, &frmFileGallery::NextPage);
    connect(cmdAttach, &QPushButton::clicked, this, &frmFileGallery::AttachSelectedFile);
    connect(vScroller, &QScrollBar::valueChanged, this, &frmFileGallery::GalleryScrolled);
    // reject leads to done, so leaving by this button saves the preferences too.
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdUpload, &QPushButton::clicked, this, [this] { OpenUploader(false); });
    connect(cmdDelete, &QPushButton::clicked, this, &frmFileGallery::DeleteSelectedFiles);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmFileGallery::ReplaceSelectedFile);
    connect(cmdSaveAs, &QPushButton::clicked, this, &frmFileGallery::SaveSelectedFileAs);
    connect(cmdBulkUpload, &QPushButton::clicked, this, [this] { OpenUploader(true); });

    resize(LayoutPixels(this, designWidth), LayoutPixels(this, designHeight));
}

// Prepares the window for its first display. The static openers call it before exec, otherwise the
// first showEvent does; m_loaded, set at the start, keeps it from running a second time.
void frmFileGallery::loadForm()
{
    TraceProcedure(procLoad);
    m_loaded = true;
    // While this is false a resize only moves controls and starts no refill, so the page is not
    // filled behind the back of the loading steps below.
    bIsActivated = false;
    uctQuickTip->bIsMouseSensitive = true;
    uctHelp->setTipData(
        QStringLiteral("File & Image Gallery"),
        QStringLiteral("File Gallery is a searchable archieve where you can store files and images in one place.") + crlf
            + QStringLiteral("A file stored in the gallery can be attached to multiple records in your catalogs as long ")
            + QStringLiteral("as they contain a field of type file/image.") + crlf
            + QStringLiteral("When your mouse is on a file box,") + crlf
            + QStringLiteral("- A single click will select it (hold down CTRL to select multiple)") + crlf
            + QStringLiteral("- A double click will open it") + crlf
            + QStringLiteral("- A right click will show a menu containing a list of commands you can apply"),
        380, 9, 0, false, QStringLiteral("filegallery"), cmdHelp);
    curPage = 1;
    // The owner's icon: the main window's, or the designer's that stands in its window.
    if (QWidget *owner = parentWidget())
        setWindowIcon(owner->window()->windowIcon());
    cmbSortBy->clear();
    // Each item carries its criterion number as data, because the rows are not in number order:
    // row 0 is criterion 3. Code must therefore go by the data, as sortCriterion does, and not by
    // the row.
    cmbSortBy->addItem(QStringLiteral("Date Added"), 3);
    cmbSortBy->addItem(QStringLiteral("File Name"), 1);
    cmbSortBy->addItem(QStringLiteral("File Size"), 2);
    // Task 3 is the choice of a file for a caller: only then is there something to attach, and
    // leaving the window counts as cancelling.
    cmdAttach->setVisible(currentTask == 3);
    if (currentTask == 3)
        cmdExit->setText(QStringLiteral("&Cancel"));
    LoadGalleryPrefs();
    // Called by hand because the slider's signal was blocked while the preferences were read; the
    // stored tile size has to be taken up before the first page is laid out.
    TileSizeChanged();
    // The window is not shown yet, so no resize has placed the gallery: the first page is laid
    // out for the window's size as it opens, not for a gallery of no width.
    if (layout())
        layout()->activate();
    // Has to follow the activated layout, since it reads m_client's height, and come before
    // FillGalleryPage, since it sets galleryHeight.
    layoutWindow();
    FillGalleryPage(false);
    RefreshGalleryScroller();
    RefreshPageInfo(false);
}

// Puts the stored choices into the menus, slider and sort box. Every read names a default for a
// user without a stored value: file name search, 5 rows, tile position 2, details shown, newest
// criterion 3 and ascending order.
void frmFileGallery::LoadGalleryPrefs()
{
    TraceProcedure(procLoadPrefs);
    dbUser &user = currentUser();
    const bool allFields = user.ReadUserPrefFromDB(QStringLiteral("FileGallerySearchAllFields"), QStringLiteral("0")) == QLatin1String("1");
    mnuSearchAllFields->setChecked(allFields);
    mnuSearchFileName->setChecked(!allFields);
    int entry = 2;
    // One call yields both the row count and the menu entry to check, so the two cannot disagree:
    // a stored "7" gives 5 rows and entry 2.
    rowsPerPage = rowsPerPageOf(user.ReadUserPrefFromDB(QStringLiteral("FileGalleryRowsPerPage"), QStringLiteral("5")), entry);
    for (int i = 1; i <= 4; ++i)
        mnuRowsPerPageCount.at(i - 1)->setChecked(i == entry);
    // Text that is no whole number reads as 0 and is clamped to 1, and a stored "9" becomes 4, so
    // the slider always gets a position it has.
    const int position = clampSliderPosition(
        user.ReadUserPrefFromDB(QStringLiteral("FileGalleryImageSize"), QStringLiteral("2")).trimmed().toInt());
    {
        // The block lasts to the closing brace only; later moves of the slider by the user must
        // reach TileSizeChanged again.
        const QSignalBlocker block(slidImageSize);
        slidImageSize->setValue(position);
    }
    mnuShowQuickTip->setChecked(user.ReadUserPrefFromDB(QStringLiteral("FileGalleryShowPopupInfo"), QStringLiteral("1")) == QLatin1String("1"));
    const int criterion = sortCriterionOf(user.ReadUserPrefFromDB(QStringLiteral("FileGallerySortCriteria"), QStringLiteral("3")));
    // findData gives -1 for a number without an item, which would leave the box with no choice;
    // the maximum falls back to row 0.
    cmbSortBy->setCurrentIndex(std::max(0, cmbSortBy->findData(criterion)));
    // Must run before the direction is restored below, because choosing a criterion also sets its
    // usual direction.
    SortCriterionChosen();
    // The stored direction wins over the criterion's usual one.
    bSortAscending = !(user.ReadUserPrefFromDB(QStringLiteral("FileGallerySortAsc"), QStringLiteral("1")) == QLatin1String("1"));
    // The flag has just been set to the opposite of the stored direction, so this inversion brings
    // it round: a stored "1" goes in as false and ends as ascending.
    InvertSortDirection();
}

// Writes the same six keys that LoadGalleryPrefs reads; a key or format changed in one must change
// in the other. The row count is stored as the number itself, not as its menu entry, and flags as
// 1 or 0 because the reader compares with "1".
void frmFileGallery::SaveGalleryPrefs()
{
    TraceProcedure(procSavePrefs);
    dbUser &user = currentUser();
    user.WriteUserPrefToDB(QStringLiteral("FileGallerySearchAllFields"), mnuSearchAllFields->isChecked() ? 1 : 0);
    user.WriteUserPrefToDB(QStringLiteral("FileGalleryRowsPerPage"), rowsPerPage);
    user.WriteUserPrefToDB(QStringLiteral("FileGalleryImageSize"), slidImageSize->value());
    user.WriteUserPrefToDB(QStringLiteral("FileGalleryShowPopupInfo"), mnuShowQuickTip->isChecked() ? 1 : 0);
    user.WriteUserPrefToDB(QStringLiteral("FileGallerySortCriteria"), sortCriterion());
    user.WriteUserPrefToDB(QStringLiteral("FileGallerySortAsc"), bSortAscending ? 1 : 0);
}

int frmFileGallery::sortCriterion() const
{
    return cmbSortBy->currentData().toInt();
}

// ---- window events -----------------------------------------------------------------------

void frmFileGallery::showEvent(QShowEvent *event)
{
    // Loading comes before the base class handles the event, so the window appears with its first
    // page in place.
    if (!m_loaded)
        loadForm();
    QDialog::showEvent(event);
    if (!bIsActivated) {
        TraceProcedure(procActivate);
        // Set only after loading; from here on resizes may start the refill timer.
        bIsActivated = true;
    }
}

void frmFileGallery::changeEvent(QEvent *event)
{
    // Qt sends this event on losing activation as well, so isActiveWindow picks out the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        TraceProcedure(procActivate);
        bIsActivated = true;
    }
    QDialog::changeEvent(event);
}

void frmFileGallery::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    TraceProcedure(procResize);
    if (isMinimized())
        return;
    // A window below the minimum is enlarged and the method returns, as resize brings a new
    // resizeEvent that does the layout. That one passes the test, so there is no loop: 10000 by
    // 9000 twips becomes 11000 by 9000. A maximized window keeps the size the screen gives it.
    if (!isMaximized() && (width() < LayoutPixels(this, minWidth) || height() < LayoutPixels(this, minHeight))) {
        resize(std::max(width(), LayoutPixels(this, minWidth)), std::max(height(), LayoutPixels(this, minHeight)));
        return;
    }
    layoutWindow();
    if (bIsActivated)
        timerResizeDelayer->start();
}

// Places the controls for the window's size; the page itself is laid out again by the timer.
void frmFileGallery::layoutWindow()
{
    // The design's window height counts the title bar; the controls sit in the client area below
    // the menu bar and above the status bar.
    const int w = LayoutTwips(this, width());
    // A client area 7275 twips high gives h = 8175: the tile area is then 4325 high and ends at
    // 5825, and the bottom buttons stand at 6475.
    const int h = LayoutTwips(this, m_client->height()) + 900;
    place(resGallery, 240, 1500, w - 600, h - 3850);
    // The page lays its tiles out in the screen's twips.
    galleryHeight = twipsOf(resGallery->height());
    // These four repeat the rectangle given to resGallery above and have to change along with it,
    // or the controls around the tile area drift away from its edges.
    const int galleryLeft = 240;
    const int galleryTop = 1500;
    const int galleryWidth = w - 600;
    const int galleryH = h - 3850;
    // The bar lies over the right edge of the tile area instead of beside it, so it has to stay in
    // front; columnsFor takes a scroll bar width off the room for the same reason.
    place(vScroller, galleryLeft + galleryWidth - 285, galleryTop + 15, 270, galleryH);
    vScroller->raise();
    // The search box, its button, the size label and the slider are placed from left to right. The
    // label reads the button's new position and the slider the label's, so the order of these
    // lines matters.
    placeAt(txtSearch, galleryLeft, galleryTop - 420);
    placeAt(cmdSearch, galleryLeft + LayoutTwips(this, txtSearch->width()) + 100, galleryTop - 420);
    placeAt(lblImgSize, LayoutTwips(this, cmdSearch->x() + cmdSearch->width()) + 500, galleryTop - 420 + 15 + 45);
    placeAt(slidImageSize, LayoutTwips(this, lblImgSize->x() + lblImgSize->width()) + 100, galleryTop - 420 - 85);
    // The sort controls run from the right edge inwards, each starting from the one placed just
    // before: direction button, criterion box, then label.
    placeAt(cmdSortDir, galleryLeft + galleryWidth - LayoutTwips(this, cmdSortDir->width()) - 30, galleryTop - 420 - 15);
    placeAt(cmbSortBy, LayoutTwips(this, cmdSortDir->x() - cmbSortBy->width()) - 180, galleryTop - 420 - 15);
    placeAt(lblSortBy, LayoutTwips(this, cmbSortBy->x() - lblSortBy->width()) - 100, galleryTop - 420 + 60);
    // The page buttons leave 1000 twips free on either side of the middle; the page label, 1575
    // wide and starting 800 left of it, fits between them.
    placeAt(cmdPrevPage, galleryWidth / 2 - 1000 - LayoutTwips(this, cmdPrevPage->width()), galleryTop + galleryH + 100);
    placeAt(cmdNextPage, galleryWidth / 2 + 1000, galleryTop + galleryH + 100);
    placeAt(lblPageInfo, galleryWidth / 2 - 800, galleryTop + galleryH + 160);
    placeAt(cmdExit, w - LayoutTwips(this, cmdExit->width()) - 500, h - 1700);
    // Measured from Exit, which must be placed first; with its width of 2175 the button ends 225
    // twips short of it.
    placeAt(cmdAttach, LayoutTwips(this, cmdExit->x()) - 2400, h - 1700);
    place(cmdHelp, w - 850, 60, 615, 555);
    // The balloon takes screen twips, hence twipsOf, and reads the help button's position, so the
    // button has to be placed first.
    uctHelp->SetTipPosition(twipsOf(cmdHelp->x()), twipsOf(cmdHelp->y()) + 0.8 * twipsOf(cmdHelp->height()), 6);
    // Only the height follows the window; the horizontal positions stay as buildWindow set them.
    // The value is taken from cmdExit in pixels, so all the bottom buttons line up exactly.
    for (QPushButton *b : {cmdUpload, cmdBulkUpload, cmdUpdate, cmdSaveAs, cmdDelete})
        b->move(b->x(), cmdExit->y());
}

void frmFileGallery::closeEvent(QCloseEvent *event)
{
    // The base class turns a close of the visible window into reject, and so into done, where the
    // preferences are saved.
    QDialog::closeEvent(event);
}

// Accepting, rejecting and closing the dialog meet here. The preferences are written while the
// controls still hold their values, and m_prefsSaved is set first so that a second call does not
// write them again.
void frmFileGallery::done(int result)
{
    if (!m_prefsSaved) {
        TraceProcedure(procUnload);
        m_prefsSaved = true;
        SaveGalleryPrefs();
    }
    QDialog::done(result);
}

// Opens the gallery as a picker and blocks until it closes. currentTask is set before loadForm,
// which shows the attach button by it, and the chosen ID is read while the local window still
// exists.
int frmFileGallery::SelectFileFromGallery(QWidget *owner)
{
    frmFileGallery window(owner);
    window.currentTask = 3;
    window.loadForm();
    window.exec();
    return window.retSelectedFileID;
}

DialogRegistry::Values frmFileGallery::openFromRegistry(QWidget *owner, bool modal, const DialogRegistry::Values &handed)
{
    Q_UNUSED(modal)   // always modal
    const int task = DialogRegistry::value<int>(handed, QStringLiteral("currentTask"), 0);
    if (task == 3)
        return {{QStringLiteral("retSelectedFileID"), SelectFileFromGallery(owner)}};
    // Any other task, including 0 when none was handed over, opens the gallery with that number;
    // the result goes back under the same key as for the picker, so callers read both alike.
    frmFileGallery window(owner);
    window.currentTask = task;
    window.loadForm();
    window.exec();
    return {{QStringLiteral("retSelectedFileID"), window.retSelectedFileID}};
}
