/*
 * Builds the page of tiles from the query result and scrolls it by moving the controls themselves.
 * FillGalleryPage removes the old tiles, reads or reuses m_page, and adds a picture, a caption, a
 * frame and a file identifier per row to four parallel lists, where tile n sits at index n - 1.
 * Positions are worked out in twips and converted to pixels when a control is placed. The scroll
 * position is not stored: it is read from the first caption, and bUpdateScrollBar keeps
 * GalleryScrolled from moving the tiles while the code itself sets the bar. Changes of the
 * selection end in placeTileFrame and RefreshPageInfo.
 */
#include "records/gallery/frmFileGallery.h"

#include "common/NumberHelpers.h"
#include "common/TextHelpers.h"
#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "data/model/dbDataSet.h"
#include "files/dbFile.h"
#include "system/Environment.h"
#include "ui/MarkupLabel.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/ucQuickTip.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>

#include <algorithm>
#include <cmath>

// The gallery's page: the tiles of the page query, their thumbnails and selection frames, the
// page information and command states, and the scrolling of the tiles.

using namespace FileGalleryRules;

namespace {

// Procedure numbers for TraceProcedure. placeTileFrame uses two of them, depending on whether the
// tile is selected.
enum : int {
    procFillGalleryPage = 1225,
    procLoadTileThumbnail = 1226,
    procSelectTile = 1228,
    procUnselectTile = 1229,
    procUnselectAllTiles = 1230,
    procSelectAllTiles = 1231,
    procRefreshPageInfo = 1232,
    procUnloadGalleryTiles = 1235
};

const QString crlf = QStringLiteral("\r\n");
// In twips. placeTileFrame has this height built into its 300 and 360, so they must change
// together.
constexpr int captionHeight = 300;
// Top of the first row when scrolled fully up. The scrolling methods use the same 75 as a literal,
// so a change here has to be made there too.
constexpr int tileTop = 75;

void place(QWidget *control, int left, int top, int width, int height)
{
    control->setGeometry(TwipsToPixels(QRect(left, top, width, height)));
}

// Control positions are whole pixels, so a twips value read back this way can differ slightly from
// the one that was placed.
int twipsOf(int pixels)
{
    return pixels * std::max(1, environmentValues().twipsPerPixel);
}

// The arrow with the hourglass while a page is laid out.
struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and upset the balance of the application's
    // cursor stack.
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

} // namespace

void frmFileGallery::UnloadGalleryTiles()
{
    // The controls are deleted at once, not on return to the event loop, so this must not run
    // while an event of one of the tiles is still being handled.
    TraceProcedure(procUnloadGalleryTiles);
    for (QLabel *l : std::as_const(m_tilePictures))
        delete l;
    for (MarkupLabel *l : std::as_const(m_tileCaptions))
        delete l;
    for (QLabel *l : std::as_const(m_tileFrames))
        delete l;
    // All four lists are emptied together with the selection, because a tile number is an index
    // into each of them.
    m_tilePictures.clear();
    m_tileCaptions.clear();
    m_tileFrames.clear();
    m_tileFileIDs.clear();
    m_selection.reset(0);
}

// The selection is lost on each fill, also when the rows are reused. The early return for a page
// without rows still updates the page information, and the busy pointer is restored on both ways
// out.
void frmFileGallery::FillGalleryPage(bool reuse)
{
    TraceProcedure(procFillGalleryPage);
    const BusyPointer busy;
    // The size is fixed for this layout. Later scrolling and frame placing must use the width the
    // tiles were built with, not a tileWidth changed since.
    pageTileWidth = tileWidth;
    const int scrollWidth = twipsOf(vScroller->width());
    m_columns = columnsFor(twipsOf(resGallery->width()), scrollWidth, pageTileWidth);
    const int filesPerPage = rowsPerPage * m_columns;
    UnloadGalleryTiles();
    // Reuse needs rows from an earlier query; without them the page is queried even when reuse was
    // asked for.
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
        // The page number comes back from the query, so paging continues from the page it really
        // delivered.
        curPage = m_page.curPage;
    }
    if (!m_page.rows) {
        RefreshGalleryScroller();
        RefreshPageInfo(false);
        return;
    }
    // The columns spread over the whole usable width; the picture is centred in its cell.
    const int usable = twipsOf(resGallery->width()) - 150 - scrollWidth;
    // With an area of 12000 twips, a scroll bar of 255 and 4 columns, 11595 is usable and the
    // pitch is 2899. For tiles of 2250 the offset is then 324, so the second column starts at 75 +
    // 2899 + 324 = 3298. The lower limit keeps at least 450 twips between neighbouring tiles.
    const int columnPitch = std::max(pageTileWidth + 450, int(std::nearbyint(double(usable) / m_columns)));
    const int offset = int(std::nearbyint((columnPitch - pageTileWidth) / 2.0));
    const int pitch = rowPitch(pageTileWidth);
    const int count = m_page.rows->recordCount;
    // Must come before the tiles are made, since placeTileFrame asks the selection about each of
    // them.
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

        // Rows count from 1, the grid from 0: with 4 columns, r = 6 gives column 1 and row 1, the
        // second tile of the second row.
        const int column = (r - 1) % m_columns;
        const int row = (r - 1) / m_columns;
        const int left = 75 + column * columnPitch + offset;
        const int top = tileTop + row * pitch;

        auto *frame = ShownText::newLabel(resGallery);
        frame->setObjectName(QStringLiteral("lblImageBG%1").arg(r));
        frame->setAutoFillBackground(true);
        frame->setFrameShape(QFrame::Box);
        // Frame and picture send their events to eventFilter, where tileOf recognises these two
        // kinds of control.
        frame->installEventFilter(this);
        auto *picture = ShownText::newLabel(resGallery);
        picture->setObjectName(QStringLiteral("imgData%1").arg(r));
        picture->setAlignment(Qt::AlignCenter);
        // PointerOverTile reads this property for the text of the details balloon.
        picture->setProperty("info", info);
        picture->installEventFilter(this);
        // Without tracking, moves arrive only while a button is held, and the balloon would not
        // appear on hovering.
        picture->setMouseTracking(true);
        picture->setCursor(Qt::PointingHandCursor);
        place(picture, left, top, pageTileWidth, pageTileWidth);
        // The caption: the name in a grey-bordered light yellow box, clipped with "..." when
        // wider than the tile (the full name then in its tooltip).
        auto *caption = new MarkupLabel(resGallery);
        caption->setObjectName(QStringLiteral("lblData%1").arg(r));
        place(caption, left, top + pageTileWidth, pageTileWidth, captionHeight);
        QString shown = name;
        // The text gets 60 twips less than the tile, so 2190 for a tile of 2250.
        if (GetTextWidth(name, caption->font(), 1) > pageTileWidth - 60) {
            shown = ClipTextToWidth(name, pageTileWidth - 60, caption->font(), QStringLiteral("..."), 1);
            caption->setToolTip(ShownText::toolTip(name));
        }
        caption->setText(BuildTooltipMarkup(shown, 1, 8421504, 12648447, 0, 9));
        // The controls must be in the lists before placeTileFrame looks them up by tile number.
        m_tilePictures << picture;
        m_tileCaptions << caption;
        m_tileFrames << frame;
        m_tileFileIDs << id;
        placeTileFrame(r);
        LoadTileThumbnail(picture, r);
        // Children added to a parent that is already visible stay hidden until they are shown.
        frame->show();
        picture->show();
        caption->show();
        // The frame covers the whole tile, so it has to lie beneath the picture and caption to act
        // as a border.
        frame->lower();
    }
    m_rows = rowsFor(count, m_columns);
    galleryHeight = twipsOf(resGallery->height());
    contentHeight = FileGalleryRules::contentHeight(m_rows, pageTileWidth);
    // Asks RefreshGalleryScroller to move the bar to the tiles' position, here the top. The flag
    // is cleared again afterwards because that method returns early, leaving it set, when nothing
    // needs scrolling.
    bUpdateScrollBar = true;
    RefreshGalleryScroller();
    bUpdateScrollBar = false;
    RefreshPageInfo(false);
}

void frmFileGallery::LoadTileThumbnail(QLabel *picture, int row)
{
    TraceProcedure(procLoadTileThumbnail);
    // The file as the page read it: a refill lays the same rows out again without a query.
    dbFile file;
    if (!m_page.rows || file.LoadPropertiesFromRow(*m_page.rows, row) <= 0)
        return;
    QImage image;
    // Files that are not images get no preview and keep the empty box.
    if (file.IsImageFile()) {
        const QString preview = file.cachePath(QStringLiteral(".ccp"));
        if (!preview.isEmpty() && !QFileInfo::exists(preview))
            file.CreatePreviewCache(0, 0, QString());
        // Checked again because creating the preview may have failed.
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
    // In a box of 150 by 150 pixels, an image of 800 by 400 has ratio 2 and becomes 150 by 75,
    // moved down by 37. One of 300 by 600 becomes 75 by 150, moved right by 37.
    if (double(box.width()) / box.height() >= ratio) {
        const int width = int(std::lround(box.height() * ratio));
        picture->setGeometry(box.x() + (box.width() - width) / 2, box.y(), width, box.height());
    } else {
        const int height = int(std::lround(box.width() / ratio));
        picture->setGeometry(box.x(), box.y() + (box.height() - height) / 2, box.width(), height);
    }
    // The pixmap is stretched to fill the label, so the label must already have the image's
    // proportions.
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
    // The place is taken from the caption because LoadTileThumbnail may have shrunk and moved the
    // picture. The caption keeps its distance from the tile's top, also after scrolling.
    const int left = twipsOf(caption->x());
    const int top = twipsOf(caption->y()) - pageTileWidth;
    const int width = twipsOf(caption->width());
    const bool selected = m_selection.isSelected(tile);
    TraceProcedure(selected ? procSelectTile : procUnselectTile);
    QPalette pal = frame->palette();
    pal.setColor(QPalette::Window, selected ? QColor(Qt::red) : QColor(Qt::white));
    frame->setPalette(pal);
    // For a tile of 2250 the red frame is 2310 wide and 2610 high, the white one 2250 by 2550.
    if (selected)
        place(frame, left - 30, top - 30, width + 60, pageTileWidth + 360);
    else
        place(frame, left, top, width, pageTileWidth + 300);
}

void frmFileGallery::RefreshGalleryScroller()
{
    const int overflow = contentHeight - galleryHeight;
    // Less than 16 twips of overflow is not worth scrolling; the bar is then disabled and keeps
    // its value.
    if (overflow < 16) {
        vScroller->setEnabled(false);
        return;
    }
    vScroller->setEnabled(true);
    // The page step relates the visible height to the hidden part. With 9000 visible of 27000 and
    // a maximum of 100, it is 9000 * 100 / 18000 = 50, and the single step 10.
    const int large = std::min(int(double(galleryHeight) * vScroller->maximum() / overflow), 30000);
    vScroller->setPageStep(std::max(1, large));
    vScroller->setSingleStep(std::max(1, large / 5));
    if (bUpdateScrollBar) {
        // The reverse of the formula in GalleryScrolled; the two must stay in step. For heights of
        // 9000 and 27000 the span is -18150, so a first row at 75 gives position 0 and one at
        // -9000 gives 50.
        const int span = galleryHeight - contentHeight - 150;
        const int position = span != 0 ? int(std::lround(double(firstRowTop() - 75) * 100 / span)) : 0;
        // The flag is still set during this call, so the change it causes does not move the tiles.
        vScroller->setValue(std::clamp(position, vScroller->minimum(), vScroller->maximum()));
        bUpdateScrollBar = false;
    }
}

int frmFileGallery::firstRowTop() const
{
    if (m_tileCaptions.isEmpty())
        return tileTop;
    // Measured from the caption, as the first picture may sit lower than its tile's top when it
    // shows a wide image.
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
    // One pixel amount is used for all controls, so the tiles keep their distances; an offset that
    // converts to 0 pixels moves nothing.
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
    uctQuickTip->HideTipWindow();
    if (bUpdateScrollBar || contentHeight < galleryHeight || m_tileCaptions.isEmpty())
        return;
    // Both heights are worked out afresh, so the target fits the area's present size.
    galleryHeight = twipsOf(resGallery->height());
    contentHeight = FileGalleryRules::contentHeight(m_rows, pageTileWidth);
    // Works towards an absolute target and subtracts the present top, so rounding does not add up
    // over many moves. With heights of 9000 and 27000, position 50 puts the first row at -9000;
    // coming from 75, the offset is -9075.
    const double offset = double(position) * (galleryHeight - contentHeight - 150) / 100 + 75 - firstRowTop();
    moveTiles(int(std::lround(offset)));
}

void frmFileGallery::GalleryWheel(int amount)
{
    uctQuickTip->HideTipWindow();
    if (contentHeight < galleryHeight || m_tileCaptions.isEmpty())
        return;
    int step = wheelStep(pageTileWidth);
    if (amount > 0) {
        const int top = firstRowTop();
        // The first row is already at rest, so just the bar is refreshed.
        if (top >= 75) {
            RefreshGalleryScroller();
            return;
        }
        // Shortens the last step so that the first row stops at 75: from -400 with a step of 1000
        // it moves 475.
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
        // Ends the movement with the last caption 150 twips above the lower edge. With h = 9000,
        // bottom = 9500 and a step of 1000, the step becomes 650 and the caption ends at 8850.
        if (h - 75 > bottom - step)
            step = bottom - h + 150;
        moveTiles(-step);
    }
    // The tiles have moved already; the bar now follows them, and the flag stops its change from
    // moving them again.
    bUpdateScrollBar = true;
    RefreshGalleryScroller();
    bUpdateScrollBar = false;
}

void frmFileGallery::RefreshPageInfo(bool overTile)
{
    TraceProcedure(procRefreshPageInfo);
    const int filesPerPage = rowsPerPage * m_columns;
    // Buttons and pop-up items take their states from this one result, so the same command is
    // enabled or disabled in both places.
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
    // value() gives 0 for an index outside the list, so tile 0 or a number past the last tile
    // yields 0, which callers take as no file.
    return m_tileFileIDs.value(tile - 1);
}

int frmFileGallery::GetSelectedFileID() const
{
    return tileFileID(m_selection.onlySelected());
}

void frmFileGallery::SelectAllTiles()
{
    TraceProcedure(procSelectAllTiles);
    m_selection.selectAll();
    // The frames show the selection, so each is drawn again after it changes.
    for (int t = 1; t <= tileCount(); ++t)
        placeTileFrame(t);
    RefreshPageInfo(false);
}

void frmFileGallery::UnselectAllTiles()
{
    TraceProcedure(procUnselectAllTiles);
    m_selection.unselectAll();
    for (int t = 1; t <= tileCount(); ++t)
        placeTileFrame(t);
    RefreshPageInfo(false);
}

QAction *frmFileGallery::popupItem(const QString &name) const
{
    for (QAction *a : mnuPopUpImage->actions()) {
        // The text must match exactly, and the first match wins; the caller gets null when no item
        // has that name.
        if (a->text() == name)
            return a;
    }
    return nullptr;
}
