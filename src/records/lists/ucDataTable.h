#pragma once

#include "records/editors/RecordFormItem.h"
#include "reports/PrintedRecordList.h"
#include "script/ScriptRecordList.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <memory>

class FlexGrid;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class RecordListForm;
class dataStore;
class dbColumn;
class dbDesObject;
class dbMenu;
class dbTable;
class dbView;
class ucDataGrid;
class ucTextSimple;

// The record-list panel: a record grid with its tools (search box, view box, statistics
// boxes) for a catalog's list page (placement 7), a data-menu list (2) or a sub-list field (1).
// The record names the panel is asked for by expressions (the catalog, view, data menu,
// relationship field, parent record and search) are its members of ScriptRecordList; on a
// record form it answers the record-form part of the editor contract. Positions and sizes are
// twips; its parts get pixel geometry at 15 twips to a pixel.
class ucDataTable : public QWidget, public ScriptRecordList, public RecordFormItem, public PrintedRecordList
{
    Q_OBJECT

public:
    explicit ucDataTable(QWidget *parent = nullptr);
    ~ucDataTable() override;

    // ---- public variables ----------------------------------------------------------------
    dbDesObject *designObject = nullptr;  // the host's placement of the list; handed to the grid
    int displayLocation = 0;              // the placement: 1, 2 or 7
    bool isLoaded = false;                // the first reload has run to its end
    bool isModified = false;              // never set: a list is no field to save

    // The catalog listed, and the catalog as an expression sees it.
    dbTable *listedTable() const override { return m_targetTable; }
    void setTargetTable(dbTable *table) { m_targetTable = table; }
    ScriptCatalog *targetTable() const override;
    // The relationship field of a sub-list, or of a data menu that has one.
    dbColumn *targetColumn() const override { return m_targetColumn; }
    void setTargetColumn(dbColumn *column) { m_targetColumn = column; }
    // Placement 2: the data menu.
    dbMenu *targetMenu() const override { return m_targetMenu; }
    void setTargetMenu(dbMenu *menu) { m_targetMenu = menu; }
    // The view chosen in the view box; nullptr lets the grid choose.
    dbView *selectedView() const override { return m_selectedView; }
    void setSelectedView(dbView *view) { m_selectedView = view; }
    // Placements 1 and 2: the record whose related records are listed.
    int xFilterRecordID() const override { return m_xFilterRecordID; }
    void setXFilterRecordID(int recordID) { m_xFilterRecordID = recordID; }

    // ---- what a basic report reads of the list ---------------------------------------------
    int printedDisplayLocation() const override { return displayLocation; }
    dbView *gridCurrentView() const override;

    // ---- the panel -----------------------------------------------------------------------------
    ucDataGrid *ucGridObject() const { return uctDataGrid; }
    FlexGrid *gridControl() const;
    QLabel *labelObject() const override;
    // RecordScope 15 selected rows, 16 rows shown.
    int rowCount(int reqScope) const;
    // The width of the grid, and its top + 300.
    double FieldMenuButtonPosX() const override;
    double FieldMenuButtonPosY() const override;
    // Always false: a list is never a writable field of a record form.
    bool isWritable() const override { return false; }
    // After the model was loaded again: the catalog, field, data menu, view and placement, then
    // the grid's objects, bound to the current objects of the same identifiers; 1, or -4 as soon
    // as one is gone (those after it keep their old objects).
    int RefreshModuleObjects() override;
    // Sets the panel up for its placement (1, 2 or 7; any other code sets up nothing).
    void initializeDataTable(int dispLoc);
    // Shows the catalog's search and view boxes as its options say and loads its visible
    // statistics boxes of the record-list tool box, then lays the panel out.
    void ReloadToolBoxes();
    // The full reload: the parent record and its state, the view list (lReqViewID > 0 is
    // selected when listed), the grid's page, the tool boxes and the statistics boxes.
    void ReloadDataTable(int actStatus, int lReqViewID = 0);
    // The parent's state the list was last loaded with (1 active, 0 deactivated, 2 protected,
    // 3 discarded): a reload that only refreshes the list passes it on.
    int activityState() const;
    // Does nothing: the record window sizes a sub-list itself.
    void AutoExpand(std::optional<double> vExpRight, std::optional<double> vExpBottom) override;
    // Shows the view: 1 when the panel switched to it; 0 when it was already shown, when the
    // identifier is no view (the list is refilled and reloaded with its own choice), or after
    // a refill that does not list it.
    int SwitchToView(int lNewViewID);
    // Releases the statistics boxes, the grid and the model objects; called by the host before
    // it drops the panel.
    void Kill();

    // ---- search ----------------------------------------------------------------------------
    // The field searched: the selected row's field, 0 for "Any Field", the catalog's default
    // field while no row is selected.
    int GetSearchColumnID() const;
    // The selected comparison code; without one 9, or 1 for a chosen field that is no text.
    int GetSearchCompareType() const;
    // True while a search is applied to the list.
    bool searchFilterIsActive() const override { return m_searchFilterIsActive; }
    // Stores the flag and refreshes the search box (also when the flag did not change).
    void setSearchFilterIsActive(bool active);
    // The typed text, trimmed; empty while the placeholder shows.
    QString GetSearchText() const;
    // The search conditions (condColumn, condCompType, condCompValue), each added to the list's
    // statement in one OR group; a value that cannot be read is described in sRetErrorDesc.
    QList<std::shared_ptr<dataStore>> GetSearchQueryData(QString &sRetErrorDesc) const override;
    // The search as the status bar describes it; empty while no search is active.
    virtual QString GetSelectedFilterDescription() const;

    // ---- deleting, linking and export of the selected records --------------------------------
    // Deletes the selected records the user may delete (not write-protected or discarded, the
    // owner as the delete rights allow) in one transaction: the number deleted; 0 when nothing
    // is selected, and after a failure, which rolls everything back and says so. Then the
    // search is cleared, the grid reloaded and the statistics boxes recalculated.
    virtual int DeleteSelectedRows();
    // Links the selected records to the record targetRecordID through the relationship field
    // targetXColumn, stopping at the first that fails (the links made stay), and tells the
    // main window: the number linked; 0 without a selection, with no notice.
    virtual int AddSelectedRowsToXcontent(int targetRecordID, dbColumn *targetXColumn);
    // Unlinks the selected records from the record targetRecordID through the list's own
    // relationship field, as linking does.
    virtual int RemoveSelectedRowsFromXcontent(int targetRecordID);
    // Reloads the list after records of reqTable changed, when it lists that catalog or shows a
    // many-to-one field pointing to it; 1 when it reloaded, else 0.
    virtual int RefreshOnContentChange(dbTable *reqTable);
    // Hands the list's statement over for the export dialog (RecordScope 15 selected, 16 all,
    // 17 the current query).
    virtual void GetExportData(int reqScope);

    // ---- RecordFormItem --------------------------------------------------------------------
    QWidget *formWidget() override { return this; }
    dbDesObject *formDesignObject() const override { return designObject; }
    dbColumn *formColumn() const override { return m_targetColumn; }
    bool formModified() const override { return isModified; }

    // ---- for the hosts and tests ---------------------------------------------------------------
    // The loaded statistics boxes by the identifier of their design object.
    const QMap<int, ucTextSimple *> &statsBoxes() const { return uctStatsBox; }
    // The geometry the panel gave one of its parts, in twips; empty for other widgets.
    QRectF twipsGeometry(const QWidget *part) const { return m_twipsGeometry.value(part); }
    // True while the advanced search row is open.
    bool advancedSearchOpen() const;
    // The form that holds the panel (a separate record window before the main window).
    RecordListForm *GetParentForm() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void placeTwips(QWidget *part, double left, double top, double width, double height);
    void moveTwips(QWidget *part, double left, double top);
    void placeTwips(QWidget *part, double left, double top, double width);
    QRectF twips(const QWidget *part) const;
    void setBackground(QWidget *part, qint64 colour);
    qint64 panelColour() const;
    void applyFonts();
    // Sizes a label to its text and keeps that size for the layout, which places parts by twips.
    void fitLabel(QLabel *label);
    void LayoutPanel();
    void ArrangeToolBoxes();
    void RefreshStatsBoxes();
    void unloadStatsBoxes();

    // view box
    void LoadViewList(int lReqViewID);
    void AddViewToList(dbView *view);
    void HideCustomizedSharedViews();
    dbView *viewOfRow(int row) const;
    double GetViewBoxWidth() const;
    void viewBoxChanged();

    // search
    void RunListSearch(bool bSilent);
    QString ParseSearchValue(dbColumn *field, QString &message) const;
    void RefreshSearchBox();
    void LoadSearchFieldList();
    void LoadCompareModeList();
    void showPlaceholder();
    void searchGotFocus();
    void clearSearch();
    void fieldsChanged();
    void compModeChanged();
    void searchModeClicked();
    void searchSaveClicked();

    // controls
    ucDataGrid *uctDataGrid = nullptr;
    QLabel *lblTopHeader = nullptr;
    QFrame *fraToolBoxes = nullptr;
    QLineEdit *txtSearch = nullptr;
    QPushButton *cmdSearchMode = nullptr;
    QPushButton *cmdSearchCancel = nullptr;
    QComboBox *cmbCompMode = nullptr;
    QComboBox *cmbFields = nullptr;
    QPushButton *cmdSearchAdv = nullptr;
    QPushButton *cmdSearchSave = nullptr;
    QLabel *lblSelectView = nullptr;
    QComboBox *cmbSelectView = nullptr;
    QMap<int, ucTextSimple *> uctStatsBox;

    // state
    dbTable *m_targetTable = nullptr;
    dbColumn *m_targetColumn = nullptr;
    dbMenu *m_targetMenu = nullptr;
    dbView *m_selectedView = nullptr;
    int m_xFilterRecordID = 0;
    bool m_searchFilterIsActive = false;
    // A search that could match nothing emptied the list without a reload.
    bool m_listEmptiedBySearch = false;
    bool bIgnoreBoxEvents = false;
    bool m_headerColourSet = false;       // the title has the program's blue (repainted on each panel colour)
    QHash<const QWidget *, QRectF> m_twipsGeometry;
};
