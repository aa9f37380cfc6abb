#pragma once

#include <QList>

// The help balloon's layout in twips, computed without a window: the balloon, its pointer
// (two edges meeting at the tip, and the horizontal fill rows between them), the control's
// size and place in its host, and the parts inside the balloon.
struct QuickTipLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const QuickTipLine &other) const = default;
};

struct QuickTipRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const QuickTipRect &other) const = default;
};

struct QuickTipLayout {
    bool hasPointer = false;    // direction 5-8
    int pad = 0;
    int balloonWidth = 0;       // Wb
    int balloonHeight = 0;      // Hb
    int pointerOffset = 0;      // P
    int balloonLeft = 15;
    int balloonTop = 15;
    QuickTipLine lnTop;
    QuickTipLine lnDown;
    QList<QuickTipLine> fillRows;   // horizontal: y1 == y2
    int controlWidth = 0;       // only with a pointer
    int controlHeight = 0;
    int controlLeft = 0;        // in the host
    int controlTop = 0;
    int showTipLeft = 15;       // the show-tip button in button mode
    int showTipTop = 15;
    QuickTipRect shadow1, shadow2, picture, title, closeButton, textBox, webLink;
};

struct QuickTipInput {
    int tipWidth = 0;           // twips
    int tipHeight = 0;          // twips, already measured when the text decides
    int webLinkHeight = 15;     // 300 with a help key
    int webLinkWidth = 1800;
    int direction = 0;          // 5-8; any other value places no pointer
    bool buttonMode = false;
    int collapsedWidth = 0;     // "off" in button mode
    double anchorX = 0;         // in the host
    double anchorY = 0;
};

namespace QuickTipGeometry {

constexpr int titleHeight = 225;
constexpr int pictureSize = 240;
constexpr int closeButtonSize = 210;
constexpr int showTipButtonSize = 285;

// The integer nearest to x, halves to even.
int nearest(double x);

// The pointer direction a button-mode balloon takes from where its square lies in its
// container: 5 left/upper half, 6 right/upper, 7 left/lower, 8 right/lower.
int chooseDirection(double anchorX, double anchorY, double containerWidth, double containerHeight);

QuickTipLayout compute(const QuickTipInput &input);

} // namespace QuickTipGeometry
