#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// How well the texts of a window read, measured on what the window paints.
//
// Each text is measured in a grab of the whole window, so style sheets, item colours and
// custom painting count as the user sees them. A widget's own text (labels, buttons, check
// boxes, edit and combo boxes, plain and rich text boxes, the tabs of a record form) is painted
// twice, with its text and with the text taken away (icons taken away in both): the pixel that
// changes most is the text's fullest pixel, compared with what lies under it. A text that
// changes no pixel reads as 1:1. Items of trees, tables and tab strips are measured in their
// text's box: the most frequent colour is the background, the pixel furthest from it the ink; so
// are the field captions that a design canvas paints on its items. A selected text of an edit box
// is measured unselected (the selection shows the desktop's highlight pair).
// Disabled and hidden widgets are left out, as accessibility guidelines leave inactive controls.
namespace QvTest {

struct TextReading {
    QString where;    // object name (or class) of the widget, and the item
    QString text;
    double contrast;  // 1 to 21
};

// Every shown, enabled text of the window.
QList<TextReading> textReadings(QWidget *window);

// "where "text" 2.1:1" for each text of the window below the minimum contrast.
QStringList unreadableTexts(QWidget *window, double minimum = 4.5);

// The contrast ratio of two colours by their relative luminance.
double contrastRatio(unsigned int rgbA, unsigned int rgbB);

} // namespace QvTest
