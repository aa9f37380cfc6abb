#pragma once

#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class dateData;
class dbAlarm;

// One other notification pop-up as the stack sees it, in twips from the screen's top left.
struct PopUpPlace {
    int left = 0;
    int top = 0;
    int height = 0;
};

// The rules of the notification pop-ups that need no window: where a new pop-up goes in the
// stack at the bottom right of the work area, where its elements lie, the texts it shows (title,
// header, excerpt) and where its enlarged reading view opens. Sizes and places are twips.
class PopUpRules
{
public:
    static constexpr int reminderType = 69, messageType = 70;
    static constexpr int popUpWidth = 4500;
    static constexpr int reminderHeight = 1800, messageHeight = 1600;
    static constexpr int enlargedWidth = 5000, enlargedHeight = 4000;
    static constexpr int topBandHeight = 375;

    // The place of a new pop-up of that size at the right edge of the work area (pixels) over
    // the other pop-ups standing there (only those whose left is that edge less the width, in
    // the order they were opened): above the base line when the column is empty; else above the
    // highest one when there is room up to the screen's top; else below the lowest one; else in
    // the lowest gap that is high enough. False when nothing fits.
    static bool ArrangePopUpStack(const QList<PopUpPlace> &others, const QRect &workArea, int twipsPerPixelX,
                                  int twipsPerPixelY, int popUpWidth, int popUpHeight, int &popUpLeft,
                                  int &popUpTop);

    // The elements of a pop-up of width W and height H; the item's header line stands at
    // headerPos and the close button has closeSize.
    struct Layout {
        QRect border, topBand, background, icon, closeButton, message, fullMessage, reply, close, snooze, dismiss;
    };
    static Layout layout(int width, int height, int imType, const QPoint &headerPos, const QSize &closeSize);

    // The title of a reminder's pop-up from its event and now: for a date (20) "Reminder -
    // Today" within a day, else the whole days; for a date-time (22) the days, hours and
    // minutes left or past, or "Reminder - Now"; minutes and days are the boundaries crossed
    // between the two. For another data type the current title stays.
    static QString reminderTitle(int dataType, const dateData &event, const dateData &now, const QString &current);

    // The one-line excerpt of a text for a label of that width in that font: cut with "..."
    // when too wide; a text of several lines shows its first line and " ...". Ampersands are
    // doubled so that the caption shows them.
    static QString excerpt(const QString &text, double labelWidth, const QFont &font);

    // The text a reminder's pop-up shows: the message of a custom reminder ("(No Message)" when
    // empty); for a field reminder by the field's title option: 1 the catalog's name, 2 the
    // field's name, 3 both, 4 and 5 the reminder's title, else nothing. ok is false when the
    // field is not loaded.
    static QString reminderText(dbAlarm &alarm, bool &ok);

    // The offset of the enlarged view (pixels counted by the window, twips returned): it starts
    // again at 10 pixels when no pop-up is enlarged and grows by 25 pixels (modulo 200)
    // with each opening.
    static int nextMessageOffset(int &msgOffset, bool anyEnlarged, int twipsPerPixelX);
    // The enlarged view's place: centred on the screen, moved by the offset.
    static QRect enlargedPlace(int screenWidth, int screenHeight, int offset);
    // Step i of 10 from the small window's place to the enlarged one.
    static QRect enlargingStep(const QRect &from, const QRect &to, int step);
};
