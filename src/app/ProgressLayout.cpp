/*
 * Stacks the buttons below the bar and grows the window: with both options shown, cancelTop is 930
 * + 410 = 1340 and formHeight 2190.
 */
#include "app/ProgressLayout.h"

void ProgressLayout::Resize()
{
    cancelLeft = (formWidth - buttonWidth) / 2;
    cancelTop = barTop + barHeight + 300;
    if (bottomLineVisible)
        cancelTop += bottomLineHeight + 200;
    if (hideVisible) {
        hideLeft = formWidth / 2 - 1600;
        cancelLeft = formWidth / 2 + 150;
    }
    formHeight = cancelTop + buttonHeight + 475;
}
