/*
 * Keeps one page of a record grid as a header row and data rows, and serves both to Qt views.
 * Callers count the header as row 0, while the stored rows and Qt's model rows begin with the
 * first data row, so methods shift row numbers by one. Row data, column data and column alignments
 * are parallel lists that must be resized together with the cells. Reads outside the grid give
 * empty values and writes there are dropped. Cells set while the model is quiet reach the views
 * only through a later refreshAll.
 */
#include "records/lists/RecordGridModel.h"

#include <QFont>

#include <algorithm>

RecordGridModel::RecordGridModel(QObject *parent) : QAbstractTableModel(parent) {}

void RecordGridModel::setGridRows(int rows)
{
    setRowCount(rows, false);
}

void RecordGridModel::setGridRowsToWrite(int rows)
{
    setRowCount(rows, true);
}

void RecordGridModel::setRowCount(int rows, bool toWrite)
{
    // Takes the header off the count: 26 grid rows mean 25 data rows, while 0 or 1 leave none.
    const int wanted = std::max(0, rows - 1);
    const int present = int(m_rows.size());
    if (wanted == present)
        return;
    const int cols = gridCols();
    if (wanted > present) {
        // With 10 rows present and 25 wanted, this announces model rows 10 to 24; Qt needs the
        // range before the lists change.
        beginInsertRows(QModelIndex(), present, wanted - 1);
        m_rows.reserve(wanted);
        for (int r = present; r < wanted; ++r) {
            if (m_spareRows.isEmpty()) {
                m_rows.append(QList<Cell>(cols));
            } else {
                m_rows.append(std::move(m_spareRows.last()));
                m_spareRows.removeLast();
                QList<Cell> &row = m_rows.last();
                // A spare row may have another width, since setGridCols resizes only the rows in
                // use.
                row.resize(cols);
                // When the caller writes every cell anyway, emptying them first would be wasted
                // work; until then the old contents remain readable.
                if (!toWrite) {
                    for (Cell &cell : row)
                        cell = Cell();
                }
            }
        }
        // Row data grows before endInsertRows, so views that react to it find both lists equally
        // long. Added rows start without an identifier, even when their cells are reused.
        m_rowData.resize(wanted);
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), wanted, present - 1);
        // The rows of a page turned away are kept for the next page, which mostly has as many:
        // their cells are emptied when they are added again, or written over by a whole page.
        m_spareRows.reserve(m_spareRows.size() + present - wanted);
        // Moved out before the resize below, which would otherwise destroy the cells.
        for (int r = wanted; r < present; ++r)
            m_spareRows.append(std::move(m_rows[r]));
        m_rows.resize(wanted);
        m_rowData.resize(wanted);
        endRemoveRows();
    }
}

void RecordGridModel::setGridCols(int cols)
{
    cols = std::max(0, cols);
    if (cols == gridCols())
        return;
    beginResetModel();
    m_header.resize(cols);
    for (QList<Cell> &row : m_rows)
        row.resize(cols);
    // The length of this list is what gridCols returns, so the column count changes here.
    m_colData.resize(cols);
    m_colAlignment.resize(cols);
    endResetModel();
}

void RecordGridModel::clearCells()
{
    beginResetModel();
    const int cols = gridCols();
    m_header = QList<Cell>(cols);
    for (QList<Cell> &row : m_rows)
        row = QList<Cell>(cols);
    m_rowData = QList<QVariant>(m_rows.size());
    m_colData = QList<QVariant>(cols);
    m_colAlignment = QList<int>(cols);
    endResetModel();
}

RecordGridModel::Cell RecordGridModel::cell(int row, int col) const
{
    if (col < 0 || col >= gridCols() || row < 0 || row >= gridRows())
        return Cell();
    return row == 0 ? m_header.at(col) : m_rows.at(row - 1).at(col);
}

// Gives direct access for writing, without telling the views. The reference must not be kept
// across a change of rows or columns.
RecordGridModel::Cell &RecordGridModel::cellRef(int row, int col)
{
    static Cell outside;
    if (col < 0 || col >= gridCols() || row < 0 || row >= gridRows()) {
        outside = Cell();
        return outside;
    }
    return row == 0 ? m_header[col] : m_rows[row - 1][col];
}

void RecordGridModel::setCell(int row, int col, const Cell &value)
{
    setCell(row, col, Cell(value));
}

void RecordGridModel::setCell(int row, int col, Cell &&value)
{
    if (col < 0 || col >= gridCols() || row < 0 || row >= gridRows())
        return;
    (row == 0 ? m_header[col] : m_rows[row - 1][col]) = std::move(value);
    if (m_quiet)
        return;
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, col, col);
    } else {
        // Grid row 1 is model row 0.
        const QModelIndex at = index(row - 1, col);
        emit dataChanged(at, at);
    }
}

// The header has no row data, so row 0 gives an empty value like a row outside the grid.
QVariant RecordGridModel::rowData(int row) const
{
    return row >= 1 && row < gridRows() ? m_rowData.at(row - 1) : QVariant();
}

void RecordGridModel::setRowData(int row, const QVariant &value)
{
    if (row >= 1 && row < gridRows())
        m_rowData[row - 1] = value;
}

QVariant RecordGridModel::colData(int col) const
{
    return col >= 0 && col < gridCols() ? m_colData.at(col) : QVariant();
}

void RecordGridModel::setColData(int col, const QVariant &value)
{
    if (col >= 0 && col < gridCols())
        m_colData[col] = value;
}

int RecordGridModel::colAlignment(int col) const
{
    return col >= 0 && col < gridCols() ? m_colAlignment.at(col) : 0;
}

void RecordGridModel::setColAlignment(int col, int alignment)
{
    if (col < 0 || col >= gridCols())
        return;
    m_colAlignment[col] = alignment;
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, col), index(int(m_rows.size()) - 1, col));
}

// Code 7 lies in 6 to 8, hence right, and 7 % 3 is 1, hence vertically centred. A code outside 0
// to 8 gives left and vertically centred.
Qt::Alignment RecordGridModel::qtAlignment(int flexAlignment)
{
    // Flex-grid codes: 0-2 left, 3-5 centre, 6-8 right; top, centre, bottom within each.
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (flexAlignment >= 3 && flexAlignment <= 5)
        horizontal = Qt::AlignHCenter;
    else if (flexAlignment >= 6 && flexAlignment <= 8)
        horizontal = Qt::AlignRight;
    Qt::Alignment vertical = Qt::AlignVCenter;
    if (flexAlignment >= 0 && flexAlignment <= 8) {
        if (flexAlignment % 3 == 0)
            vertical = Qt::AlignTop;
        else if (flexAlignment % 3 == 2)
            vertical = Qt::AlignBottom;
    }
    return horizontal | vertical;
}

void RecordGridModel::refreshAll()
{
    // Without rows or columns there is no last cell to name in the signal.
    if (!m_rows.isEmpty() && gridCols() > 0)
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, gridCols() - 1));
    if (gridCols() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, gridCols() - 1);
}

int RecordGridModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecordGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : gridCols();
}

QVariant RecordGridModel::roleOf(const Cell &c, int col, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return c.text;
    case Qt::TextAlignmentRole:
        // A cell's own code wins only above 0, so a cell cannot ask for code 0 (left, top) itself;
        // only its column can.
        return QVariant::fromValue(qtAlignment(c.alignment > 0 ? c.alignment : colAlignment(col)));
    case Qt::ForegroundRole:
        return c.foreColor.isValid() ? QVariant(c.foreColor) : QVariant();
    case Qt::BackgroundRole:
        return c.backColor.isValid() ? QVariant(c.backColor) : QVariant();
    case Qt::FontRole:
        // Plain cells return no font, which leaves the view's own in use.
        if (c.underline || c.bold) {
            QFont font;
            font.setUnderline(c.underline);
            font.setBold(c.bold);
            return font;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant RecordGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()) || index.column() >= gridCols())
        return QVariant();
    return roleOf(m_rows.at(index.row()).at(index.column()), index.column(), role);
}

QVariant RecordGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= gridCols())
        return QVariant();
    return roleOf(m_header.at(section), section, role);
}
