#pragma once

#include <QStyledItemDelegate>

class QLabel;
class QTreeWidgetItem;
class QWidget;

// What the designers' list windows (catalogs, fields, data menus, views) share.

// Draws a list's rows without the style's selection and focus colours: the list marks its
// selected row by its own back colour, which the style's colours would hide (with the red or
// coloured text of system and shared rows). A row with a fill of its own draws its text in a
// colour that reads on that fill: its own colour where it reads (made readable otherwise, hue
// kept), plain text in the desktop's text colour or, where that does not read, black or white.
class RowColourDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// The fill of a designer list's row from the list's own colour numbers (the selected row's and
// every other row's): both as given under a light desktop palette; under a dark one the other
// rows take the desktop's list colours and the selected row keeps its light fill (RowColourDelegate
// gives each the text that reads on it).
QColor ListRowFill(bool selected, qint64 selectedColour, qint64 plainColour);
// Gives every cell of a list row of plain text the fill and the text colour that reads on it.
void PaintListRow(QTreeWidgetItem *row, const QColor &fill);

// The list window's bold Arial header ("lblFormHeader"), showing names as they stand (no
// markup, no ampersand), its top-left corner at leftTwips, 180 twips down.
QLabel *CreateListHeader(QWidget *form, double pointSize, int leftTwips = 180);
