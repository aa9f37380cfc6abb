/*
 * Keeps the lists of a view being edited in memory and converts them from and to comma-separated
 * texts of field identifiers and widths. setOfferedFields comes first: it empties all state and
 * fills the table of offered fields against which loadStored then checks each stored identifier.
 * The editing commands take row indices of the visible lists, and most return the row to select
 * next. Fields the user may not read sit in separate kept lists, which the three text builders
 * merge back by place, so that storing the view again does not lose them.
 */
#include "data/query/ViewEditorLists.h"

#include "common/ListCollation.h"
#include "common/MessageBox.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"

#include <QSet>

#include <utility>

#include <algorithm>

namespace {

// The width of a field that has no placement to take its default from (twips).
constexpr int fallbackWidth = 1500;

// A blank text gives no pieces; split alone would give one blank piece.
QStringList pieces(const QString &list)
{
    return list.trimmed().isEmpty() ? QStringList() : list.split(QLatin1Char(','));
}

// A whole number read from a list piece; ok false when it is none.
int pieceNumber(const QString &piece, bool *ok)
{
    return piece.trimmed().toInt(ok);
}

void warnDisplayLimit()
{
    ShowMessageBox(QStringLiteral("You may add a maximum of 50 fields to display in a view. \r\n"
                                  "Consider creating multiple views with different selection of display fields. "),
                   1, 0, QStringLiteral("Warning"));
}

// The list with the kept-aside entries inserted at their places (each place as far as the list
// reaches), in the order of their places.
QStringList withKept(QStringList visible, QList<std::pair<int, QString>> kept)
{
    // Ascending order matters, since each insertion shifts what follows. With 5,9 visible and 7
    // and 8 kept at places 1 and 2, inserting 7 then 8 gives 5,7,8,9; the other way round gives
    // 5,7,9,8. The clamp covers a visible list that has become shorter than a place.
    std::stable_sort(kept.begin(), kept.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &entry : kept)
        visible.insert(std::clamp(entry.first, 0, int(visible.size())), entry.second);
    return visible;
}

} // namespace

// Unreadable fields are returned too, only marked as such, because loadStored must recognise them
// to keep them aside. A null source gives an empty list.
QList<ViewOfferedField> ViewEditorLists::OfferedFieldsOf(const dbTable *source)
{
    QList<ViewOfferedField> fields;
    if (!source)
        return fields;
    for (const dbColumn *field : source->dbColsByID) {
        if (!field || field->displayType == 3 || field->columnType == 4)
            continue;
        const dbDesObject *placement = field->designObject();
        fields.append({field->ID, field->colLocalName, placement ? placement->defaultColWidth : fallbackWidth,
                       field->authAnyUser > 0});
    }
    return fields;
}

// The first entry of a repeated identifier wins. An unreadable field enters m_offered and m_widths
// but not the available list.
void ViewEditorLists::setOfferedFields(const QList<ViewOfferedField> &fields)
{
    m_offered.clear();
    m_available.clear();
    m_displayed.clear();
    m_sortKeys.clear();
    m_widths.clear();
    m_keptDisplayed.clear();
    m_keptSort.clear();
    m_keptWidths.clear();
    for (const ViewOfferedField &field : fields) {
        if (m_offered.contains(field.id))
            continue;
        m_offered.insert(field.id, field);
        m_widths.insert(field.id, field.defaultWidth);
        if (field.readable)
            insertAvailable({field.id, field.name});
    }
}

// Appends to the lists without clearing them, so setOfferedFields has to run before each load. An
// identifier missing from m_offered is dropped for good: the text builders will not write it back.
void ViewEditorLists::loadStored(const QString &displayColumnList, const QString &sortColumnList,
                                 const QString &colWidthList)
{
    const QStringList shown = pieces(displayColumnList);
    const QStringList widths = pieces(colWidthList);
    QSet<int> seen;
    int place = 0;
    for (int i = 0; i < shown.size(); ++i) {
        bool ok = false;
        const int id = pieceNumber(shown.at(i), &ok);
        if (!ok || !m_offered.contains(id) || seen.contains(id))
            continue;
        seen.insert(id);
        // Widths pair with the raw index i, not with place, so a dropped identifier does not shift
        // them. For fields 5,99,7 and widths 100,200,300, with 99 not offered, field 7 gets width
        // 300 and place 1.
        bool widthRead = i < widths.size();
        const int width = widthRead ? pieceNumber(widths.at(i), &widthRead) : 0;
        const ViewOfferedField &field = m_offered[id];
        if (field.readable) {
            m_displayed.append({id, field.name});
            m_available.removeIf([id](const ViewListEntry &e) { return e.id == id; });
            if (widthRead)
                m_widths.insert(id, width);
        } else {
            m_keptDisplayed.append({place, id});
            m_keptWidths.insert(id, widthRead ? width : field.defaultWidth);
        }
        // Counts accepted entries, readable or not, so a kept place is an index into the merged
        // list, not into the displayed one.
        ++place;
    }
    seen.clear();
    place = 0;
    for (const QString &piece : pieces(sortColumnList)) {
        bool ok = false;
        const int key = pieceNumber(piece, &ok);
        // The sign is the direction, so 4 and -4 name the same field and the first of them wins.
        // Zero names no field and is dropped.
        const int id = std::abs(key);
        if (!ok || key == 0 || !m_offered.contains(id) || seen.contains(id))
            continue;
        seen.insert(id);
        const ViewOfferedField &field = m_offered[id];
        if (field.readable)
            m_sortKeys.append({key, sortText(field.name, key > 0)});
        else
            m_keptSort.append({place, key});
        ++place;
    }
}

// The identifier is not checked against the offered fields; a width for a field that is not
// displayed stays in m_widths and is not written out.
void ViewEditorLists::setWidth(int fieldID, int twips)
{
    if (fieldID > 0)
        m_widths.insert(fieldID, twips);
}

QString ViewEditorLists::sortText(const QString &name, bool ascending)
{
    return name + (ascending ? QStringLiteral(" (Ascending)") : QStringLiteral(" (Descending)"));
}

void ViewEditorLists::insertAvailable(const ViewListEntry &entry)
{
    // Sorted by name in the language's order, case ignored, as the other alphabetical lists;
    // a name equal to one before goes after it.
    auto at = std::upper_bound(m_available.begin(), m_available.end(), entry,
                               [](const ViewListEntry &a, const ViewListEntry &b) { return ListCollation::less(a.text, b.text); });
    m_available.insert(at, entry);
}

// On false, nothing has moved and the two output rows are left as the caller set them.
bool ViewEditorLists::addToView(QList<int> availableRows, int displayedRow, int *availableRow,
                                int *displayedRowAfter)
{
    // Sorted, unique rows keep the list's order, count once each against the limit and let the
    // removal below run from the highest index down.
    std::sort(availableRows.begin(), availableRows.end());
    availableRows.erase(std::unique(availableRows.begin(), availableRows.end()), availableRows.end());
    availableRows.removeIf([this](int row) { return row < 0 || row >= m_available.size(); });
    if (availableRows.isEmpty())
        return false;
    const int remembered = availableRows.size() == 1 ? availableRows.first() : 0;
    // All or nothing: 47 displayed, 1 kept aside and 3 chosen make 51, so none is added.
    if (availableRows.size() + m_displayed.size() + m_keptDisplayed.size() > displayLimit) {
        warnDisplayLimit();
        return false;
    }
    int at = displayedRow >= 0 && displayedRow < m_displayed.size() ? displayedRow + 1 : int(m_displayed.size());
    for (int row : std::as_const(availableRows))
        m_displayed.insert(at++, m_available.at(row));
    // Highest index first, as each removal shifts the rows after it.
    for (int i = int(availableRows.size()) - 1; i >= 0; --i)
        m_available.removeAt(availableRows.at(i));
    // After a single row, the row that moved into its place is selected, or the new last one;
    // after several, the first.
    if (availableRow)
        *availableRow = m_available.isEmpty() ? -1 : std::min(remembered, int(m_available.size()) - 1);
    // The last row inserted. With displayed row 1 selected and three fields added, they land on
    // rows 2, 3 and 4, and 4 is given.
    if (displayedRowAfter)
        *displayedRowAfter = at - 1;
    return true;
}

// The same index is returned, since the next row has moved into it; removing row 2 of three gives
// 1, the new last row.
int ViewEditorLists::removeFromView(int displayedRow)
{
    if (displayedRow < 0 || displayedRow >= m_displayed.size())
        return -1;
    insertAvailable(m_displayed.takeAt(displayedRow));
    if (m_displayed.isEmpty())
        return -1;
    return std::min(displayedRow, int(m_displayed.size()) - 1);
}

// Takes from the top, so the fields arrive in name order. Kept-aside fields use up room: with 2 of
// them, at most 48 can be displayed. Anything left after the loop means the limit stopped it.
void ViewEditorLists::addAll()
{
    while (!m_available.isEmpty() && m_displayed.size() + m_keptDisplayed.size() < displayLimit)
        m_displayed.append(m_available.takeFirst());
    if (!m_available.isEmpty())
        ShowMessageBox(QStringLiteral("You may add a maximum of 50 fields to display in a view!"), 1, 0,
                       QStringLiteral("Warning"));
}

void ViewEditorLists::removeAll()
{
    while (!m_displayed.isEmpty())
        insertAvailable(m_displayed.takeFirst());
}

// A move past either end changes nothing and returns the row as given, so the caller can select
// the result in each case.
int ViewEditorLists::moveDisplayed(int row, bool up)
{
    if (row < 0 || row >= m_displayed.size())
        return row;
    const int to = up ? row - 1 : row + 1;
    if (to < 0 || to >= m_displayed.size())
        return row;
    m_displayed.move(row, to);
    return to;
}

// Rows count visible keys only; kept-aside keys are not moved and take their stored places again
// in sortColumnList.
int ViewEditorLists::moveSortKey(int row, bool up)
{
    if (row < 0 || row >= m_sortKeys.size())
        return row;
    const int to = up ? row - 1 : row + 1;
    if (to < 0 || to >= m_sortKeys.size())
        return row;
    m_sortKeys.move(row, to);
    return to;
}

int ViewEditorLists::addToSort(int displayedRow)
{
    if (displayedRow < 0 || displayedRow >= m_displayed.size())
        return -1;
    const int id = m_displayed.at(displayedRow).id;
    // Compared without the sign, so a descending key also counts as present. This comes before the
    // limit test, so adding an existing key again gives no warning even when the list is full.
    for (const ViewListEntry &key : std::as_const(m_sortKeys)) {
        if (std::abs(key.id) == id)
            return -1;
    }
    if (m_sortKeys.size() + m_keptSort.size() >= sortLimit) {
        ShowMessageBox(QStringLiteral("You may add a maximum of 10 fields to sort records!"), 1, 0,
                       QStringLiteral("Warning"));
        return -1;
    }
    m_sortKeys.append({id, sortText(m_displayed.at(displayedRow).text, true)});
    return int(m_sortKeys.size()) - 1;
}

// Works like removeFromView for the selection, but the field stays where it is in the other lists.
int ViewEditorLists::removeFromSort(int row)
{
    if (row < 0 || row >= m_sortKeys.size())
        return -1;
    m_sortKeys.removeAt(row);
    if (m_sortKeys.isEmpty())
        return -1;
    return std::min(row, int(m_sortKeys.size()) - 1);
}

void ViewEditorLists::invertSort(int row)
{
    if (row < 0 || row >= m_sortKeys.size())
        return;
    ViewListEntry &key = m_sortKeys[row];
    // The sign is what gets stored; the text only follows it. The suffixes here must match those
    // sortText writes, or the row would go on showing the old direction.
    key.id = -key.id;
    if (key.id > 0)
        key.text.replace(QStringLiteral("(Descending)"), QStringLiteral("(Ascending)"));
    else
        key.text.replace(QStringLiteral("(Ascending)"), QStringLiteral("(Descending)"));
}

QList<int> ViewEditorLists::displayedIDs() const
{
    QList<int> ids;
    for (const ViewListEntry &entry : m_displayed)
        ids.append(entry.id);
    return ids;
}

// Descending keys come out negative, as they are stored.
QList<int> ViewEditorLists::sortKeyIDs() const
{
    QList<int> ids;
    for (const ViewListEntry &entry : m_sortKeys)
        ids.append(entry.id);
    return ids;
}

QString ViewEditorLists::displayColumnList() const
{
    QStringList visible;
    for (const ViewListEntry &entry : m_displayed)
        visible << QString::number(entry.id);
    QList<std::pair<int, QString>> kept;
    for (const auto &entry : m_keptDisplayed)
        kept.append({entry.first, QString::number(entry.second)});
    return withKept(visible, kept).join(QLatin1Char(','));
}

// Must walk the same entries in the same order as displayColumnList and merge at the same places,
// because loadStored pairs the two texts by index.
QString ViewEditorLists::colWidthList() const
{
    QStringList visible;
    for (const ViewListEntry &entry : m_displayed)
        visible << QString::number(m_widths.value(entry.id));
    QList<std::pair<int, QString>> kept;
    for (const auto &entry : m_keptDisplayed)
        kept.append({entry.first, QString::number(m_keptWidths.value(entry.second))});
    return withKept(visible, kept).join(QLatin1Char(','));
}

// Keys keep their sign: field 7 descending followed by field 3 ascending gives "-7,3".
QString ViewEditorLists::sortColumnList() const
{
    QStringList visible;
    for (const ViewListEntry &entry : m_sortKeys)
        visible << QString::number(entry.id);
    QList<std::pair<int, QString>> kept;
    for (const auto &entry : m_keptSort)
        kept.append({entry.first, QString::number(entry.second)});
    return withKept(visible, kept).join(QLatin1Char(','));
}
