#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>

// The cells of a record grid: one header row and the data rows of one page. Each data row
// carries its record identifier as row data (negated while the row is marked), each column
// its field identifier as column data. A cell holds its display text, its alignment (a
// flex-grid code: 1 left-centre, 4 centre-centre, 7 right-centre), its text colour and
// underline, its background and whether it is bold. Row and column numbers here are those of
// the flex grid: row 0 is the header, data rows are 1 to rows - 1.
class RecordGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Cell {
        QString text;
        int alignment = 0;       // 0: the column's alignment
        QColor foreColor;        // invalid: the view's text colour
        QColor backColor;        // invalid: the view's cell background
        bool underline = false;
        bool bold = false;
    };

    explicit RecordGridModel(QObject *parent = nullptr);

    // Rows including the header row (at least 1); columns (at least 0).
    int gridRows() const { return int(m_rows.size()) + 1; }
    void setGridRows(int rows);
    // The same, where the caller writes every cell of the rows added (they may still hold the
    // cells of rows removed before until then).
    void setGridRowsToWrite(int rows);
    int gridCols() const { return int(m_colData.size()); }
    void setGridCols(int cols);
    // Every cell, row and column datum emptied; the counts stay.
    void clearCells();

    Cell cell(int row, int col) const;
    Cell &cellRef(int row, int col);
    // Writes the cell and tells the views (unless the grid does not redraw).
    void setCell(int row, int col, const Cell &cell);
    void setCell(int row, int col, Cell &&cell);
    QVariant rowData(int row) const;
    void setRowData(int row, const QVariant &value);
    QVariant colData(int col) const;
    void setColData(int col, const QVariant &value);
    int colAlignment(int col) const;
    void setColAlignment(int col, int alignment);
    // The Qt alignment of a flex-grid alignment code.
    static Qt::Alignment qtAlignment(int flexAlignment);

    // Tells the views that every cell may have changed (after a fill without redraw).
    void refreshAll();
    // While quiet, cell changes are not told one by one (the grid does not redraw meanwhile and
    // tells them all with refreshAll when it redraws again).
    void setQuiet(bool quiet) { m_quiet = quiet; }

    // QAbstractTableModel: the data rows (the header row is header data).
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void setRowCount(int rows, bool toWrite);
    QVariant roleOf(const Cell &cell, int col, int role) const;

    QList<Cell> m_header;
    QList<QList<Cell>> m_rows;
    // Rows removed, ready for rows added again.
    QList<QList<Cell>> m_spareRows;
    QList<QVariant> m_rowData;
    QList<QVariant> m_colData;
    QList<int> m_colAlignment;
    bool m_quiet = false;
};
