/*
 * Builds the dialog's small controls and paints the box behind help texts. Sorted rows are ordered
 * first, then take the same route into the list as unsorted ones.
 */
#include "designers/fields/ColumnPropertiesControls.h"

#include "common/ListCollation.h"
#include "ui/ShownText.h"
#include "ui/WindowsColour.h"

#include <QPainter>
#include <QSignalBlocker>

namespace ColumnPropertiesControls {

void fillRows(QComboBox *list, const QList<std::pair<QString, int>> &rows)
{
    const QSignalBlocker blocker(list);
    list->clear();
    for (const auto &row : rows)
        list->addItem(row.first, row.second);
    // QComboBox selects the first row added to an empty list, so the choice is cleared while
    // signals are still blocked.
    list->setCurrentIndex(-1);
}

void fillSortedRows(QComboBox *list, QList<std::pair<QString, int>> rows)
{
    ListCollation::sortRows(rows, [](const std::pair<QString, int> &row) { return row.first; });
    fillRows(list, rows);
}

QLabel *placeLabel(QWidget *parent, const char *name, const QString &caption, const QRect &twips)
{
    auto *label = ShownText::newLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(TwipsToPixels(twips));
    return label;
}

RoundedBox::RoundedBox(QWidget *parent, qint64 fillColour, qint64 borderColour)
    : QWidget(parent), m_fill(SurfaceColours::plainFill(ColourFromNumber(fillColour), QPalette::ToolTipBase)),
      m_border(borderColour)
{
    // Mouse events pass through to whatever lies under the box.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RoundedBox::colourText(QLabel *label) const
{
    m_fill.paint(label);
}

void RoundedBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(ColourFromNumber(m_border));
    painter.setBrush(m_fill.background);
    // Insetting by half a pixel keeps the one-pixel border inside the widget: a box 100 wide is
    // outlined from 0.5 to 99.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

} // namespace ColumnPropertiesControls
