/*
 * Each command first changes the state it stands for, such as the page, the sort direction or the
 * tile size, and then calls FillGalleryPage, with false to query again or true to lay out the rows
 * already read. The search, sort, size and row count handlers store their choice but leave the
 * page alone until bIsActivated is set. The file commands turn the selected tile into a file
 * identifier, load a dbFile with it and stop quietly when the identifier is not positive. Pointer,
 * wheel and button input on the tiles arrives through eventFilter, which finds the tile number and
 * passes it on to the public handlers.
 */
#include "records/gallery/frmFileGallery.h"

#include "common/MessageBox.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "files/dbFile.h"
#include "records/gallery/frmFileUploader.h"
#include "system/Environment.h"
#include "ui/ImageStore.h"
#include "ui/ShownText.h"
#include "ui/WindowHelpers.h"
#include "ui/ucQuickTip.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QWheelEvent>

#include <algorithm>

// The gallery's commands: search, sort, tile size, rows per page, paging, the file commands on
// the selected tiles, and the pointer, button, wheel and key handling of the tiles.

using namespace FileGalleryRules;

namespace {

const QString crlf = QStringLiteral("\r\n");

// The lower bound of 1 keeps a factor of 0 from turning each length into 0. With 15 twips per
// pixel, 100 pixels give 1500.
int twipsOf(int pixels)
{
    return pixels * std::max(1, environmentValues().twipsPerPixel);
}

} // namespace

void frmFileGallery::Search()
{
    if (!bIsActivated)
        return;
    // The new result may have fewer pages than the one shown, so the search starts from the first
    // page again.
    curPage = 1;
    FillGalleryPage(false);
}

void frmFileGallery::SearchModeChosen(bool allFields)
{
    // The two menu items act as one choice, so both are set here; FillGalleryPage reads the search
    // mode back from mnuSearchAllFields.
    mnuSearchAllFields->setChecked(allFields);
    mnuSearchFileName->setChecked(!allFields);
    if (bIsActivated)
        FillGalleryPage(false);
}

void frmFileGallery::SortCriterionChosen()
{
    const int criterion = sortCriterion();
    // Choosing the same criterion again keeps the direction the user may have inverted and saves a
    // query.
    if (criterion == appliedSortCriterion)
        return;
    appliedSortCriterion = criterion;
    // The usual direction of the criterion: newest first, names and sizes ascending. The
    // direction command below inverts it.
    bSortAscending = criterion == 3;
    // This flips the value just set, so criterion 3 ends up descending and the others ascending.
    // It also sets the icon and refills from page 1, which is why the direction is stored the
    // wrong way round before the call.
    InvertSortDirection();
}

void frmFileGallery::InvertSortDirection()
{
    bSortAscending = !bSortAscending;
    cmdSortDir->setIcon(imgIconStore16px().image(bSortAscending ? QStringLiteral("sort-az") : QStringLiteral("sort-za")));
    // The icon follows the direction even before activation; the query has to wait until the
    // window is active.
    if (bIsActivated) {
        curPage = 1;
        FillGalleryPage(false);
    }
}

void frmFileGallery::TileSizeChanged()
{
    const int position = slidImageSize->value();
    slidImageSize->setToolTip(ShownText::toolTip(tileSizeName(position)));
    tileWidth = tileSizeOf(position);
    // A new size needs no query, as the same rows are laid out in other columns. If 20 files were
    // read for 5 rows of 4 and the larger tiles leave 2 columns, they now fill 10 rows.
    if (bIsActivated)
        FillGalleryPage(true);
}

void frmFileGallery::RowsPerPageChosen(int entry)
{
    // Entries count from 1 and the list from 0. Unchecking the other three makes the items behave
    // as one choice.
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
    // There is no upper bound here: FillGalleryPage replaces curPage with the page number the
    // query hands back, and RefreshPageInfo sets whether the button can be used.
    ++curPage;
    FillGalleryPage(false);
}

void frmFileGallery::AttachSelectedFile()
{
    const int id = GetSelectedFileID();
    if (id <= 0)
        return;
    // The result must be stored before accept() ends the modal run, because the opener reads it
    // afterwards. Without a usable identifier the window stays open.
    retSelectedFileID = id;
    accept();
}

void frmFileGallery::OpenTileFile(int tile)
{
    uctQuickTip->HideTipWindow();
    const int id = tileFileID(tile);
    // tileFileID gives 0 for a tile number outside the page, so a call without a fitting tile ends
    // here.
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
    uctQuickTip->HideTipWindow();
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
    uctQuickTip->HideTipWindow();
    const int id = GetSelectedFileID();
    if (id <= 0)
        return;
    dbFile file;
    file.ID = id;
    file.LoadPropertiesFromDB(0);
    frmFileUploader uploader(this);
    // The uploader holds a pointer to the local file object. It is declared before the uploader
    // and therefore destroyed after it, so the pointer stays valid for the whole modal run.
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
    // A cancelled upload leaves the page, the selection and the scroll position as they are; a
    // refill would reset them.
    if (uploader.uploadCount > 0)
        FillGalleryPage(false);
}

// Each selected file goes with its references in a transaction of its own: a file whose
// references could not all be cleared keeps its row, and files deleted before a failure stay
// deleted. The files' local copies go once their transaction has committed.
void frmFileGallery::DeleteSelectedFiles()
{
    uctQuickTip->HideTipWindow();
    const int k = CountSelectedFiles();
    if (k == 0)
        return;
    const QString text = QStringLiteral("Current selection of %1 file(s) will be deleted from database, ").arg(k) + crlf
                         + QStringLiteral("Any references as file attachments will also be removed from related records.") + crlf
                         + QStringLiteral("(Original files which are used for upload will not be effected by this action)") + crlf + crlf
                         + QStringLiteral("Proceed?");
    // An answer of 2 goes ahead; any other leaves the files alone.
    if (ShowMessageBox(text, 1, 1, QStringLiteral("Delete File"), 2, false, false) != 2)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The tiles and their identifiers must stay in place during the loop, so the refill, which
    // clears them and the selection, comes after it.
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
        // The order matters: the file data is deleted after its references, and not at all when
        // DeleteAllReferences returns something other than 1. The commit needs both results to be
        // 1.
        if (file.DeleteAllReferences() == 1 && file.DeleteFileData() == 1)
            transaction.commit();
    }
    QApplication::restoreOverrideCursor();
    FillGalleryPage(false);
}

void frmFileGallery::TileButtonReleased(int tile, Button button, Qt::KeyboardModifiers modifiers)
{
    uctQuickTip->HideTipWindow();
    bool menu = false;
    bool overTile = false;
    if (tile > 0) {
        menu = m_selection.releaseOverTile(tile, button, modifiers.testFlag(Qt::ControlModifier));
        // The flag tells RefreshPageInfo whether the menu about to open belongs to a tile, since
        // the command states depend on it.
        overTile = menu;
    } else {
        if (button == Button::Middle)
            return;
        // On the empty area any modifier key counts, while over a tile just Ctrl does.
        menu = m_selection.pressOnEmpty(button, modifiers != Qt::NoModifier);
    }
    for (int t = 1; t <= tileCount(); ++t)
        placeTileFrame(t);
    // This must run before the popup, as it sets which menu items are shown and enabled for the
    // new selection.
    RefreshPageInfo(overTile);
    if (menu)
        mnuPopUpImage->popup(QCursor::pos());
}

// Returns the tile number from 1, or 0 for any other control. Pictures and frames are compared at
// the same index, so both lists must stay equally long; captions are not matched.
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
    // The balloon still belongs to another tile, so it is hidden before it gets this tile's text.
    if (uctQuickTip->curTipIndex != tile)
        uctQuickTip->HideTipWindow();
    uctQuickTip->setTipData(QStringLiteral("File Information"), picture->property("info").toString(), 250, 0,
                            qint16(tile), false);
    const int areaLeft = twipsOf(resGallery->x());
    const int areaTop = twipsOf(resGallery->y());
    const int left = twipsOf(picture->x());
    const int y = areaTop + twipsOf(picture->y()) + twipsOf(inside.y());
    // The balloon is anchored 250 twips inside the picture's edge that faces the middle of the
    // area. In an area 12000 twips wide, a picture starting at 1000 uses its right edge, as 6000
    // is more than 1250, and one starting at 7000 uses its left edge.
    if (twipsOf(resGallery->width()) / 2 > left + 250)
        uctQuickTip->SetTipPosition(areaLeft + left + twipsOf(picture->width()) - 250, y, 7);
    else
        uctQuickTip->SetTipPosition(areaLeft + left + 250, y, 8);
    uctQuickTip->ProcessMouseMoveInside(twipsOf(inside.x()), twipsOf(inside.y()));
}

bool frmFileGallery::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtSearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Search();
            // Taking Enter here keeps it from reaching the dialog, where it would press a default
            // button.
            return true;
        }
        return false;
    }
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
            // The event position is relative to the picture, which is what PointerOverTile
            // expects.
            PointerOverTile(tileOf(watched), mouse->position().toPoint());
        }
        // Moves are observed but not consumed, so the control under the pointer still gets them.
        return false;
    }
    if (event->type() == QEvent::MouseButtonDblClick && tileOf(watched) > 0) {
        // The file is found by tile number, so it opens whatever the clicks did to the selection.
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
        // Buttons other than left and right are treated as the middle one.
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
    // The modifiers are those held when A is released, so letting go of Ctrl first selects
    // nothing.
    if (event->key() == Qt::Key_A && event->modifiers().testFlag(Qt::ControlModifier)) {
        SelectAllTiles();
        return;
    }
    QDialog::keyReleaseEvent(event);
}
