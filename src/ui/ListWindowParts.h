#pragma once

#include <QStyledItemDelegate>

class QLabel;
class QWidget;

// What the designers' list windows (catalogs, fields, data menus, views) share.

// Draws a list's rows without the style's selection and focus colours: the list marks its
// selected row by its own back colour, which the style's colours would hide (with the red or
// coloured text of system and shared rows).
class RowColourDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// The list window's bold Arial header ("lblFormHeader"), showing names as they stand (no
// markup, no ampersand), its top-left corner at leftTwips, 180 twips down.
QLabel *CreateListHeader(QWidget *form, double pointSize, int leftTwips = 180);
