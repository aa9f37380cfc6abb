#pragma once

#include "records/lists/RecordGridModel.h"

#include <QColor>
#include <QTableView>

// The table of a record grid, spoken to in the words of a flex grid: Rows and Cols (row 0 the
// fixed header row, no fixed column), the current row and the selection (Row, RowSel, Col,
// ColSel), row and column data, cell texts (TextMatrix), the first visible row and column
// (TopRow, LeftCol), widths in twips, cell alignment, colours and underline, the highlight
// switch and the redraw switch. The view's own scroll bars are off: the record grid lays its
// own over it and keeps them in step (Scroll tells when the table scrolled itself).
//
// Sizes in twips are converted at this edge (15 twips to a pixel, times the screen scale
// factor): a row of 350 twips is 23 pixels and reads back as 345.
class FlexGrid : public QTableView
{
    Q_OBJECT

public:
    explicit FlexGrid(QWidget *parent = nullptr);

    RecordGridModel *gridModel() const { return m_model; }

    int Rows() const;
    void setRows(int rows);
    // The same, where every cell of the rows added is written next.
    void setRowsToWrite(int rows);
    // No row selected and none current, as when every row is removed.
    void clearSelectedRows();
    int Cols() const;
    void setCols(int cols);
    // The current row: 0 while there is no data row.
    int Row() const;
    // Makes a data row current and the selection that row alone.
    void setRow(int row);
    // The other end of the selection (the current row when one row is selected).
    int RowSel() const;
    // Selects the rows from Row to rowSel.
    void setRowSel(int rowSel);
    int Col() const { return m_col; }
    void setCol(int col);
    int ColSel() const { return m_colSel; }
    void setColSel(int colSel);

    QVariant RowData(int row) const;
    void setRowData(int row, const QVariant &value);
    QVariant ColData(int col) const;
    void setColData(int col, const QVariant &value);
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);

    // The first data row shown below the header (1 while there is none).
    int TopRow() const;
    void setTopRow(int row);
    // The first column shown.
    int LeftCol() const;
    void setLeftCol(int col);
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    // The left edge of the column within the grid (negative when scrolled out on the left).
    int ColPos(int col) const;
    // True when some of the column is in the visible width.
    bool ColIsVisible(int col) const;
    int RowHeight(int row) const;
    // The top of a row within the grid (the header row at the header's top).
    int RowPos(int row) const;
    // True when some of the row is in the visible height below the header.
    bool RowIsVisible(int row) const;
    // The row and the column under a point of the grid (twips): row 0 over the header, the
    // last row below the rows; the last column right of the columns.
    int MouseRowAt(double y) const;
    int MouseColAt(double x) const;
    int RowHeightMin() const { return m_rowHeightMin; }
    // Rows are at least this high, and at least as high as the grid's font needs.
    void setRowHeightMin(int twips);
    // The grid's own size in twips.
    int Width() const;
    int Height() const;

    int ColAlignment(int col) const;
    void setColAlignment(int col, int alignment);
    int CellAlignment(int row, int col) const;
    void setCellAlignment(int row, int col, int alignment);
    QColor CellForeColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor &color);
    QColor CellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, const QColor &color);
    bool CellFontUnderline(int row, int col) const;
    void setCellFontUnderline(int row, int col, bool on);
    bool CellFontBold(int row, int col) const;
    void setCellFontBold(int row, int col, bool on);
    // Empties every cell and every row and column datum.
    void Clear();

    // 0 never, 1 always, 2 while the grid has the focus.
    int HighLight() const { return m_highLight; }
    void setHighLight(int mode);
    bool Redraw() const { return m_redraw; }
    // Off: nothing is painted until it is switched on again, which repaints the grid.
    void setRedraw(bool on);
    // True while the table handles the user's mouse or key action on it: a selection change
    // then is the user's, not one made by code.
    bool handlingUserInput() const { return m_userInput > 0; }

    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor &color);
    QColor BackColorBkg() const { return m_backColorBkg; }
    void setBackColorBkg(const QColor &color);
    QColor ForeColorFixed() const { return m_foreColorFixed; }
    void setForeColorFixed(const QColor &color);
    QColor BackColorFixed() const { return m_backColorFixed; }
    void setBackColorFixed(const QColor &color);
    QColor BackColorSel() const { return m_backColorSel; }
    void setBackColorSel(const QColor &color);
    QColor ForeColorSel() const { return m_foreColorSel; }
    void setForeColorSel(const QColor &color);

    // The strips at the right and the bottom of the grid that the bars laid over it cover, in
    // twips: the cells end where the strips begin, and the table scrolls far enough for the
    // last row and column to show whole.
    void setOverlayMargins(int rightTwips, int bottomTwips);
    // True while the wheel over the grid is routed elsewhere: the table then does not scroll
    // by the wheel itself.
    void setWheelRouted(bool routed) { m_wheelRouted = routed; }
    bool wheelRouted() const { return m_wheelRouted; }

    // Twips of the grid's measure as pixels and back.
    static int toPixels(double twips);
    static int toTwips(int pixels);

signals:
    // The table scrolled itself (keys, wheel, selection): its first row or column changed.
    void Scroll();
    // The selection or the current row changed; a click on a cell counts as a change even
    // when the row was selected already.
    void SelChange();
    // The current cell is about to move (Row and RowSel are still the old ones); a click on the
    // current cell tells it too, before its SelChange.
    void LeaveCell();

protected:
    void wheelEvent(QWheelEvent *event) override;
    // The user's actions on the table; Ctrl with a click selects like a plain click (the record
    // grid marks rows itself), Ctrl+A and typed letters select nothing here.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyboardSearch(const QString &search) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void updateGeometries() override;
    void changeEvent(QEvent *event) override;

private:
    template <class Change>
    void editCell(int row, int col, Change change)
    {
        RecordGridModel::Cell cell = m_model->cell(row, col);
        change(cell);
        m_model->setCell(row, col, cell);
    }
    void applyPalette();
    void applyRowHeight();
    int dataRowsRangeEnd(bool lower) const;
    // Runs the base handler of a user's action, counting it as user input.
    template <class Handler>
    void asUserInput(Handler handler)
    {
        ++m_userInput;
        handler();
        --m_userInput;
    }

    RecordGridModel *m_model = nullptr;
    int m_col = 0;
    int m_colSel = 0;
    int m_rowHeightMin = 0;
    int m_highLight = 1;
    bool m_redraw = true;
    bool m_wheelRouted = false;
    int m_userInput = 0;
    int m_selChanges = 0;      // SelChange signals so far
    int m_rightOverlay = 0;    // twips
    int m_bottomOverlay = 0;
    bool m_updatingGeometries = false;
    QColor m_backColor = Qt::white;
    QColor m_backColorBkg = QColor(128, 128, 128);
    QColor m_foreColorFixed = Qt::black;
    QColor m_backColorFixed = QColor(240, 240, 240);
    QColor m_backColorSel = QColor(0, 120, 215);
    QColor m_foreColorSel = Qt::white;
};
