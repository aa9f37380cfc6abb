/*
 * Works out the command bar's geometry in fixed steps. compute first decides which buttons are
 * shown, then adds up their estimated widths to pick a style that fits, then sizes the buttons for
 * that style and lastly walks the row with a RowCursor. The order matters, since the style depends
 * on what is shown and the left edges depend on the final widths.
 */
#include "mainwindow/ToolbarLayout.h"

#include <algorithm>

namespace {

constexpr int groupGap = 180;
constexpr int groupOverlap = 15;
constexpr int firstLeft = 75;

// The running left edge of the next button in the row.
class RowCursor
{
public:
    // A group's first button moves the cursor on by 180, a later one back by 15. In style 4 Reload
    // resets the cursor to 75, steps back 15 and lands at 60; its 1020 twips bring the cursor to
    // 1080, so New Record, which starts a group, stands at 1260.
    void place(ToolbarLayout::Button &button, bool groupStart, bool reset)
    {
        if (reset)
            cursor = firstLeft;
        if (button.top < -1) {
            // A hidden button still leaves its group's gap.
            if (groupStart)
                cursor += groupGap;
            return;
        }
        cursor += groupStart ? groupGap : -groupOverlap;
        button.left = cursor;
        button.placed = true;
        cursor += button.width;
    }

private:
    int cursor = firstLeft;
};

} // namespace

int ToolbarLayout::newButtonWidth(const QString &newCaption, const QStringList &catalogItemCaptions,
                                  const std::function<int(const QString &)> &textWidth)
{
    // With no catalog items the caption alone counts. If it measures 700 and the widest item text
    // 900, the result is 1440.
    int width = textWidth(newCaption) + 540;
    for (const QString &itemName : catalogItemCaptions)
        width = std::max(width, textWidth(QStringLiteral("New ") + itemName) + 540);
    return width;
}

bool ToolbarLayout::isWide(ToolbarButton button)
{
    switch (button) {
    case tbSaveAndClose:
    case tbSaveAndNew:
    case tbGallery:
    case tbAlarmList:
    case tbMessenger:
    case tbBarcode:
        return true;
    default:
        return false;
    }
}

ToolbarLayout::Result ToolbarLayout::compute(const Input &in)
{
    Result out;
    for (int i = 0; i < tbButtonCount; ++i)
        out.buttons[i].top = in.shown[i] ? shownTop : parkedTop;
    // The Copy group stands on the bar only with the global export right; settled before the
    // widths are measured so that the style fits the row actually shown.
    for (ToolbarButton button : {tbCopy, tbExport, tbPrint})
        out.buttons[button].top = in.globalExportRight ? shownTop : parkedTop;

    int withText = 0;
    int iconsOnly = 0;
    // Only top decides what is counted here, so in.shown has to agree with recordButtonsOnBar,
    // which the placing further down reads.
    for (int i = 0; i < tbButtonCount; ++i) {
        if (out.buttons[i].top <= -1)
            continue;
        if (i == tbNewRecord)
            withText += in.newButtonWidth - groupOverlap;
        else if (isWide(ToolbarButton(i)))
            withText += 1400 - groupOverlap;
        else
            withText += 1020 - groupOverlap;
        iconsOnly += 750 - groupOverlap;
    }
    withText += 4 * groupGap + 200;
    // With all fourteen buttons shown, this comes to 14 * 735 + 920 = 11210 twips.
    iconsOnly += 4 * groupGap + 200;

    int style = in.preferredStyle;
    // The tests are chained: a style lowered from 4 to 3 is checked again and may end at 2.
    // Nothing raises it above the preferred style.
    if (style == 4 && in.barWidth < withText)
        style = 3;
    if (style == 3 && in.barWidth < iconsOnly)
        style = 2;
    out.style = style;

    int width = 1020;
    int wideWidth = 1400;
    out.height = 400;
    out.saveAndCloseIcon = QStringLiteral("saveandclose16");
    out.saveAndNewIcon = QStringLiteral("saveandnew16");
    out.messengerIcon = QStringLiteral("dialog");
    if (style == 2) {
        out.height = 360;
        width = wideWidth = 435;
    } else if (style == 3) {
        out.height = 360;
        width = wideWidth = 750;
        out.saveAndCloseIcon = QStringLiteral("saveandclose36");
        out.saveAndNewIcon = QStringLiteral("saveandnew36");
        out.messengerIcon = QStringLiteral("messenger32");
    }
    out.otherWidth = width;

    // Hidden buttons are sized too. Captions stay empty outside style 4.
    for (int i = 0; i < tbButtonCount; ++i) {
        Button &button = out.buttons[i];
        button.height = out.height;
        button.width = isWide(ToolbarButton(i)) ? wideWidth : width;
        if (style == 4 && i == tbNewRecord)
            button.width = in.newButtonWidth;
        if (style == 4)
            button.caption = in.captions[i];
    }

    RowCursor row;
    auto &b = out.buttons;
    row.place(b[tbReload], false, true);
    row.place(b[tbNewRecord], true, false);
    if (in.recordButtonsOnBar) {
        row.place(b[tbSaveOnly], true, false);
        row.place(b[tbSaveAndClose], false, false);
        row.place(b[tbSaveAndNew], false, false);
        row.place(b[tbActControl], true, false);
        row.place(b[tbLockControl], false, false);
    }
    if (in.globalExportRight) {
        row.place(b[tbCopy], true, false);
        row.place(b[tbExport], false, false);
        row.place(b[tbPrint], false, false);
    }
    row.place(b[tbGallery], true, false);
    row.place(b[tbAlarmList], false, false);
    row.place(b[tbMessenger], false, false);
    row.place(b[tbBarcode], false, false);
    return out;
}
