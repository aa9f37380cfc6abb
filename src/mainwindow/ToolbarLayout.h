#pragma once

#include "mainwindow/ToolbarPermissions.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// The geometry of the record command bar in twips: the button style the bar's width allows,
// each button's size, caption and place in the row, and the pictures that change with the
// style. Buttons stand in groups 180 twips apart; buttons of one group overlap by 15.
class ToolbarLayout
{
public:
    static constexpr int shownTop = 60;
    static constexpr int parkedTop = -2000;

    struct Input {
        int preferredStyle = 4;            // 2 small, 3 large, 4 large with text
        int barWidth = 0;
        int newButtonWidth = 0;            // see newButtonWidth()
        std::array<bool, tbButtonCount> shown {}; // the buttons standing on the bar (top > -1)
        std::array<QString, tbButtonCount> captions {}; // the caption texts (tags)
        // The save, activity and protection buttons are placed (ToolbarPermissions::Result's
        // recordButtonsOnBar); off the bar they leave no group gaps either.
        bool recordButtonsOnBar = true;
        bool globalExportRight = false;
    };

    struct Button {
        int top = shownTop;
        int left = 0;
        bool placed = false;               // false: left is not changed
        int width = 0;
        int height = 0;
        QString caption;                   // the visible caption; empty shows the icon only
    };

    struct Result {
        int style = 4;
        std::array<Button, tbButtonCount> buttons {};
        int otherWidth = 0;                // every other button of the bar (parked ones)
        int height = 0;
        QString saveAndCloseIcon;
        QString saveAndNewIcon;
        QString messengerIcon;
    };

    // The New button's width: its own caption or the widest "New <item>" of the catalogs
    // (item names for a caption), each measured by textWidth in twips, plus 540.
    static int newButtonWidth(const QString &newCaption, const QStringList &catalogItemCaptions,
                              const std::function<int(const QString &)> &textWidth);

    // Whether a button takes the wide width.
    static bool isWide(ToolbarButton button);

    static Result compute(const Input &input);
};
