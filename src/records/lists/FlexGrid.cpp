/*
 * Presents a QTableView as a grid whose row 0 is the header, so that grid row n is model row n -
 * 1, and whose sizes are in twips. Cell contents live in RecordGridModel; the delegate and the
 * header read them, together with the grid's colours, at paint time. Clicks, keys and setRow()
 * move the current cell through one selection model, which raises LeaveCell before the move and
 * SelChange after it. updateGeometries() cuts the cells at the overlay strips and sets the scroll
 * ranges that bound TopRow and LeftCol.
 */
#include "records/lists/FlexGrid.h"

#include "system/Environment.h"
#include "ui/SurfaceColours.h"
#include "ui/TwipsConversion.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// A factor of zero or below counts as 1, because toTwips() divides by it.
double scaleFactor()
{
    const double f = environmentValues().screenScaleFactor;
    return f > 0 ? f : 1.0;
}

// Cells: the grid's cell background under every cell without one of its own, the selection in
// the grid's selection colours only while the highlight shows, and no focus rectangle.
class FlexGridDelegate : public QStyledItemDelegate
{
public:
    explicit FlexGridDelegate(FlexGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The view marks selected cells whatever the highlight mode is, so the mode is applied
        // here: with mode 2 a selected row is painted plain as soon as the focus is elsewhere.
        const bool selected = (opt.state & QStyle::State_Selected) && m_grid->HighLight() != 0
                              && (m_grid->HighLight() == 1 || m_grid->hasFocus());
        QColor back = m_grid->BackColor();
        const QVariant own = index.data(Qt::BackgroundRole);
        if (own.canConvert<QColor>() && own.value<QColor>().isValid())
            back = own.value<QColor>();
        const QColor painted = selected ? m_grid->BackColorSel() : back;
        painter->fillRect(opt.rect, painted);
        painter->save();
        painter->setFont(opt.font);
        const QVariant fore = index.data(Qt::ForegroundRole);
        QColor pen = opt.palette.color(QPalette::Text);
        // A text colour of the cell's own outranks the selection's, so a coloured text keeps its
        // colour in a selected row unless readableColour() adapts it to the fill.
        if (fore.isValid())
            pen = fore.value<QColor>();
        else if (selected)
            pen = m_grid->ForeColorSel();
        // A cell's own fill (a stale value, the selection) keeps its colour; its text reads on it.
        painter->setPen(SurfaceColours::readableColour(pen, painted, QPalette::Text));
        const QRect textRect = opt.rect.adjusted(3, 0, -3, 0);
        const QString text = opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, textRect.width());
        painter->drawText(textRect, int(opt.displayAlignment) | Qt::TextSingleLine, text);
        painter->restore();
    }

private:
    FlexGrid *m_grid;
};

// The fixed header row: solid in the grid's fixed colours, the header texts in the cells' own
// font (bold where the grid set it).
class FlexGridHeader : public QHeaderView
{
public:
    explicit FlexGridHeader(FlexGrid *grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid) {}

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        painter->save();
        painter->fillRect(rect, m_grid->BackColorFixed());
        painter->setPen(m_grid->BackColorFixed().darker(125));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        // The header texts are the cells of grid row 0. An alignment of 0 or less falls back to
        // the column's, and an invalid colour to ForeColorFixed().
        const RecordGridModel::Cell cell = m_grid->gridModel()->cell(0, logicalIndex);
        QFont font = m_grid->font();
        font.setBold(cell.bold);
        font.setUnderline(cell.underline);
        painter->setFont(font);
        painter->setPen(cell.foreColor.isValid() ? cell.foreColor : m_grid->ForeColorFixed());
        const int alignment = cell.alignment > 0 ? cell.alignment : m_grid->ColAlignment(logicalIndex);
        const QRect textRect = rect.adjusted(3, 0, -3, 0);
        const QString text = QFontMetrics(font).elidedText(cell.text, Qt::ElideRight, textRect.width());
        painter->drawText(textRect, int(RecordGridModel::qtAlignment(alignment)) | Qt::TextSingleLine, text);
        painter->restore();
    }

    void paintEvent(QPaintEvent *event) override
    {
        // The part of the header row right of the last column shares the header's colour.
        {
            // The inner block ends this painter before the base handler runs, since a second
            // painter cannot be active on the same viewport.
            QPainter painter(viewport());
            painter.fillRect(viewport()->rect(), m_grid->BackColorFixed());
        }
        QHeaderView::paintEvent(event);
    }

private:
    FlexGrid *m_grid;
};

// Tells the grid before its current cell moves, whoever moves it.
class FlexGridSelection : public QItemSelectionModel
{
public:
    FlexGridSelection(QAbstractItemModel *model, FlexGrid *grid) : QItemSelectionModel(model, grid), m_grid(grid) {}

    void setCurrentIndex(const QModelIndex &index, QItemSelectionModel::SelectionFlags command) override
    {
        // Emitted ahead of the base call, while currentIndex() is still the old one. Setting the
        // index that is already current emits nothing, so mousePressEvent() has to raise LeaveCell
        // itself for such a click.
        if (index != currentIndex())
            emit m_grid->LeaveCell();
        QItemSelectionModel::setCurrentIndex(index, command);
    }

private:
    FlexGrid *m_grid;
};

} // namespace

FlexGrid::FlexGrid(QWidget *parent) : QTableView(parent)
{
    m_model = new RecordGridModel(this);
    setHorizontalHeader(new FlexGridHeader(this));
    setModel(m_model);
    // setModel() has made a selection model of its own, and setSelectionModel() does not delete
    // the one it replaces, so it is freed here. This must precede the connects below, which bind
    // to whatever selectionModel() returns at that moment.
    QItemSelectionModel *plain = selectionModel();
    setSelectionModel(new FlexGridSelection(m_model, this));
    delete plain;
    setItemDelegate(new FlexGridDelegate(this));
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setDefaultSectionSize(toPixels(960));
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    // The bars are only hidden: their values still hold the scroll position.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolling per item makes a bar's value a number of rows or columns, not pixels. TopRow(),
    // LeftCol() and the ranges set in updateGeometries() all count on that.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid is one pane of its window: Tab leaves it for the next control, as in a list,
    // rather than walking its cells.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setCornerButtonEnabled(false);
    setAutoFillBackground(true);
    setRowHeightMin(240);
    applyPalette();

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &FlexGrid::Scroll);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &FlexGrid::Scroll);
    // A move to another row changes both the selection and the current index, so SelChange can
    // come twice for one action, and its listeners must bear the repeat.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &FlexGrid::SelChange);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &FlexGrid::SelChange);
    // Counts every SelChange, whichever signal raised it, so that mousePressEvent() can tell
    // whether the base handler already caused one.
    connect(this, &FlexGrid::SelChange, this, [this] { ++m_selChanges; });
}

int FlexGrid::toPixels(double twips)
{
    return TwipsToPixels(twips * scaleFactor());
}

// The inverse of toPixels(), rounded to whole twips. With a scale of 1.5 and 15 twips to a pixel,
// 240 twips become 24 pixels, and 24 * 15 / 1.5 gives 240 again; sizes that do not fill whole
// pixels come back slightly changed.
int FlexGrid::toTwips(int pixels)
{
    return int(std::lround(pixels * double(screenTwipsPerPixel) / scaleFactor()));
}

// ---- rows, columns and the selection ------------------------------------------------------

int FlexGrid::Rows() const
{
    return m_model->gridRows();
}

void FlexGrid::setRows(int rows)
{
    // The header row is part of the count, so it never falls below 1: setRows(1) leaves no data
    // row, and setRows(4) leaves three.
    m_model->setGridRows(std::max(1, rows));
}

void FlexGrid::setRowsToWrite(int rows)
{
    m_model->setGridRowsToWrite(std::max(1, rows));
}

void FlexGrid::clearSelectedRows()
{
    // clear() drops the current index as well as the selection; clearSelection() would leave the
    // old row current. While data rows remain, Row() then answers 1.
    selectionModel()->clear();
}

int FlexGrid::Cols() const
{
    return m_model->gridCols();
}

void FlexGrid::setCols(int cols)
{
    // The widths are kept in pixels, so that no rounding through twips creeps in. Going from 3 to
    // 5 columns restores the first three and leaves the two new ones at the default width.
    const int before = Cols();
    QList<int> widths;
    for (int c = 0; c < before; ++c)
        widths << horizontalHeader()->sectionSize(c);
    m_model->setGridCols(cols);
    // A reset forgets the sizes: the columns that stay keep theirs.
    for (int c = 0; c < std::min(before, Cols()); ++c)
        horizontalHeader()->resizeSection(c, widths.at(c));
    // Fewer columns can leave the stored columns past the end; both are pulled back to the last
    // one, or to 0 when no column is left.
    m_col = std::clamp(m_col, 0, std::max(0, Cols() - 1));
    m_colSel = std::clamp(m_colSel, 0, std::max(0, Cols() - 1));
}

int FlexGrid::Row() const
{
    if (Rows() <= 1)
        return 0;
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 1;
}

// The lowest or highest selected grid row. selectedRows() promises no order, so all of its rows
// are compared; with nothing selected both ends are Row().
int FlexGrid::dataRowsRangeEnd(bool lower) const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return Row();
    int end = rows.first().row();
    for (const QModelIndex &r : rows)
        end = lower ? std::min(end, r.row()) : std::max(end, r.row());
    return end + 1;
}

void FlexGrid::setRow(int row)
{
    if (Rows() <= 1 || row < 1 || row >= Rows())
        return;
    // The current index needs a column too, so the one stored by setCol() is used. Row 3 of the
    // grid is model row 2; row 0 and rows past the end were turned away above.
    const QModelIndex at = m_model->index(row - 1, std::clamp(m_col, 0, std::max(0, Cols() - 1)));
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The selection model keeps no direction, so the far end is worked out from the current row: with
// rows 2 to 5 selected, Row() 5 gives 2 and Row() 2 gives 5. A current row inside the range gives
// the low end.
int FlexGrid::RowSel() const
{
    if (Rows() <= 1)
        return 0;
    const int low = dataRowsRangeEnd(true);
    const int high = dataRowsRangeEnd(false);
    return Row() == low ? high : low;
}

// Only the selection changes here, not the current row, so Row() must be set first and remains the
// fixed end. Row 5 with rowSel 2 selects model rows 1 to 4, and RowSel() then reads 2.
void FlexGrid::setRowSel(int rowSel)
{
    if (Rows() <= 1 || Cols() == 0 || rowSel < 1 || rowSel >= Rows())
        return;
    const int row = Row();
    const int low = std::min(row, rowSel), high = std::max(row, rowSel);
    const QItemSelection range(m_model->index(low - 1, 0), m_model->index(high - 1, Cols() - 1));
    selectionModel()->select(range, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Resets ColSel to the same column, so setColSel() has to come after it. The view's current index
// does not move; the next setRow() picks the column up.
void FlexGrid::setCol(int col)
{
    m_col = std::clamp(col, 0, std::max(0, Cols() - 1));
    m_colSel = m_col;
}

void FlexGrid::setColSel(int colSel)
{
    m_colSel = std::clamp(colSel, 0, std::max(0, Cols() - 1));
}

QVariant FlexGrid::RowData(int row) const
{
    return m_model->rowData(row);
}

void FlexGrid::setRowData(int row, const QVariant &value)
{
    m_model->setRowData(row, value);
}

QVariant FlexGrid::ColData(int col) const
{
    return m_model->colData(col);
}

void FlexGrid::setColData(int col, const QVariant &value)
{
    m_model->setColData(col, value);
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    return m_model->cell(row, col).text;
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    // editCell() copies the cell, changes the one field and writes the whole cell back, so the
    // other attributes survive. The setters for alignment, colours, underline and bold work the
    // same way.
    editCell(row, col, [&](RecordGridModel::Cell &cell) { cell.text = text; });
}

// ---- scrolling and sizes --------------------------------------------------------------------

int FlexGrid::TopRow() const
{
    return verticalScrollBar()->value() + 1;
}

void FlexGrid::setTopRow(int row)
{
    // The bar holds the value within its range. With 100 data rows of which 20 fit, the range ends
    // at 80, so asking for row 95 leaves TopRow() at 81. A value that really changes also emits
    // Scroll.
    verticalScrollBar()->setValue(std::max(0, row - 1));
}

int FlexGrid::LeftCol() const
{
    return horizontalScrollBar()->value();
}

void FlexGrid::setLeftCol(int col)
{
    horizontalScrollBar()->setValue(std::max(0, col));
}

int FlexGrid::ColWidth(int col) const
{
    if (col < 0 || col >= Cols())
        return 0;
    return toTwips(horizontalHeader()->sectionSize(col));
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= Cols())
        return;
    // A width of 0 is allowed and leaves the column in place without any visible cells; negative
    // widths are taken as 0.
    horizontalHeader()->resizeSection(col, std::max(0, toPixels(twips)));
}

int FlexGrid::ColPos(int col) const
{
    if (col < 0 || col >= Cols())
        return 0;
    // Column positions are relative to the viewport, so its offset inside the grid is added. A
    // column out of range also gives 0, which callers cannot tell from a real position.
    return toTwips(viewport()->geometry().left() + columnViewportPosition(col));
}

bool FlexGrid::ColIsVisible(int col) const
{
    if (col < 0 || col >= Cols())
        return false;
    // Any overlap counts: a column 60 pixels wide that starts at -40 still shows 20 pixels and is
    // visible, while one that starts exactly at the viewport's width is not.
    const int left = columnViewportPosition(col);
    return left < viewport()->width() && left + horizontalHeader()->sectionSize(col) > 0
           && !(horizontalHeader()->sectionSize(col) == 0 && left >= viewport()->width());
}

int FlexGrid::RowPos(int row) const
{
    if (row <= 0)
        return toTwips(horizontalHeader()->geometry().top());
    if (row >= Rows())
        return 0;
    // Gives the position of a scrolled-out row too: one above the first visible row lies higher
    // than the top of the cells, so pair this with RowIsVisible() when it matters.
    return toTwips(viewport()->geometry().top() + rowViewportPosition(row - 1));
}

bool FlexGrid::RowIsVisible(int row) const
{
    if (row <= 0)
        return Rows() > 0;
    if (row >= Rows())
        return false;
    const int top = rowViewportPosition(row - 1);
    // The default section size stands for every row's height, since applyRowHeight() gives all
    // rows the same one.
    return top < viewport()->height() && top + verticalHeader()->defaultSectionSize() > 0;
}

int FlexGrid::MouseRowAt(double y) const
{
    // The viewport starts below the header, so a negative offset means the point is over the
    // header or above it.
    const int pixels = toPixels(y) - viewport()->geometry().top();
    if (pixels < 0)
        return 0;
    const int row = rowAt(pixels);
    // rowAt() gives -1 below the last row. With Rows() 5 such a point gives row 4, and a point on
    // model row 2 gives row 3; with the header alone the answer is 0.
    return row < 0 ? std::max(0, Rows() - 1) : row + 1;
}

int FlexGrid::MouseColAt(double x) const
{
    const int pixels = toPixels(x) - viewport()->geometry().left();
    const int col = columnAt(pixels);
    if (col >= 0)
        return col;
    return pixels < 0 ? 0 : std::max(0, Cols() - 1);
}

int FlexGrid::RowHeight(int row) const
{
    if (row == 0)
        return toTwips(horizontalHeader()->height());
    return toTwips(verticalHeader()->defaultSectionSize());
}

void FlexGrid::setRowHeightMin(int twips)
{
    m_rowHeightMin = twips;
    applyRowHeight();
}

void FlexGrid::applyRowHeight()
{
    // The largest of three heights wins. A minimum of 23 pixels with a font 20 pixels high gives
    // 24, so the text is not clipped; the 1 keeps rows from vanishing. The header gets the same
    // height as the data rows.
    const int pixels = std::max({1, toPixels(m_rowHeightMin), fontMetrics().height() + 4});
    verticalHeader()->setDefaultSectionSize(pixels);
    horizontalHeader()->setFixedHeight(pixels);
}

void FlexGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    // The font is part of the row height, so a new font needs the height worked out again, after
    // the base class has dealt with the change.
    if (event->type() == QEvent::FontChange)
        applyRowHeight();
}

int FlexGrid::Width() const
{
    return toTwips(width());
}

int FlexGrid::Height() const
{
    return toTwips(height());
}

void FlexGrid::setOverlayMargins(int rightTwips, int bottomTwips)
{
    m_rightOverlay = std::max(0, rightTwips);
    m_bottomOverlay = std::max(0, bottomTwips);
    updateGeometries();
}

void FlexGrid::updateGeometries()
{
    // Setting the margins below resizes the viewport, which asks for the geometries again.
    if (m_updatingGeometries)
        return;
    m_updatingGeometries = true;
    // The base pass comes first because it sets the margins for the headers alone, dropping the
    // right and bottom ones; they have to be put back on every pass.
    QTableView::updateGeometries();
    // The cells end where the strips that the overlaid bars cover begin: a row or column that
    // does not fit is cut at the bar, never painted under it or in the margin past it. The
    // table keeps its own left and top margins (the header).
    const QMargins table = viewportMargins();
    // The strips are measured from the grid's outer edge, where the frame already takes its width.
    // A strip of 17 pixels with a frame of 1 leaves a margin of 16.
    setViewportMargins(table.left(), table.top(), std::max(0, toPixels(m_rightOverlay) - frameWidth()),
                       std::max(0, toPixels(m_bottomOverlay) - frameWidth()));
    // The headers run along the cells, as the table placed them along its viewport: they keep
    // their offsets within the length the cells show.
    const QRect cells = viewport()->geometry();
    horizontalHeader()->setGeometry(cells.left(), cells.top() - table.top(), cells.width(), table.top());
    verticalHeader()->setGeometry(cells.left() - table.left(), cells.top(), table.left(), cells.height());
    // The table scrolls far enough for the last row and column to show whole.
    const int rows = m_model->rowCount();
    const int freeHeight = viewport()->height();
    if (rows > 0 && freeHeight > 0) {
        // Counts from the last row upwards how many rows fit whole. With 10 rows of 23 pixels in
        // 100 pixels, four fit (92) and a fifth would need 115, so the range is 0 to 6 and the
        // last position shows rows 7 to 10.
        int fit = 0, used = 0;
        for (int r = rows - 1; r >= 0; --r) {
            used += rowHeight(r);
            if (used > freeHeight)
                break;
            ++fit;
        }
        // When not even the last row fits, it is counted as one, so that it can still be scrolled
        // to the top. Narrowing the range can lower the bar's value, which emits Scroll from
        // inside this pass.
        verticalScrollBar()->setRange(0, std::max(0, rows - std::max(fit, 1)));
    }
    const int cols = m_model->columnCount();
    const int freeWidth = viewport()->width();
    if (cols > 0 && freeWidth > 0) {
        // The same count from the right, over columns of different widths: 100, 50 and 80 pixels
        // in a width of 140 let the last two fit (130), so the range is 0 to 1.
        int fit = 0, used = 0;
        for (int c = cols - 1; c >= 0; --c) {
            used += columnWidth(c);
            if (used > freeWidth)
                break;
            ++fit;
        }
        horizontalScrollBar()->setRange(0, std::max(0, cols - std::max(fit, 1)));
    }
    // Taken after the ranges are set, since those may have changed the bars' values; otherwise
    // header and cells could stand at different offsets.
    verticalHeader()->setOffsetToSectionPosition(verticalScrollBar()->value());
    horizontalHeader()->setOffsetToSectionPosition(horizontalScrollBar()->value());
    m_updatingGeometries = false;
}

// ---- cells ------------------------------------------------------------------------------------

int FlexGrid::ColAlignment(int col) const
{
    return m_model->colAlignment(col);
}

void FlexGrid::setColAlignment(int col, int alignment)
{
    m_model->setColAlignment(col, alignment);
}

int FlexGrid::CellAlignment(int row, int col) const
{
    const int own = m_model->cell(row, col).alignment;
    // An own alignment of 0 or less means none is set, so writing 0 with setCellAlignment()
    // returns the cell to its column's alignment.
    return own > 0 ? own : ColAlignment(col);
}

void FlexGrid::setCellAlignment(int row, int col, int alignment)
{
    editCell(row, col, [&](RecordGridModel::Cell &cell) { cell.alignment = alignment; });
}

QColor FlexGrid::CellForeColor(int row, int col) const
{
    return m_model->cell(row, col).foreColor;
}

void FlexGrid::setCellForeColor(int row, int col, const QColor &color)
{
    editCell(row, col, [&](RecordGridModel::Cell &cell) { cell.foreColor = color; });
}

QColor FlexGrid::CellBackColor(int row, int col) const
{
    return m_model->cell(row, col).backColor;
}

void FlexGrid::setCellBackColor(int row, int col, const QColor &color)
{
    editCell(row, col, [&](RecordGridModel::Cell &cell) { cell.backColor = color; });
}

bool FlexGrid::CellFontUnderline(int row, int col) const
{
    return m_model->cell(row, col).underline;
}

void FlexGrid::setCellFontUnderline(int row, int col, bool on)
{
    editCell(row, col, [&](RecordGridModel::Cell &cell) { cell.underline = on; });
}

bool FlexGrid::CellFontBold(int row, int col) const
{
    return m_model->cell(row, col).bold;
}

void FlexGrid::setCellFontBold(int row, int col, bool on)
{
    editCell(row, col, [&](RecordGridModel::Cell &cell) { cell.bold = on; });
}

void FlexGrid::Clear()
{
    m_model->clearCells();
}

// ---- look ---------------------------------------------------------------------------------------

void FlexGrid::setHighLight(int mode)
{
    m_highLight = mode;
    viewport()->update();
}

void FlexGrid::setRedraw(bool on)
{
    // The switch does not nest: after two calls with false, a single call with true turns painting
    // on again.
    if (m_redraw == on)
        return;
    m_redraw = on;
    setUpdatesEnabled(on);
    // The model has to leave its quiet state before refreshAll() is called below.
    m_model->setQuiet(!on);
    if (on) {
        m_model->refreshAll();
        viewport()->update();
        horizontalHeader()->viewport()->update();
    }
}

void FlexGrid::applyPalette()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, m_backColorBkg);
    pal.setColor(QPalette::Window, m_backColorBkg);
    pal.setColor(QPalette::Text, Qt::black);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Highlight, m_backColorSel);
        pal.setColor(group, QPalette::HighlightedText, m_foreColorSel);
    }
    setPalette(pal);
    // The delegate and the header read the colours from the grid's members, and some of them, such
    // as BackColor(), are not in the palette at all. These explicit updates are what bring such a
    // change to the screen.
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

void FlexGrid::setBackColor(const QColor &color)
{
    m_backColor = color;
    applyPalette();
}

void FlexGrid::setBackColorBkg(const QColor &color)
{
    m_backColorBkg = color;
    applyPalette();
}

void FlexGrid::setForeColorFixed(const QColor &color)
{
    m_foreColorFixed = color;
    applyPalette();
}

void FlexGrid::setBackColorFixed(const QColor &color)
{
    m_backColorFixed = color;
    applyPalette();
}

void FlexGrid::setBackColorSel(const QColor &color)
{
    m_backColorSel = color;
    applyPalette();
}

void FlexGrid::setForeColorSel(const QColor &color)
{
    m_foreColorSel = color;
    applyPalette();
}

void FlexGrid::wheelEvent(QWheelEvent *event)
{
    // The routed wheel has scrolled the grid already.
    if (m_wheelRouted) {
        event->accept();
        return;
    }
    QTableView::wheelEvent(event);
}

// ---- the user's actions ---------------------------------------------------------------------

void FlexGrid::mousePressEvent(QMouseEvent *event)
{
    const int changesBefore = m_selChanges;
    asUserInput([&] { QTableView::mousePressEvent(event); });
    // A click on a cell is a selection, also of the row that was selected already.
    if (event->button() == Qt::LeftButton && m_selChanges == changesBefore
        && indexAt(event->position().toPoint()).isValid()) {
        emit LeaveCell();
        // Emitted as user input, so that listeners asking handlingUserInput() get the same answer
        // as for a click that moves the selection.
        asUserInput([&] { emit SelChange(); });
    }
}

void FlexGrid::mouseMoveEvent(QMouseEvent *event)
{
    asUserInput([&] { QTableView::mouseMoveEvent(event); });
}

void FlexGrid::mouseReleaseEvent(QMouseEvent *event)
{
    asUserInput([&] { QTableView::mouseReleaseEvent(event); });
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base class may pass a double click on to mousePressEvent(), so user input nests; that is
    // why it is kept as a count and not as a flag.
    asUserInput([&] { QTableView::mouseDoubleClickEvent(event); });
}

void FlexGrid::keyPressEvent(QKeyEvent *event)
{
    // Selecting every row is the record grid's own answer to Ctrl+A (on the key's release).
    if (event == QKeySequence::SelectAll) {
        event->accept();
        return;
    }
    asUserInput([&] { QTableView::keyPressEvent(event); });
}

void FlexGrid::keyboardSearch(const QString &search)
{
    // Typed letters do not jump to a row.
    Q_UNUSED(search);
}

QItemSelectionModel::SelectionFlags FlexGrid::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    // Ctrl with the mouse neither toggles nor extends: it selects as a plain click does, and the
    // record grid marks the rows.
    if (event && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
                  || event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonDblClick)) {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        const Qt::KeyboardModifiers modifiers = mouse->modifiers();
        // Ctrl together with Shift goes through unchanged, so it still extends the selection as
        // the base class decides. Key events also pass as they are.
        if (modifiers.testFlag(Qt::ControlModifier) && !modifiers.testFlag(Qt::ShiftModifier)) {
            // The event is const, so a copy without Ctrl is made for the base class to judge. It
            // only has to live for this call, as the flags are returned by value.
            const QMouseEvent plain(mouse->type(), mouse->position(), mouse->scenePosition(), mouse->globalPosition(),
                                    mouse->button(), mouse->buttons(), modifiers & ~Qt::ControlModifier);
            return QTableView::selectionCommand(index, &plain);
        }
    }
    return QTableView::selectionCommand(index, event);
}
