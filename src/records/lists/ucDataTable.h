#pragma once

#include "script/ScriptRecordList.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class FlexGrid;
class QLabel;
class dataStore;
class dbColumn;
class dbDesObject;
class dbMenu;
class dbTable;
class dbView;
class ucDataGrid;

// The record-list panel: a record grid with its tools (search box, view box, statistics
// boxes) for a catalog's list page (placement 7), a data-menu list (2) or a sub-list field (1).
// The record names the panel is asked for by expressions (the catalog, view, data menu,
// relationship field, parent record and search) are its members of ScriptRecordList.
class ucDataTable : public QWidget, public ScriptRecordList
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
    dbTable *listedTable() const { return m_targetTable; }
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

    // ---- members the grid reads ------------------------------------------------------------
    // True while a search is applied to the list.
    bool searchFilterIsActive() const override { return m_searchFilterIsActive; }
    // The search conditions (condColumn, condCompType, condCompValue), each added to the list's
    // statement in one OR group; a value that cannot be read is described in sRetErrorDesc.
    QList<std::shared_ptr<dataStore>> GetSearchQueryData(QString &sRetErrorDesc) const override;
    // The search as the status bar describes it.
    virtual QString GetSelectedFilterDescription() const;

    ucDataGrid *ucGridObject() const { return uctDataGrid; }
    FlexGrid *gridControl() const;
    QLabel *labelObject() const;
    // RecordScope 15 selected rows, 16 rows shown.
    int rowCount(int reqScope) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ucDataGrid *uctDataGrid = nullptr;
    dbTable *m_targetTable = nullptr;
    dbColumn *m_targetColumn = nullptr;
    dbMenu *m_targetMenu = nullptr;
    dbView *m_selectedView = nullptr;
    int m_xFilterRecordID = 0;
    bool m_searchFilterIsActive = false;
};
