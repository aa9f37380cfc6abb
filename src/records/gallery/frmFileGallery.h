#pragma once

#include "files/FileGalleryQuery.h"
#include "records/gallery/FileGalleryRules.h"
#include "ui/DialogRegistry.h"

#include <QDialog>
#include <QList>

class QAction;
class QComboBox;
class MarkupLabel;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollBar;
class QSlider;
class QStatusBar;
class QTimer;
class ucQuickTip;

// "File Gallery": the shared, completely uploaded files as thumbnail tiles, a page at a time,
// searched by name or by every file information and sorted by date, name or size. In select
// mode (currentTask 3) the attach button hands the selected file back in retSelectedFileID.
// The opener sets currentTask, shows it modally and reads retSelectedFileID; each opening uses
// a fresh window. The page query and the page math are FileGalleryQuery's, the selection and
// the geometry FileGalleryRules'.
class frmFileGallery : public QDialog
{
    Q_OBJECT

public:
    explicit frmFileGallery(QWidget *parent = nullptr);
    ~frmFileGallery() override;

    // ---- public variables ----------------------------------------------------------------
    int currentTask = 0;            // 0 browse, 3 select a file
    int retSelectedFileID = 0;      // the attached file; 0 when closed otherwise

    // Select mode for any owner (the registry's factory, the report designer's picture item):
    // shows the gallery modally and returns the attached file's identifier, 0 when cancelled.
    static int SelectFileFromGallery(QWidget *owner);
    // The registry's factory: handed "currentTask"; hands back "retSelectedFileID".
    static DialogRegistry::Values openFromRegistry(QWidget *owner, bool modal, const DialogRegistry::Values &handed);

    // Help balloon, sort rows, caption of the exit button, preferences, first page. Showing the
    // window does it when not done.
    void loadForm();
    void LoadGalleryPrefs();
    void SaveGalleryPrefs();
    // Lays the page out: a new query (reuse false) or the rows already read (reuse true).
    void FillGalleryPage(bool reuse);
    void RefreshPageInfo(bool overTile);
    void RefreshGalleryScroller();
    void SelectAllTiles();
    void UnselectAllTiles();
    int CountSelectedFiles() const { return m_selection.count(); }
    int GetSelectedFileID() const;

    // Commands.
    void Search();
    void InvertSortDirection();
    void SortCriterionChosen();
    void TileSizeChanged();
    void RowsPerPageChosen(int entry);
    void SearchModeChosen(bool allFields);
    void PrevPage();
    void NextPage();
    void AttachSelectedFile();
    // File commands on the selected tile(s) or a tile's file.
    void OpenSelectedFile();
    void OpenTileFile(int tile);
    void SaveSelectedFileAs();
    void ReplaceSelectedFile();
    void OpenUploader(bool bulk);
    void DeleteSelectedFiles();
    // Scroll bar change: places the first row for the position (0 top, 100 bottom).
    void GalleryScrolled(int position);
    // Wheel over the tile area: positive towards the first row; moves by half a row.
    void GalleryWheel(int amount);
    // Top of the first picture and bottom of the last caption, in the tile area's twips.
    int firstRowTop() const;
    int lastCaptionBottom() const;
    // A button released over tile 1..n, or on the empty area (tile 0).
    void TileButtonReleased(int tile, FileGalleryRules::Button button, Qt::KeyboardModifiers modifiers);

    // ---- state and controls as tests read them -------------------------------------------
    bool isActivated() const { return bIsActivated; }
    int currentPage() const { return curPage; }
    int rowsPerPageCount() const { return rowsPerPage; }
    int tileSize() const { return tileWidth; }
    int columnCount() const { return m_columns; }
    bool sortAscending() const { return bSortAscending; }
    int tileCount() const { return m_tileCaptions.size(); }
    int tileFileID(int tile) const;
    bool isTileSelected(int tile) const { return m_selection.isSelected(tile); }
    MarkupLabel *tileCaption(int tile) const { return m_tileCaptions.value(tile - 1); }
    QLabel *tilePicture(int tile) const { return m_tilePictures.value(tile - 1); }
    QWidget *tileArea() const { return resGallery; }
    QLineEdit *searchBox() const { return txtSearch; }
    QComboBox *sortBox() const { return cmbSortBy; }
    QSlider *sizeSlider() const { return slidImageSize; }
    QPushButton *prevButton() const { return cmdPrevPage; }
    QPushButton *nextButton() const { return cmdNextPage; }
    QPushButton *attachButton() const { return cmdAttach; }
    QPushButton *importButton() const { return cmdUpload; }
    QPushButton *bulkImportButton() const { return cmdBulkUpload; }
    QPushButton *exitButton() const { return cmdExit; }
    QLabel *pageInfoLabel() const { return lblPageInfo; }
    QString statusText() const;
    QAction *searchAllFieldsItem() const { return mnuSearchAllFields; }
    QAction *rowsPerPageItem(int entry) const { return mnuRowsPerPageCount.value(entry - 1); }
    QAction *popupItem(const QString &name) const;
    QMenu *popupMenu() const { return mnuPopUpImage; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void buildWindow();
    void layoutWindow();
    void UnloadGalleryTiles();
    void moveTiles(int offset);
    void placeTileFrame(int tile);
    // The thumbnail of the file of the page row (from 1).
    void LoadTileThumbnail(QLabel *picture, int row);
    int tileOf(QObject *control) const;
    int sortCriterion() const;

    bool bIsActivated = false;
    bool m_loaded = false;
    bool m_prefsSaved = false;
    int curPage = 1;
    int rowsPerPage = 5;
    bool bSortAscending = true;
    int appliedSortCriterion = 0;
    int tileWidth = 2250;
    int pageTileWidth = 2250;
    int m_columns = 1;
    int m_rows = 0;
    int galleryHeight = 0;
    int contentHeight = 0;
    bool bUpdateScrollBar = false;
    FileGalleryPage m_page;
    FileGalleryRules::Selection m_selection;

    QWidget *m_client = nullptr;
    QMenuBar *m_menuBar = nullptr;
    QStatusBar *stsBar = nullptr;
    QLabel *lblStatus = nullptr;
    QLabel *lblFormHeader = nullptr;
    QPushButton *cmdHelp = nullptr;
    ucQuickTip *uctHelp = nullptr;
    ucQuickTip *uctQuickTip = nullptr;   // the file-details balloon
public:
    ucQuickTip *detailsBalloon() const { return uctQuickTip; }
    QAction *detailsItem() const { return mnuShowQuickTip; }
    // A pointer move over tile t's picture at (x, y) pixels inside it.
    void PointerOverTile(int tile, QPoint inside);
private:
    QLineEdit *txtSearch = nullptr;
    QPushButton *cmdSearch = nullptr;
    QLabel *lblImgSize = nullptr;
    QSlider *slidImageSize = nullptr;
    QLabel *lblSortBy = nullptr;
    QComboBox *cmbSortBy = nullptr;
    QPushButton *cmdSortDir = nullptr;
    QWidget *resGallery = nullptr;
    QScrollBar *vScroller = nullptr;
public:
    QScrollBar *scroller() const { return vScroller; }
private:
    QPushButton *cmdPrevPage = nullptr;
    QPushButton *cmdNextPage = nullptr;
    QLabel *lblPageInfo = nullptr;
    QPushButton *cmdUpload = nullptr;
    QPushButton *cmdBulkUpload = nullptr;
    QPushButton *cmdAttach = nullptr;
    QPushButton *cmdExit = nullptr;
    QPushButton *cmdDelete = nullptr;    // hidden: the pop-up menu's commands as buttons
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdSaveAs = nullptr;
    QTimer *timerResizeDelayer = nullptr;
    QAction *mnuSearchFileName = nullptr;
    QAction *mnuSearchAllFields = nullptr;
    QList<QAction *> mnuRowsPerPageCount;
    QAction *mnuShowQuickTip = nullptr;
    QMenu *mnuPopUpImage = nullptr;
    QAction *mnuPopOpen = nullptr;
    QAction *mnuPopSaveAs = nullptr;
    QAction *mnuPopUpdate = nullptr;
    QAction *mnuPopSelectAll = nullptr;
    QAction *mnuPopDelete = nullptr;

    QList<QLabel *> m_tilePictures;
    QList<MarkupLabel *> m_tileCaptions;
    QList<QLabel *> m_tileFrames;
    QList<int> m_tileFileIDs;
};
