/*
 * Colours the rows of list windows and creates their header. ListRowFill picks a row's fill and
 * PaintListRow stores it with a matching text colour in every cell. RowColourDelegate reads both
 * back when a cell is drawn and checks the text colour against the fill once more.
 */
#include "ui/ListWindowParts.h"

#include "ui/ShownText.h"
#include "ui/SurfaceColours.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowsColour.h"

#include <QApplication>
#include <QLabel>
#include <QTreeWidget>

void RowColourDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~QStyle::State_Selected;
    option->state &= ~QStyle::State_HasFocus;
    // A row without a fill keeps the palette that the base class prepared.
    if (option->backgroundBrush.style() == Qt::NoBrush)
        return;
    const QColor fill = option->backgroundBrush.color();
    // The base class has already put a foreground of the row's own into the option's palette.
    // Asking the model again tells such a colour, whose hue is kept, from plain text.
    const QVariant own = index.data(Qt::ForegroundRole);
    const QColor text = own.isValid() ? SurfaceColours::readableColour(own.value<QBrush>().color(), fill, QPalette::Text)
                                      : SurfaceColours::readableText(fill, option->palette.color(QPalette::Text));
    // Both groups are set so that the text stays the same when the window loses the focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        option->palette.setColor(group, QPalette::Text, text);
}

QColor ListRowFill(bool selected, qint64 selectedColour, qint64 plainColour)
{
    return selected ? SurfaceColours::plainFill(ColourFromNumber(selectedColour), QPalette::Highlight).background
                    : SurfaceColours::plainFill(ColourFromNumber(plainColour), QPalette::Base).background;
}

void PaintListRow(QTreeWidgetItem *row, const QColor &fill)
{
    const QTreeWidget *list = row->treeWidget();
    // A row not yet added to a list has no tree widget, so the application's palette stands in.
    const QColor text = SurfaceColours::readableText(fill, list ? list->palette().color(QPalette::Text)
                                                               : QApplication::palette().color(QPalette::Text));
    for (int column = 0; column < row->columnCount(); ++column) {
        row->setBackground(column, fill);
        row->setForeground(column, text);
    }
}

QLabel *CreateListHeader(QWidget *form, double pointSize, int leftTwips)
{
    auto *header = ShownText::newLabel(form);
    header->setObjectName(QStringLiteral("lblFormHeader"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(pointSize);
    font.setBold(true);
    header->setFont(font);
    header->move(TwipsToPixels(leftTwips), TwipsToPixels(180));
    return header;
}
