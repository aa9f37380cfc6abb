#pragma once

#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"

#include <QFrame>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>

// Placing the controls of the report windows, in twips.
namespace ReportDialogLayout {

constexpr int fieldHeight = 315;
constexpr int buttonHeight = 390;
constexpr int headerColour = 14499599;

template <class T>
T *place(T *widget, const char *name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(TwipsToPixels(QRect(left, top, width, height)));
    return widget;
}

// A one-line caption whose text is vertically centred on a field placed at the same top.
inline QLabel *caption(QWidget *parent, const char *name, const QString &text, int left, int top, int width,
                       Qt::Alignment alignment = Qt::AlignLeft)
{
    auto *label = place(ShownText::newLabel(text, parent), name, left, top, width, fieldHeight);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

// A container without a border.
inline QFrame *panel(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *frame = place(new QFrame(parent), name, left, top, width, height);
    frame->setFrameShape(QFrame::NoFrame);
    return frame;
}

// The header label of a window: Arial 12 bold in the header colour.
QLabel *header(QWidget *parent, const QString &text, int left, int top, int width);

// Moves a widget to a place given in twips, keeping its size.
void moveTwips(QWidget *widget, int left, int top);

} // namespace ReportDialogLayout
