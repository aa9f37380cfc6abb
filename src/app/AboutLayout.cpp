/*
 * Moves the control rectangles to their places, keeping their sizes; the line and the background
 * get theirs here. Later positions are read from rectangles placed earlier, so sizes must be set
 * before the call and the order of assignments matters.
 */
#include "app/AboutLayout.h"

namespace {

QRect at(const QRect &rect, int left, int top)
{
    return QRect(left, top, rect.width(), rect.height());
}

QRect centred(const QRect &rect, int top)
{
    // Integer division drops the half twip: a width of 2000 gives (6915 - 2000) / 2 = 2457.
    return at(rect, (AboutLayout::formWidth - rect.width()) / 2, top);
}

} // namespace

void AboutLayout::Arrange()
{
    const int backgroundTop = 1600;

    titles[0] = at(titles[0], 2000, 150);
    titles[1] = at(titles[1], titles[0].left() + 15, titles[0].top() + 15);
    titles[2] = at(titles[2], titles[1].left() + 15, titles[1].top() + 15);
    subtitle = at(subtitle, titles[0].left(), titles[0].top() + titles[0].height() + 100);
    version = at(version, subtitle.left(), subtitle.top() + 400);
    line = QRect(0, backgroundTop, formWidth, 15);

    helpBox = centred(helpBox, 1900);
    helpHeader = centred(helpHeader, 2000);
    helpCenterButton = centred(helpCenterButton, 2450);
    videoButton = centred(videoButton, 3000);
    contactButton = centred(contactButton, 3000);   // in the place of the video link, hidden as designed

    homePageLink = centred(homePageLink, 5000);
    smallPrint[0] = centred(smallPrint[0], homePageLink.top() + 300);
    smallPrint[1] = centred(smallPrint[1], smallPrint[0].top() + 240);
    okButton = at(okButton, formWidth - okButton.width() - 300, smallPrint[1].top() + 400);
    showOnStartup = at(showOnStartup, 300, okButton.top() + (okButton.height() - showOnStartup.height()) / 2);
    // The tops add up from 5000: small print at 5300 and 5540, OK at 5940, hence a form height of
    // 6940 and a background height of 4940.
    formHeight = okButton.top() + 1000;
    background = QRect(0, backgroundTop, formWidth, formHeight - 2000);
}
