#pragma once

#include "common/KeyedCollection.h"

#include <QList>
#include <QLocale>
#include <QRect>
#include <QSizeF>
#include <QString>

class dbPrintSection;

// The geometry of the custom report designer's canvas, without a window: the conversion between
// stored centimetres and canvas twips at the zoom, the canvas size for a zoom code, the refit
// after a resize, the rule that pulls items back onto the canvas, the guide lines of a section,
// the order of the sections tree and the texts of the position boxes.
class ReportCanvasRules
{
public:
    static constexpr double twipsPerCm = 1440.0 / 2.54;
    static constexpr int zoomFit = -2;            // "Auto": the whole section in the view
    static constexpr int minimumWindowWidth = 14000;
    static constexpr int minimumWindowHeight = 8000;
    static constexpr int guideColour = 3289840;   // RGB(240, 50, 50) as a colour number
    static constexpr int stripColour = 255;       // pure red

    // The ratio of canvas size to true size: the canvas width in cm over the section's design
    // width; 1 without a section or with a design width of 0 or less.
    static double ScaleFactor(bool hasSection, double canvasWidthTwips, double designWidthCm);
    // Centimetres to whole canvas twips at the scale, halves to the even number.
    static int CMtoTWIPS(double centimetres, double scale);
    // Canvas twips to centimetres of the section.
    static float TWIPStoCM(int twips, double scale);

    // The canvas size in twips for a zoom code, a section of D x S cm and a view of W x H twips:
    // -2 fits the section into 95 % of the view (by height when the view is relatively wider
    // than the section, else by width); any other code is a percentage kept within 10 to 400.
    // appliedZoom receives the zoom code that holds afterwards.
    static QSizeF CanvasSize(int zoomCode, double designWidth, double sectionHeight, double viewWidth,
                             double viewHeight, int *appliedZoom = nullptr);
    // After a resize: whether the canvas is fitted again and, when it is, its new width (the
    // height follows the section). A percentage zoom keeps a canvas that already reaches 95 %
    // of the view in either direction.
    struct Refit {
        bool fit = false;
        double canvasWidth = 0;
    };
    static Refit RefitCanvas(int zoomCode, double viewWidth, double viewHeight, double canvasWidth,
                             double canvasHeight);

    // An item whose centre lies left of or above the canvas moves to touch that edge; one whose
    // centre lies right of or below it moves so that its far edge meets the canvas's. An item
    // whose centre is on the canvas keeps its overhang. Twips.
    static QRect KeepInside(const QRect &item, const QSize &canvas);

    // One guide line of a section in centimetres of the page: w 0 vertical, h 0 horizontal.
    struct Guide {
        double x = 0, y = 0, w = 0, h = 0;
        int colour = guideColour;
        int style = 2;   // 2 dotted, 0 solid
    };
    // The page and template values the guides are drawn from, in centimetres.
    struct GuidePage {
        double pageWidth = 0, pageHeight = 0;
        double stripLeft = 0, stripRight = 0, stripTop = 0, stripBottom = 0;
        double marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
        double pixelHeightCm = 0;   // one screen pixel in cm at the zoom (the report footer's edge)
    };
    // The guides of a section in drawing order: the margins, the top strip (page header) and
    // bottom strip (page footer), the horizontal margin or edge of the type (none for data
    // sections), the left and right strips, the column dividers.
    static QList<Guide> SectionGuides(const GuidePage &page, int secType, double sectionHeight, int columnCount,
                                      double pageColumnWidth);

    // The sections tree's top level in print order: each section of clSections placed as the
    // tree places it (page header first, report header before the data folder, data sections
    // inside it in clSections order, report footer after it, page footer last); the data folder
    // itself is the nullptr entry. Sections of other types are left out.
    struct TreeRow {
        dbPrintSection *section = nullptr;   // nullptr: the data folder
        QList<dbPrintSection *> dataSections; // the data folder's children
    };
    static QList<TreeRow> SectionTreeRows(const KeyedCollection<dbPrintSection *> &sections);

    // A position box's text: centimetres rounded to two decimals (a tie to the even digit) with
    // the locale's decimal separator, "0.00".
    static QString PositionText(double centimetres, const QLocale &locale);

    // Whether closing asks to save: only a modified design, not in developer mode.
    static bool AsksOnClose(bool modified, bool developer) { return modified && !developer; }
};
