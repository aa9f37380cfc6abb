#pragma once

#include <QWidget>

// The nearest widget above `widget` that is also a T (the record window or record list that
// holds an editor, as the editor's container chain gives it); nullptr when none is.
template <class T>
T *HoldingObject(const QWidget *widget)
{
    for (QWidget *above = widget ? widget->parentWidget() : nullptr; above; above = above->parentWidget())
        if (T *holder = dynamic_cast<T *>(above))
            return holder;
    return nullptr;
}
