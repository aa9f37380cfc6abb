/*
 * Orders list rows by handing both texts to ListCollation::less.
 */
#include "ui/CollatedListItem.h"

#include "common/ListCollation.h"

bool CollatedListItem::operator<(const QListWidgetItem &other) const
{
    return ListCollation::less(text(), other.text());
}
