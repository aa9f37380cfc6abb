#pragma once

#include "common/KeyedCollection.h"
#include "data/query/PageSeek.h"
#include "records/lists/GridClickRules.h"
#include "records/lists/GridMenuFacts.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QWidget>

#include <memory>
#include <vector>

class FlexGrid;
class PageNumberModel;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;
class RecordListForm;
class ScriptEngine;
class dbColumn;
class dbDataSet;
class dbDesObject;
class dbMenu;
class dbTable;
class dbView;
class scriptMath;
class sqlQuery;
class ucDataTable;
class vwColumn;

// The record grid: one page of a catalog's records through a view, in a table with a fixed
// header row, one column per field of the view that the user may read and one row per record,
// with a pager and scroll bars of its own, a caption label and an action button. It is the
// inner grid of a record-list panel (ucDataTable) in one of three placements: 1 a sub-list
// field on a record form, 2 a data-menu list in a record window, 7 the list page of a catalog.
//
// Row data of a data row is the record identifier (negated while the row is marked), column
// data of a grid column the field identifier; after the last field comes a filler column of
// no field, stretched to the visible right edge. Sizes are twips.
class ucDataGrid : public QWidget
{
    Q_OBJECT

public:
    explicit ucDataGrid(QWidget *parent = nullptr);
    ~ucDataGrid() override;

    // ---- public variables (set by the host panel unless said otherwise) -------------------
    dbDesObject *designObject = nullptr;   // the host list's placement; only rebound here
    dbTable *targetTable = nullptr;        // the catalog listed
    dbColumn *targetColumn = nullptr;      // the relationship field of a sub-list or data menu
    dbMenu *targetMenu = nullptr;          // placement 2: the data menu
    dbView *currentView = nullptr;         // the view shown (set by initializeItemView)
    bool isLoaded = false;                 // a page has been filled
    int xFilterObjectRowID = 0;            // placements 1 and 2: the parent record
    FlexGrid *refGridControl = nullptr;    // the table, set at creation, cleared by Kill
    QPushButton *refNewSubRecButton = nullptr;
    QPushButton *refInsSubRecButton = nullptr;
    // The fields shown, in grid-column order (set by the grid itself).
    QList<dbColumn *> displayedColumns;

    // RecordScope 15: the marked rows when any row is marked, else the rows of the contiguous
    // selection; 16: the data rows; else 0. 0 without data rows.
    int rowCount(int reqScope) const;
    QLabel *labelObject() const;
    // Clears the row marks, selects every data row and shows how many in the status bar of the
    // form that holds the grid; the number selected, 0 (and nothing changes) without data rows.
    int SelectAllRows();
    // Binds the grid to its placement and view: 1 a sub-list field (the records related through
    // targetColumn), 2 a data-menu list (targetMenu; with a relationship field both sub-record
    // buttons show), 7 a catalog's list page (targetTable). Without a view (or a view of
    // identifier 0) the owner's default view is shown, or a view of the catalog's placed fields
    // when it has none, and the sort keys stay. acsRight changes nothing in the grid.
    void initializeItemView(int acsRight, int dispLoc, dbView *targetView = nullptr);
    // After the model was loaded again: binds the catalog, field, data menu, view, placement
    // and the fields shown to the new objects of the same identifiers; 1, or -4 when one of
    // them is gone.
    int RefreshModuleObjects();
    // The record identifiers of the selected records, top down, always positive: the marked
    // rows when any row is marked, else the rows of the contiguous selection.
    QList<int> GetSelectedRecordList() const;
    // The deferred handling of the user's selection change (run by the command controller on
    // the active record list): with Ctrl held (and neither Home nor End) rows are marked or
    // unmarked, otherwise every mark is cleared; the status bar then shows "n rows selected"
    // for two or more selected records, else nothing.
    void Manage_gridControl_SelChange();
    // Fits the record-list menu of the main window to this grid before it pops up: the command
    // controller sets the items by the rights and the active object, then by this grid's facts.
    void PrepareGridContextMenu(QMenu *gridMenu);
    // The names the menu's captions carry and what the selection may be linked to.
    GridMenuFacts gridMenuFacts() const;
    // Only the header row stays; the selection is not highlighted.
    void RemoveAllRows();
    // No rows, and the status bar and the pager say so: a search that can match nothing.
    void ShowNoRecords();
    // The look of the parent record's state: 0 deactivated and 3 discarded grey the header and
    // the selection and disable the pager (3 greys the caption, 0 disables it), 1 and 2 show
    // the normal colours; other values change nothing. The grid itself stays usable.
    void setActivityState(int newActState);
    // The state last set (1 until one is): the pager follows it when it is made again.
    int activityState() const { return m_activityState; }
    // Reads a page into the grid (task 0), or hands the list's statement over for export (22),
    // print (25) or copy (27) with the scope (15 selected, 16 all, 17 the current query).
    void ReloadDataGridContent(int currentTask = 0, int reqScope = 0);
    // The listed records changed (the notice of a save, a deletion or an import): the next
    // reload of a page beyond the first finds the place of its first row afresh, as the change
    // may have moved it.
    void noteRecordsChanged() { m_recordsChanged = true; }
    // Releases the model objects, the sort keys and the control references and disables the
    // control; called by the host before it drops the grid.
    void Kill();

    // The placement given to initializeItemView (0 before).
    int placementCode() const { return placement; }
    // The page shown, from 1 (0 before the first initialisation).
    int pageShown() const { return currentPage; }

protected:
    // Receives the statement of a hand-over task after the paging step, with the scope and the
    // rows of the page shown, and passes the record-list request to its receiver: 27 copies the
    // records to the clipboard at once, 22 and 25 hand the request to the command controller
    // for the export ("frmExport") and print ("frmPrintSettings") dialogs; the request keeps
    // the statement alive. The grid's rows, pager and status stay as they were.
    virtual void HandOverRecordSet(int task, int scope, sqlQuery &statement, qint64 skip, int take);

    void resizeEvent(QResizeEvent *event) override;
    // The mouse on the grid's cells: the pointer position, clicks, double-clicks and the
    // right button.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The caption's text by the parent record's state, readable on the caption's colour.
    void paintCaptionText();

    // ---- set-up and look --------------------------------------------------------------------
    void createControls();
    void PrepareControl();
    void ApplyFixedAppearance();
    void LayoutControls();

    // ---- the hosts ------------------------------------------------------------------------------
    ucDataTable *GetHostDataTable() const;
    RecordListForm *GetParentForm() const;
    // The grid is in the user's sight on its form, or belongs to the active record list.
    bool IsSeenOnForm(RecordListForm *form) const;
    // Panel 1 of the form's status bar, written only by a grid that is seen there.
    void ShowStatusText(const QString &text) const;
    // Tells the user that the list could not be read ("SQL Error"), with the database's reason,
    // once for each reading of the list (PrepareGridQuery starts one); while the way to the
    // database is gone (a server outage) the message names the database and says that the
    // connection is lost, not that the view or the rights are at fault.
    void ReportReadFailure();

    // ---- columns and the statement ------------------------------------------------------------
    void SetupGridColumns(int viewID);
    dbView *GetDefaultView();
    dbView *BuildAutoView(dbTable *catalog);
    void PlaceSubRecordButtons();
    void BuildGridColumns(dbView *view);
    void BuildSortKeyList();
    void ClearSortKeys();
    // The sort keys were taken from this view as it sorts now: its reload keeps the header
    // clicks made since. Each key's field becomes the model's current one of its identifier;
    // a key whose field is gone goes.
    bool SortKeysFollow(const dbView *view) const;
    void RebindSortKeys();
    std::unique_ptr<sqlQuery> BuildGridQuery();
    // The list's statement as a reload reads it: display values, the catalog's result cache,
    // and the text indexes made before text sorted as it does now rebuilt once. A new reading
    // of the list: its failure is told again.
    std::unique_ptr<sqlQuery> PrepareGridQuery();
    // Before a reload by the user: recalculates, each once, the catalogs marked for
    // recalculation whose computed fields the view's filter compares, and the listed catalog
    // when it is marked and a sort key is computed or a shown field is computed over related
    // records. A catalog whose run was done is no longer marked; a cancel stops the walk with
    // a hint; a run that could not read the records leaves its catalog marked.
    void RecalculateStaleComputedFields();
    // Reads the rows of a page of the list; false when the select failed. With list, *list
    // gets the list's select (selectStatementText's), made with the page's.
    bool FetchPage(sqlQuery &statement, const PageSeek &seek, std::unique_ptr<dbDataSet> &rows,
                   QString *list = nullptr);
    // A reload of a page beyond the first of the list shown (the same statement): counted, and
    // read from its first row's keys, so that the engine passes over no rows before it. The rows
    // before that row are counted where the change may have moved it (a notice, another count
    // than the list had; with a search in the scan of the count), so that the page holds the
    // rows it would hold read from the start. False when it does not apply: nothing ran then.
    bool ReloadFromFirstRow(sqlQuery &statement, bool searched);
    // A search's page read with the count of the records found in the same scan: the page shown
    // now, or their last page when they end before it. False when the select failed; *total
    // stays -1 when the engine could not count in the scan. *list as FetchPage gives it.
    bool ReadCountedPage(sqlQuery &statement, std::unique_ptr<dbDataSet> &rows, qint64 *total, QString *list);
    // Shows the page read (or, after a failed read, keeps the rows shown and says so) with the
    // pager and the status for the total, and keeps what a page turn of the same list needs.
    void ShowReadPage(sqlQuery &statement, std::unique_ptr<dbDataSet> rows, qint64 total, bool fetchFailed,
                      const QString &listed);
    // Adds the rows of the page; true when a computed cell was marked as possibly out of date.
    bool FillPage(dbDataSet &rows, int pageSize);
    // Before a page is written over the rows shown: as RemoveAllRows leaves the grid, but the
    // rows stay to be written over.
    void ReleaseRowsForPage();
    void ShowStatusOfPage(qint64 total);

    // ---- pager ----------------------------------------------------------------------------------
    void RefreshPager(qint64 total);
    void GoToPage(int page);
    void PageBoxEntered();
    // A page turn: the page of the list shown, with the count kept, read from the nearest row
    // the grid knows (the rows after or before the page shown, or the start or end of the
    // list). A list whose statement changed since (another search, sort or view) is counted
    // and read again, as is one that ran out of rows before the page.
    void TurnToPage(int page);
    int pageSize() const;

    // ---- clicks on the cells and the buttons ---------------------------------------------------
    // The pointer is over the text of a non-empty relationship cell of a data row.
    bool IsOverLinkText(double x, double y) const;
    GridClickRules::Pointer pointerAt(double x, double y) const;
    void gridControl_Click();
    void gridControl_DblClick();
    void gridControl_MouseUp(Qt::MouseButton button, const QPoint &globalPos);
    void ShowGridContextMenu(const QPoint &globalPos);
    // Gives the grid the focus, so that its list is the active one when a command of its own
    // buttons or menu runs; false when the grid went while the focus moved.
    bool FocusOwnList();
    void cmdShowPopupMenu_Click();
    // Opens the file of a row of the files table with the desktop.
    void OpenFileOfRow(int fileID);

    // ---- the header: sorting and column widths ------------------------------------------------
    // Chooses the pointer over the grid at x, y: the hand over link text and over a sortable
    // header, the sizing arrow near a header border, else the arrow.
    void SetPointerShape(double x, double y);
    // A press on the header: back to the first row; near a border a drag of it begins.
    void HeaderPress();
    void MoveBorderMarker();
    void BorderDropped();
    // A double-click on a header border fits the column before it to its texts.
    void FitColumnAtBorder();
    // A click on a field's header makes it the first sort key, or reverses it, and reloads.
    void SortByHeader();

    // ---- row marks and selection -----------------------------------------------------------------
    // A selection change made by the user is handled later, on the active record list.
    void gridControl_SelChange();
    void gridControl_LeaveCell();
    void gridControl_KeyUp(int keyCode, Qt::KeyboardModifiers shift);
    // Marks the block of rows, or unmarks a single marked row (the current row then moves to
    // the first row still marked, else to the last data row). A block is cut to the data rows.
    void MarkRows(int firstRow, int rowCount);
    void ClearRowMarks();
    int CountMarkedRows() const;
    // Paints a row as marked (the selection colour of the moment) or gives its cells back the
    // colours they had before it was marked.
    void PaintRowMark(int row, bool marked);

    // ---- own scroll bars ---------------------------------------------------------------------
    void RefreshHorizontalScroll();
    void RefreshVerticalScroll();
    void hScrollerChange();
    void vScrollerMoved();
    void gridScrolled();
    int fittingRows() const;

    // controls
    FlexGrid *gridControl = nullptr;
    QLabel *lblCaption = nullptr;
    QFrame *framNavigate = nullptr;
    QPushButton *cmdShowPopupMenu = nullptr;
    QPushButton *cmdNewSubRecord = nullptr;
    QPushButton *cmdInsertSubRecord = nullptr;
    QLabel *lblPage = nullptr;
    QComboBox *cmbPages = nullptr;
    PageNumberModel *m_pageNumbers = nullptr;   // the items of cmbPages
    // Widens the page box for the digits of the last page (never below its designed width).
    void FitPageBox(int pageCount);
    QPushButton *cmdFirstPage = nullptr;
    QPushButton *cmdPrevPage = nullptr;
    QPushButton *cmdNextPage = nullptr;
    QPushButton *cmdLastPage = nullptr;
    // Switches a scroll bar on (range 0 to the bars' maximum) or off; a bar that is off shows no
    // handle and stands at 0, so that nothing stays scrolled that the user cannot scroll back.
    static void setScrollerActive(QScrollBar *bar, bool active);
    QScrollBar *hScroller = nullptr;
    QScrollBar *vScroller = nullptr;
    QWidget *picMask = nullptr;
    QFrame *picDragger = nullptr;
    QLabel *picDragger200 = nullptr;
    QLabel *lblFontInfo = nullptr;

    // state
    int placement = 0;
    int currentPage = 0;
    int m_activityState = 1;
    // The list the page shown was read from (its statement without a page; empty when none),
    // the count of that list and the sort-key values of the page's first and last rows.
    struct ListedPage {
        QString statement;
        qint64 total = 0;
        int page = 0;
        QVariantList firstKeys, lastKeys;
    };
    ListedPage m_listed;
    bool m_recordsChanged = false;   // noteRecordsChanged until the next reload
    bool m_readFailureTold = false;  // ReportReadFailure told this reading's failure
    // The list's sort keys, copies of the view's (header sorting changes them, never the view),
    // keyed by the field identifier's decimal text.
    KeyedCollection<vwColumn *> sortKeys;
    // The view the sort keys were last taken from, and its sort columns then (field, direction).
    int m_sortKeysViewID = 0;
    QList<std::pair<int, int>> m_sortKeysOfView;
    std::vector<std::unique_ptr<vwColumn>> m_sortKeyStore;
    std::unique_ptr<dbView> m_autoView;   // the view of the placed fields, never stored
    std::unique_ptr<ScriptEngine> gridScriptControl;
    std::unique_ptr<scriptMath> gridMathObject;
    int lastSelStart = 0;
    int lastSelCount = 0;
    // The cell colours of marked rows from before they were marked (a computed cell may be
    // coloured as out of date); emptied with the rows.
    QHash<int, QList<QColor>> m_unmarkedColours;
    // The statement of a hand-over while HandOverRecordSet runs.
    std::shared_ptr<sqlQuery> m_handOverStatement;
    int resizeColumn = 0;
    double mouseX = 0;
    double mouseY = 0;
    bool ignoreNextClick = false;
    int pointerShape = 0;          // 0 arrow, 9 sizing, 99 hand
    bool m_draggingBorder = false;
    bool m_releaseEndsDoubleClick = false;
    int leftColShown = -1;
    int fillerWidth = -1;
    bool m_prepared = false;
    bool m_settingBars = false;
    bool m_followingVBar = false;
};
