#pragma once

// The progress window's layout rule, in twips: the buttons go below the bar (and below the
// second info line when it is shown), side by side when Hide is shown, and the window's
// height follows them.
struct ProgressLayout {
    // The window and its controls as designed.
    static constexpr int formWidth = 5400;
    static constexpr int nonClientHeight = 300;     // the tool window's caption and borders
    static constexpr int marginLeft = 120;
    static constexpr int topLineTop = 90;
    static constexpr int lineHeight = 225;
    static constexpr int barTop = 375;
    static constexpr int barHeight = 255;
    static constexpr int bottomLineTop = 750;
    static constexpr int bottomLineHeight = 210;
    static constexpr int buttonWidth = 1350;
    static constexpr int buttonHeight = 375;

    bool bottomLineVisible = true;
    bool hideVisible = true;

    // Placed by Resize.
    int cancelLeft = 0;
    int cancelTop = 0;
    int hideLeft = 0;
    int formHeight = 2160;      // the whole window, caption and borders included

    // Places the buttons and sets the height for what is shown.
    void Resize();
};
