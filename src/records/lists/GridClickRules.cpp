/*
 * Decides from pointer and cell values what a click hits, and turns row data or stored text into a
 * record identifier.
 */
#include "records/lists/GridClickRules.h"

#include <cmath>
#include <cstdlib>

bool GridClickRules::isBelowRows(const Pointer &p)
{
    // A grid of fewer than two rows holds no data row, so any y counts as below.
    return p.lastRowVisible && (p.rows < 2 || p.y > p.lastRowBottom);
}

bool GridClickRules::isOverLinkText(const Pointer &p, const Cell &cell)
{
    if (p.mouseRow <= 0)
        return false;
    if (p.mouseCol >= p.cols - 1 || p.rows < 2)
        return false;
    if (p.lastRowVisible && p.y > p.lastRowBottom)
        return false;
    if (!cell.relationship || cell.text.trimmed().isEmpty())
        return false;
    // With colLeft 1000 and textWidth 600 the link ends before x 1645.
    return p.x < cell.colLeft + textIndent + cell.textWidth;
}

GridClickRules::Opening GridClickRules::doubleClickOpening(const Pointer &p, bool overLinkText, int tableType,
                                                           bool isMessages, bool isFiles)
{
    if (overLinkText || p.mouseRow <= 0 || isBelowRows(p))
        return Opening::Nothing;
    if (tableType == 1)
        return Opening::RecordWindow;
    if (isMessages)
        return Opening::Message;
    if (isFiles)
        return Opening::File;
    return Opening::Nothing;
}

int GridClickRules::recordIDOf(const QVariant &rowData)
{
    return std::abs(rowData.toInt());
}

int GridClickRules::referencedIDOf(const QString &storedValue)
{
    const QString text = storedValue.trimmed();
    qsizetype end = 0;
    if (end < text.size() && (text.at(end) == u'-' || text.at(end) == u'+'))
        ++end;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    bool ok = false;
    // Just the sign and digits at the start count, so "42;7" gives 42. Going through double lets
    // 3000000000 fail the range test and give 0 instead of overflowing the cast.
    const double value = text.left(end).toDouble(&ok);
    if (!ok || std::abs(value) > 2147483647.0)
        return 0;
    return static_cast<int>(value);
}
