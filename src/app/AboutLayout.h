#pragma once

#include <QRect>

// The About window's layout when it loads, in twips. The caller sets each control's size
// (the rectangles' width and height, measured or as designed); Arrange places them in order:
// the background and the line from 1600 down, the embossed title of three labels 15 apart at
// 2000/150, the subtitle and the version below it, the help box and its buttons centred, the
// home page link at 5000 with the two lines of small print and OK below it, and the window's
// height from OK's top.
struct AboutLayout {
    static constexpr int formWidth = 6915;
    static constexpr int nonClientHeight = 435;     // the dialog's caption and borders

    QRect background;
    QRect titles[3];
    QRect subtitle;
    QRect version;
    QRect line;
    QRect helpBox;
    QRect helpHeader;
    QRect videoButton;
    QRect helpCenterButton;
    QRect contactButton;
    QRect homePageLink;
    QRect smallPrint[2];
    QRect showOnStartup;
    QRect okButton;
    int formHeight = 0;     // the whole window, caption and borders included

    void Arrange();
};
