#include "ui/ListWindowParts.h"

#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"

#include <QLabel>

void RowColourDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~QStyle::State_Selected;
    option->state &= ~QStyle::State_HasFocus;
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
