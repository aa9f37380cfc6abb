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
constexpr int designWidth = 12900;
constexpr int designHeight = 8175;
constexpr int minWidth = 11000;
constexpr int minHeight = 8000;
constexpr int captionHeight = 300;
constexpr int tileTop = 75;

void place(QWidget *control, int left, int top, int width, int height)
{
    control->setGeometry(TwipsToPixels(QRect(left, top, width, height)));
}

void placeAt(QWidget *control, int left, int top)
{
    control->move(TwipsToPixels(left), TwipsToPixels(top));
}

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
    outer->addWidget(m_client, 1);
    stsBar = new QStatusBar(this);
    stsBar->setSizeGripEnabled(false);
    lblStatus = new QLabel(stsBar);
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
        connect(item, &QAction::triggered, this, [this, entry] { RowsPerPageChosen(entry); });
        mnuRowsPerPageCount << item;
    }
    mnuShowQuickTip = mnuOptions->addAction(QStringLiteral("Pop up File Details"));
    mnuShowQuickTip->setCheckable(true);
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
    txtSearch->resize(TwipsToPixels(1755), TwipsToPixels(315));
    cmdSearch = button(c, QStringLiteral("cmdSearch"), QStringLiteral("Search"));
    cmdSearch->resize(TwipsToPixels(915), TwipsToPixels(315));
    QFont small(QStringLiteral("Arial"));
    small.setPointSize(9);
    lblImgSize = new QLabel(QStringLiteral("Preview Size:"), c);
    lblImgSize->setFont(small);
    lblImgSize->adjustSize();
    slidImageSize = new QSlider(Qt::Horizontal, c);
    slidImageSize->setObjectName(QStringLiteral("slidImageSize"));
    slidImageSize->setRange(1, 4);
    slidImageSize->setPageStep(1);
    slidImageSize->setTickPosition(QSlider::TicksBelow);
    slidImageSize->resize(TwipsToPixels(1155), TwipsToPixels(525));
    lblSortBy = new QLabel(QStringLiteral("Sort By:"), c);
    lblSortBy->setFont(small);
    lblSortBy->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblSortBy->adjustSize();
    cmbSortBy = new QComboBox(c);
    cmbSortBy->setObjectName(QStringLiteral("cmbSortBy"));
    cmbSortBy->resize(TwipsToPixels(1485), TwipsToPixels(345));
    cmdSortDir = button(c, QStringLiteral("cmdSortDir"), QString());
    cmdSortDir->setToolTip(QStringLiteral("Invert sort direction"));
    cmdSortDir->resize(TwipsToPixels(345), TwipsToPixels(345));

    resGallery = new QWidget(c);
    resGallery->setObjectName(QStringLiteral("resGallery"));
    resGallery->setAutoFillBackground(true);
    QPalette pal = resGallery->palette();
    pal.setColor(QPalette::Window, ColourFromNumber(15791610));
    resGallery->setPalette(pal);
    resGallery->installEventFilter(this);
    resGallery->setMouseTracking(true);
    resGallery->setFocusPolicy(Qt::ClickFocus);
    vScroller = new QScrollBar(Qt::Vertical, c);
    vScroller->setObjectName(QStringLiteral("vScroller"));
    vScroller->setRange(0, 100);
    vScroller->setEnabled(false);

    cmdPrevPage = button(c, QStringLiteral("cmdPrevPage"), QStringLiteral("<<"));
    cmdNextPage = button(c, QStringLiteral("cmdNextPage"), QStringLiteral(">>"));
    cmdPrevPage->resize(TwipsToPixels(615), TwipsToPixels(330));
    cmdNextPage->resize(TwipsToPixels(615), TwipsToPixels(330));
    lblPageInfo = new QLabel(QStringLiteral("Page No"), c);
    lblPageInfo->setObjectName(QStringLiteral("lblPageInfo"));
    lblPageInfo->setAlignment(Qt::AlignCenter);
    lblPageInfo->resize(TwipsToPixels(1575), TwipsToPixels(255));
    cmdUpload = button(c, QStringLiteral("cmdUpload"), QStringLiteral("&Import"));
    place(cmdUpload, 210, 7080, 1620, 375);
    cmdBulkUpload = button(c, QStringLiteral("cmdBulkUpload"), QStringLiteral("&Bulk Import"));
    place(cmdBulkUpload, 1995, 7080, 1620, 375);
    cmdAttach = button(c, QStringLiteral("cmdAttach"), QStringLiteral("&Attach Selected File"));
    cmdAttach->resize(TwipsToPixels(2175), TwipsToPixels(375));
    cmdExit = button(c, QStringLiteral("cmdExit"), QStringLiteral("&Exit"));
    cmdExit->resize(TwipsToPixels(1455), TwipsToPixels(375));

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
    connect(txtSearch, &QLineEdit::returnPressed, this, &frmFileGallery::Search);
    connect(cmdSortDir, &QPushButton::clicked, this, &frmFileGallery::InvertSortDirection);
    connect(cmbSortBy, qOverload<int>(&QComboBox::activated), this, &frmFileGallery::SortCriterionChosen);
    connect(slidImageSize, &QSlider::valueChanged, this, &frmFileGallery::TileSizeChanged);
    connect(cmdPrevPage, &QPushButton::clicked, this, &frmFileGallery::PrevPage);
    connect(cmdNextPage, &QPushButton::clicked, this, &frmFileGallery::NextPage);
    connect(cmdAttach, &QPushButton::clicked, this, &frmFileGallery::AttachSelectedFile);
    connect(vScroller, &QScrollBar::valueChanged, this, &frmFileGallery::GalleryScrolled);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdUpload, &QPushButton::clicked, this, [this] { OpenUploader(false); });
    connect(cmdDelete, &QPushButton::clicked, this, &frmFileGallery::DeleteSelectedFiles);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmFileGallery::ReplaceSelectedFile);
    connect(cmdSaveAs, &QPushButton::clicked, this, &frmFileGallery::SaveSelectedFileAs);
    connect(cmdBulkUpload, &QPushButton::clicked, this, [this] { OpenUploader(true); });

    resize(TwipsToPixels(designWidth), TwipsToPixels(designHeight));
}

void frmFileGallery::loadForm()
{
    TraceProcedure(procLoad);
    m_loaded = true;
    bIsActivated = false;
    uctQuickTip->bIsMouseSensitive = true;
    uctHelp->setTipData(
        QStringLiteral("File && Image Gallery"),
        QStringLiteral("File Gallery is a searchable archieve where you can store files and images in one place.") + crlf
            + QStringLiteral("A file stored in the gallery can be attached to multiple records in your catalogs as long ")
            + QStringLiteral("as they contain a field of type file/image.") + crlf
            + QStringLiteral("When your mouse is on a file box,") + crlf
            + QStringLiteral("- A single click will select it (hold down CTRL to select multiple)") + crlf
            + QStringLiteral("- A double click will open it") + crlf
            + QStringLiteral("- A right click will show a menu containing a list of commands you can apply"),
        380, 9, 0, false, QStringLiteral("filegallery"), cmdHelp);
    curPage = 1;
    cmbSortBy->clear();
    cmbSortBy->addItem(QStringLiteral("Date Added"), 3);
    cmbSortBy->addItem(QStringLiteral("File Name"), 1);
    cmbSortBy->addItem(QStringLiteral("File Size"), 2);
    cmdAttach->setVisible(currentTask == 3);
    if (currentTask == 3)
        cmdExit->setText(QStringLiteral("&Cancel"));
    LoadGalleryPrefs();
    TileSizeChanged();
    FillGalleryPage(false);
    RefreshGalleryScroller();
    RefreshPageInfo(false);
}

void frmFileGallery::LoadGalleryPrefs()
{
    TraceProcedure(procLoadPrefs);
    dbUser &user = currentUser();
    const bool allFields = user.ReadUserPrefFromDB(QStringLiteral("FileGallerySearchAllFields"), QStringLiteral("0")) == QLatin1String("1");
    mnuSearchAllFields->setChecked(allFields);
    mnuSearchFileName->setChecked(!allFields);
    int entry = 2;
    rowsPerPage = rowsPerPageOf(user.ReadUserPrefFromDB(QStringLiteral("FileGalleryRowsPerPage"), QStringLiteral("5")), entry);
    for (int i = 1; i <= 4; ++i)
        mnuRowsPerPageCount.at(i - 1)->setChecked(i == entry);
    const int position = clampSliderPosition(
        user.ReadUserPrefFromDB(QStringLiteral("FileGalleryImageSize"), QStringLiteral("2")).trimmed().toInt());
    {
        const QSignalBlocker block(slidImageSize);
        slidImageSize->setValue(position);
    }
    mnuShowQuickTip->setChecked(user.ReadUserPrefFromDB(QStringLiteral("FileGalleryShowPopupInfo"), QStringLiteral("1")) == QLatin1String("1"));
    const int criterion = sortCriterionOf(user.ReadUserPrefFromDB(QStringLiteral("FileGallerySortCriteria"), QStringLiteral("3")));
    cmbSortBy->setCurrentIndex(std::max(0, cmbSortBy->findData(criterion)));
    SortCriterionChosen();
    // The stored direction wins over the criterion's usual one.
    bSortAscending = !(user.ReadUserPrefFromDB(QStringLiteral("FileGallerySortAsc"), QStringLiteral("1")) == QLatin1String("1"));
    InvertSortDirection();
}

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

// ---- the page ----------------------------------------------------------------------------

void frmFileGallery::UnloadGalleryTiles()
{
    for (QLabel *l : std::as_const(m_tilePictures))
        delete l;
    for (MarkupLabel *l : std::as_const(m_tileCaptions))
        delete l;
    for (QLabel *l : std::as_const(m_tileFrames))
        delete l;
    m_tilePictures.clear();
    m_tileCaptions.clear();
    m_tileFrames.clear();
    m_tileFileIDs.clear();
    m_selection.reset(0);
}

void frmFileGallery::FillGalleryPage(bool reuse)
{
    pageTileWidth = tileWidth;
    const int scrollWidth = twipsOf(vScroller->width());
    m_columns = columnsFor(twipsOf(resGallery->width()), scrollWidth, pageTileWidth);
    const int filesPerPage = rowsPerPage * m_columns;
    UnloadGalleryTiles();
    if (!reuse || !m_page.rows) {
        FileGalleryRequest request;
        request.searchText = txtSearch->text();
        request.searchAllFields = mnuSearchAllFields->isChecked();
        request.sortCriterion = sortCriterion();
        request.sortAscending = bSortAscending;
        request.curPage = curPage;
        request.tilesPerPage = filesPerPage;
        FileGalleryPage page;
        FileGalleryQuery::BuildGalleryQuery(request, page);
        m_page = page;
        curPage = m_page.curPage;
    }
    if (!m_page.rows) {
        RefreshGalleryScroller();
        RefreshPageInfo(false);
        return;
    }
    // The columns spread over the whole usable width; the picture is centred in its cell.
    const int usable = twipsOf(resGallery->width()) - 150 - scrollWidth;
    const int columnPitch = std::max(pageTileWidth + 450, int(std::nearbyint(double(usable) / m_columns)));
    const int offset = int(std::nearbyint((columnPitch - pageTileWidth) / 2.0));
    const int pitch = rowPitch(pageTileWidth);
    const int count = m_page.rows->recordCount;
    m_selection.reset(count);
    for (int r = 1; r <= count; ++r) {
        const int id = m_page.rows->columnValueByName(QStringLiteral("ID"), r).toInt();
        const QString name = m_page.rows->columnValueByName(QStringLiteral("fOrigFileName"), r);
        const int size = m_page.rows->columnValueByName(QStringLiteral("fOrigFileSize"), r).toInt();
        const int mode = m_page.rows->columnValueByName(QStringLiteral("fStoreMode"), r).toInt();
        const QString description = m_page.rows->columnValueByName(QStringLiteral("fDescription"), r);
        QString info = QStringLiteral("File Name: ") + name + crlf + QStringLiteral("File Size: ") + FormatFileSize(size) + crlf
                       + QStringLiteral("Saved As: ") + (mode == 1 ? QStringLiteral("Link") : QStringLiteral("Copy"));
        if (!description.trimmed().isEmpty())
            info += crlf + QStringLiteral("Description: ") + crlf + description;

        const int column = (r - 1) % m_columns;
        const int row = (r - 1) / m_columns;
        const int left = 75 + column * columnPitch + offset;
        const int top = tileTop + row * pitch;

        auto *frame = new QLabel(resGallery);
        frame->setObjectName(QStringLiteral("lblImageBG%1").arg(r));
        frame->setAutoFillBackground(true);
        frame->setFrameShape(QFrame::Box);
        frame->installEventFilter(this);
        auto *picture = new QLabel(resGallery);
        picture->setObjectName(QStringLiteral("imgData%1").arg(r));
        picture->setAlignment(Qt::AlignCenter);
        picture->setProperty("info", info);
        picture->installEventFilter(this);
        picture->setMouseTracking(true);
        picture->setCursor(Qt::PointingHandCursor);
        place(picture, left, top, pageTileWidth, pageTileWidth);
        // The caption: the name in a grey-bordered light yellow box, clipped with "..." when
        // wider than the tile (the full name then in its tooltip).
        auto *caption = new MarkupLabel(resGallery);
        caption->setObjectName(QStringLiteral("lblData%1").arg(r));
        place(caption, left, top + pageTileWidth, pageTileWidth, captionHeight);
        QString shown = name;
        if (GetTextWidth(name, caption->font(), 1) > pageTileWidth - 60) {
            shown = ClipTextToWidth(name, pageTileWidth - 60, caption->font(), QStringLiteral("..."), 1);
            caption->setToolTip(name);
        }
        caption->setText(BuildTooltipMarkup(shown, 1, 8421504, 12648447, 0, 9));
        m_tilePictures << picture;
        m_tileCaptions << caption;
        m_tileFrames << frame;
        m_tileFileIDs << id;
        placeTileFrame(r);
        LoadTileThumbnail(picture, id);
        frame->show();
        picture->show();
        caption->show();
        frame->lower();
    }
    m_rows = rowsFor(count, m_columns);
    galleryHeight = twipsOf(resGallery->height());
    contentHeight = FileGalleryRules::contentHeight(m_rows, pageTileWidth);
    bUpdateScrollBar = true;
    RefreshGalleryScroller();
    bUpdateScrollBar = false;
    RefreshPageInfo(false);
}

void frmFileGallery::LoadTileThumbnail(QLabel *picture, int fileID)
{
    dbFile file;
    if (file.LoadPropertiesFromDB(fileID) <= 0)
        return;
    QImage image;
    if (file.IsImageFile()) {
        const QString preview = file.cachePath(QStringLiteral(".ccp"));
        if (!preview.isEmpty() && !QFileInfo::exists(preview))
            file.CreatePreviewCache(0, 0, QString());
        if (!preview.isEmpty() && QFileInfo::exists(preview))
            image.load(preview);
    }
    // Without a preview the box stays empty over the caption.
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return;
    // The box keeps the picture's proportions: narrower and centred for a tall picture, lower
    // and centred for a wide one.
    const QRect box = picture->geometry();
    const double ratio = double(image.width()) / image.height();
    if (double(box.width()) / box.height() >= ratio) {
        const int width = int(std::lround(box.height() * ratio));
        picture->setGeometry(box.x() + (box.width() - width) / 2, box.y(), width, box.height());
    } else {
        const int height = int(std::lround(box.width() / ratio));
        picture->setGeometry(box.x(), box.y() + (box.height() - height) / 2, box.width(), height);
    }
    picture->setScaledContents(true);
    picture->setPixmap(QPixmap::fromImage(image));
}

// A selected tile shows a red frame 30 twips beyond picture and caption, an unselected one a
// white frame of their size.
void frmFileGallery::placeTileFrame(int tile)
{
    QLabel *frame = m_tileFrames.value(tile - 1);
    MarkupLabel *caption = m_tileCaptions.value(tile - 1);
    if (!frame || !caption)
        return;
    const int left = twipsOf(caption->x());
    const int top = twipsOf(caption->y()) - pageTileWidth;
    const int width = twipsOf(caption->width());
    const bool selected = m_selection.isSelected(tile);
    QPalette pal = frame->palette();
    pal.setColor(QPalette::Window, selected ? QColor(Qt::red) : QColor(Qt::white));
    frame->setPalette(pal);
    if (selected)
        place(frame, left - 30, top - 30, width + 60, pageTileWidth + 360);
    else
        place(frame, left, top, width, pageTileWidth + 300);
}

void frmFileGallery::RefreshGalleryScroller()
{
    const int overflow = contentHeight - galleryHeight;
    if (overflow < 16) {
        vScroller->setEnabled(false);
        return;
    }
    vScroller->setEnabled(true);
    const int large = std::min(int(double(galleryHeight) * vScroller->maximum() / overflow), 30000);
    vScroller->setPageStep(std::max(1, large));
    vScroller->setSingleStep(std::max(1, large / 5));
    if (bUpdateScrollBar) {
        const int span = galleryHeight - contentHeight - 150;
        const int position = span != 0 ? int(std::lround(double(firstRowTop() - 75) * 100 / span)) : 0;
        vScroller->setValue(std::clamp(position, vScroller->minimum(), vScroller->maximum()));
        bUpdateScrollBar = false;
    }
}

int frmFileGallery::firstRowTop() const
{
    if (m_tileCaptions.isEmpty())
        return tileTop;
    return twipsOf(m_tileCaptions.first()->y()) - pageTileWidth;
}

int frmFileGallery::lastCaptionBottom() const
{
    if (m_tileCaptions.isEmpty())
        return tileTop;
    return twipsOf(m_tileCaptions.last()->y()) + captionHeight;
}

void frmFileGallery::moveTiles(int offset)
{
    const int pixels = TwipsToPixels(offset);
    if (pixels == 0)
        return;
    for (const QList<QLabel *> *controls : {&m_tilePictures, &m_tileFrames}) {
        for (QLabel *control : *controls)
            control->move(control->x(), control->y() + pixels);
    }
    for (MarkupLabel *caption : std::as_const(m_tileCaptions))
        caption->move(caption->x(), caption->y() + pixels);
}

void frmFileGallery::GalleryScrolled(int position)
{
    uctHelp->HideTipWindow();
    if (bUpdateScrollBar || contentHeight < galleryHeight || m_tileCaptions.isEmpty())
        return;
    galleryHeight = twipsOf(resGallery->height());
    contentHeight = FileGalleryRules::contentHeight(m_rows, pageTileWidth);
    const double offset = double(position) * (galleryHeight - contentHeight - 150) / 100 + 75 - firstRowTop();
    moveTiles(int(std::lround(offset)));
}

void frmFileGallery::GalleryWheel(int amount)
{
    uctHelp->HideTipWindow();
    if (contentHeight < galleryHeight || m_tileCaptions.isEmpty())
        return;
    int step = wheelStep(pageTileWidth);
    if (amount > 0) {
        const int top = firstRowTop();
        if (top >= 75) {
            RefreshGalleryScroller();
            return;
        }
        if (top + step > 75)
            step = 75 - top;
        moveTiles(step);
    } else {
        const int h = twipsOf(resGallery->height());
        const int bottom = lastCaptionBottom();
        if (h - 75 >= bottom) {
            RefreshGalleryScroller();
            return;
        }
        if (h - 75 > bottom - step)
            step = bottom - h + 150;
        moveTiles(-step);
    }
    bUpdateScrollBar = true;
    RefreshGalleryScroller();
    bUpdateScrollBar = false;
}

void frmFileGallery::RefreshPageInfo(bool overTile)
{
    const int filesPerPage = rowsPerPage * m_columns;
    const CommandStates s = commandStates(CountSelectedFiles(), m_page.fileCount, filesPerPage, curPage, currentTask, overTile);
    cmdAttach->setEnabled(s.openEnabled);
    cmdUpdate->setEnabled(s.openEnabled);
    cmdSaveAs->setEnabled(s.openEnabled);
    cmdDelete->setEnabled(s.deleteEnabled);
    cmdAttach->setVisible(s.attachVisible);
    mnuPopOpen->setEnabled(s.openEnabled);
    mnuPopSaveAs->setEnabled(s.openEnabled);
    mnuPopUpdate->setEnabled(s.openEnabled);
    mnuPopDelete->setEnabled(s.deleteEnabled);
    mnuPopOpen->setVisible(s.fileItemsShown);
    mnuPopSaveAs->setVisible(s.fileItemsShown);
    mnuPopUpdate->setVisible(s.fileItemsShown);
    mnuPopSelectAll->setVisible(s.selectAllShown);
    mnuPopSelectAll->setEnabled(s.selectAllEnabled);
    cmdPrevPage->setEnabled(s.prevEnabled);
    cmdNextPage->setEnabled(s.nextEnabled);
    lblPageInfo->setText(m_page.pageInfo());
    lblStatus->setText(m_page.statusText(filesPerPage));
}

QString frmFileGallery::statusText() const
{
    return lblStatus->text();
}

int frmFileGallery::tileFileID(int tile) const
{
    return m_tileFileIDs.value(tile - 1);
}

int frmFileGallery::GetSelectedFileID() const
{
    return tileFileID(m_selection.onlySelected());
}

void frmFileGallery::SelectAllTiles()
{
    m_selection.selectAll();
    for (int t = 1; t <= tileCount(); ++t)
        placeTileFrame(t);
    RefreshPageInfo(false);
}

void frmFileGallery::UnselectAllTiles()
{
    m_selection.unselectAll();
    for (int t = 1; t <= tileCount(); ++t)
        placeTileFrame(t);
    RefreshPageInfo(false);
}

QAction *frmFileGallery::popupItem(const QString &name) const
{
    for (QAction *a : mnuPopUpImage->actions()) {
        if (a->text() == name)
            return a;
    }
    return nullptr;
}

// ---- commands ----------------------------------------------------------------------------

void frmFileGallery::Search()
{
    if (!bIsActivated)
        return;
    curPage = 1;
    FillGalleryPage(false);
}

void frmFileGallery::SearchModeChosen(bool allFields)
{
    mnuSearchAllFields->setChecked(allFields);
    mnuSearchFileName->setChecked(!allFields);
    if (bIsActivated)
        FillGalleryPage(false);
}

void frmFileGallery::SortCriterionChosen()
{
    const int criterion = sortCriterion();
    if (criterion == appliedSortCriterion)
        return;
    appliedSortCriterion = criterion;
    // The usual direction of the criterion: newest first, names and sizes ascending. The
    // direction command below inverts it.
    bSortAscending = criterion == 3;
    InvertSortDirection();
}

void frmFileGallery::InvertSortDirection()
{
    bSortAscending = !bSortAscending;
    cmdSortDir->setIcon(imgIconStore16px().image(bSortAscending ? QStringLiteral("sort-az") : QStringLiteral("sort-za")));
    if (bIsActivated) {
        curPage = 1;
        FillGalleryPage(false);
    }
}

void frmFileGallery::TileSizeChanged()
{
    const int position = slidImageSize->value();
    slidImageSize->setToolTip(tileSizeName(position));
    tileWidth = tileSizeOf(position);
    if (bIsActivated)
        FillGalleryPage(true);
}

void frmFileGallery::RowsPerPageChosen(int entry)
{
    for (int i = 1; i <= 4; ++i)
        mnuRowsPerPageCount.at(i - 1)->setChecked(i == entry);
    rowsPerPage = rowsPerPageEntry(entry);
    if (bIsActivated)
        FillGalleryPage(false);
}

void frmFileGallery::PrevPage()
{
    curPage = std::max(1, curPage - 1);
    FillGalleryPage(false);
}

void frmFileGallery::NextPage()
{
    ++curPage;
    FillGalleryPage(false);
}

void frmFileGallery::AttachSelectedFile()
{
    const int id = GetSelectedFileID();
    if (id <= 0)
        return;
    retSelectedFileID = id;
    accept();
}

void frmFileGallery::OpenTileFile(int tile)
{
    uctHelp->HideTipWindow();
    const int id = tileFileID(tile);
    if (id <= 0)
        return;
    dbFile file;
    file.ID = id;
    file.LoadPropertiesFromDB(0);
    file.ExecuteFile(nullptr, 2);
}

void frmFileGallery::OpenSelectedFile()
{
    OpenTileFile(m_selection.onlySelected());
}

void frmFileGallery::SaveSelectedFileAs()
{
    uctHelp->HideTipWindow();
    const int id = GetSelectedFileID();
    if (id <= 0)
        return;
    dbFile file;
    file.ID = id;
    file.LoadPropertiesFromDB(0);
    file.SaveToDisk(2, this);
}

void frmFileGallery::ReplaceSelectedFile()
{
    uctHelp->HideTipWindow();
    const int id = GetSelectedFileID();
    if (id <= 0)
        return;
    dbFile file;
    file.ID = id;
    file.LoadPropertiesFromDB(0);
    frmFileUploader uploader(this);
    uploader.replaceFile = &file;
    uploader.currentTask = 6;
    uploader.loadForm();
    uploader.exec();
    if (uploader.uploadCount > 0)
        FillGalleryPage(false);
}

void frmFileGallery::OpenUploader(bool bulk)
{
    frmFileUploader uploader(this);
    uploader.currentTask = 4;
    uploader.bulkUploadMode = bulk;
    uploader.loadForm();
    uploader.exec();
    if (uploader.uploadCount > 0)
        FillGalleryPage(false);
}

// Each selected file goes with its references in a transaction of its own: a file whose
// references could not all be cleared keeps its row, and files deleted before a failure stay
// deleted. The files' local copies go once their transaction has committed.
void frmFileGallery::DeleteSelectedFiles()
{
    uctHelp->HideTipWindow();
    const int k = CountSelectedFiles();
    if (k == 0)
        return;
    const QString text = QStringLiteral("Current selection of %1 file(s) will be deleted from database, ").arg(k) + crlf
                         + QStringLiteral("Any references as file attachments will also be removed from related records.") + crlf
                         + QStringLiteral("(Original files which are used for upload will not be effected by this action)") + crlf + crlf
                         + QStringLiteral("Proceed?");
    if (ShowMessageBox(text, 1, 1, QStringLiteral("Delete File"), 2, false, false) != 2)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (int t = 1; t <= tileCount(); ++t) {
        if (!m_selection.isSelected(t))
            continue;
        dbFile file;
        file.ID = tileFileID(t);
        if (file.LoadPropertiesFromDB(0) <= 0)
            continue;
        TransactionScope transaction;
        if (!transaction.isOpen())
            continue;
        if (file.DeleteAllReferences() == 1 && file.DeleteFileData() == 1)
            transaction.commit();
    }
    QApplication::restoreOverrideCursor();
    FillGalleryPage(false);
}

void frmFileGallery::TileButtonReleased(int tile, Button button, Qt::KeyboardModifiers modifiers)
{
    uctHelp->HideTipWindow();
    bool menu = false;
    bool overTile = false;
    if (tile > 0) {
        menu = m_selection.releaseOverTile(tile, button, modifiers.testFlag(Qt::ControlModifier));
        overTile = menu;
    } else {
        if (button == Button::Middle)
            return;
        menu = m_selection.pressOnEmpty(button, modifiers != Qt::NoModifier);
    }
    for (int t = 1; t <= tileCount(); ++t)
        placeTileFrame(t);
    RefreshPageInfo(overTile);
    if (menu)
        mnuPopUpImage->popup(QCursor::pos());
}

int frmFileGallery::tileOf(QObject *control) const
{
    for (int t = 0; t < m_tilePictures.size(); ++t) {
        if (m_tilePictures.at(t) == control || m_tileFrames.at(t) == control)
            return t + 1;
    }
    return 0;
}

void frmFileGallery::PointerOverTile(int tile, QPoint inside)
{
    QLabel *picture = tilePicture(tile);
    if (!picture || !IsFormInForeground(this))
        return;
    if (vScroller->isEnabled())
        resGallery->setFocus();
    if (!mnuShowQuickTip->isChecked())
        return;
    if (uctQuickTip->curTipIndex != tile)
        uctQuickTip->HideTipWindow();
    uctQuickTip->setTipData(QStringLiteral("File Information"), picture->property("info").toString(), 250, 0,
                            qint16(tile), false);
    const int areaLeft = twipsOf(resGallery->x());
    const int areaTop = twipsOf(resGallery->y());
    const int left = twipsOf(picture->x());
    const int y = areaTop + twipsOf(picture->y()) + twipsOf(inside.y());
    if (twipsOf(resGallery->width()) / 2 > left + 250)
        uctQuickTip->SetTipPosition(areaLeft + left + twipsOf(picture->width()) - 250, y, 7);
    else
        uctQuickTip->SetTipPosition(areaLeft + left + 250, y, 8);
    uctQuickTip->ProcessMouseMoveInside(twipsOf(inside.x()), twipsOf(inside.y()));
}

bool frmFileGallery::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (watched == resGallery) {
            if (IsFormInForeground(this)) {
                resGallery->setFocus();
                PropagateMouseMoveOutside(this);
            }
        } else if (watched == m_client) {
            if (IsFormInForeground(this))
                PropagateMouseMoveOutside(this);
        } else if (watched == slidImageSize) {
            if (IsFormInForeground(this))
                slidImageSize->setFocus();
        } else if (m_tilePictures.contains(static_cast<QLabel *>(watched))) {
            PointerOverTile(tileOf(watched), mouse->position().toPoint());
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonDblClick && tileOf(watched) > 0) {
        OpenTileFile(tileOf(watched));
        return true;
    }
    if (event->type() == QEvent::Wheel && (watched == resGallery || tileOf(watched) > 0)) {
        GalleryWheel(static_cast<QWheelEvent *>(event)->angleDelta().y());
        return true;
    }
    const bool onArea = watched == resGallery;
    const int tile = onArea ? 0 : tileOf(watched);
    if ((onArea && event->type() == QEvent::MouseButtonRelease) || (tile > 0 && event->type() == QEvent::MouseButtonRelease)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const Button b = mouse->button() == Qt::RightButton ? Button::Right
                         : mouse->button() == Qt::LeftButton ? Button::Left
                                                              : Button::Middle;
        TileButtonReleased(tile, b, mouse->modifiers());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmFileGallery::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_A && event->modifiers().testFlag(Qt::ControlModifier)) {
        SelectAllTiles();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

// ---- window events -----------------------------------------------------------------------

void frmFileGallery::showEvent(QShowEvent *event)
{
    if (!m_loaded)
        loadForm();
    QDialog::showEvent(event);
    if (!bIsActivated) {
        TraceProcedure(procActivate);
        bIsActivated = true;
    }
}

void frmFileGallery::changeEvent(QEvent *event)
{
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
    if (!isMaximized() && (width() < TwipsToPixels(minWidth) || height() < TwipsToPixels(minHeight))) {
        resize(std::max(width(), TwipsToPixels(minWidth)), std::max(height(), TwipsToPixels(minHeight)));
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
    const int w = twipsOf(width());
    const int h = twipsOf(m_client->height()) + 900;
    place(resGallery, 240, 1500, w - 600, h - 3850);
    galleryHeight = twipsOf(resGallery->height());
    const int galleryLeft = 240;
    const int galleryTop = 1500;
    const int galleryWidth = w - 600;
    const int galleryH = h - 3850;
    place(vScroller, galleryLeft + galleryWidth - 285, galleryTop + 15, 270, galleryH);
    vScroller->raise();
    placeAt(txtSearch, galleryLeft, galleryTop - 420);
    placeAt(cmdSearch, galleryLeft + twipsOf(txtSearch->width()) + 100, galleryTop - 420);
    placeAt(lblImgSize, twipsOf(cmdSearch->x() + cmdSearch->width()) + 500, galleryTop - 420 + 15 + 45);
    placeAt(slidImageSize, twipsOf(lblImgSize->x() + lblImgSize->width()) + 100, galleryTop - 420 - 85);
    placeAt(cmdSortDir, galleryLeft + galleryWidth - twipsOf(cmdSortDir->width()) - 30, galleryTop - 420 - 15);
    placeAt(cmbSortBy, twipsOf(cmdSortDir->x() - cmbSortBy->width()) - 180, galleryTop - 420 - 15);
    placeAt(lblSortBy, twipsOf(cmbSortBy->x() - lblSortBy->width()) - 100, galleryTop - 420 + 60);
    placeAt(cmdPrevPage, galleryWidth / 2 - 1000 - twipsOf(cmdPrevPage->width()), galleryTop + galleryH + 100);
    placeAt(cmdNextPage, galleryWidth / 2 + 1000, galleryTop + galleryH + 100);
    placeAt(lblPageInfo, galleryWidth / 2 - 800, galleryTop + galleryH + 160);
    placeAt(cmdExit, w - twipsOf(cmdExit->width()) - 500, h - 1700);
    placeAt(cmdAttach, twipsOf(cmdExit->x()) - 2400, h - 1700);
    place(cmdHelp, w - 850, 60, 615, 555);
    uctHelp->SetTipPosition(w - 850, 60 + 0.8 * 555, 6);
    for (QPushButton *b : {cmdUpload, cmdBulkUpload, cmdUpdate, cmdSaveAs, cmdDelete})
        b->move(b->x(), cmdExit->y());
}

void frmFileGallery::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
}

void frmFileGallery::done(int result)
{
    if (!m_prefsSaved) {
        TraceProcedure(procUnload);
        m_prefsSaved = true;
        SaveGalleryPrefs();
    }
    QDialog::done(result);
}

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
    frmFileGallery window(owner);
    window.currentTask = task;
    window.loadForm();
    window.exec();
    return {{QStringLiteral("retSelectedFileID"), window.retSelectedFileID}};
}
