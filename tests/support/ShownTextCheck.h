#pragma once

#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

// What Qt shows of texts on the screen, for tests that put markup into data: a label or a tool
// tip that Qt takes for rich text shows its markup's text (an image there shows as one object
// character), not the text as typed.
namespace QvTest {

// A text that holds markup of each kind the tests put into data, for their rows: an image of the
// file at imagePath, a link, bold type, or a table of about a megabyte.
QString imageMarkup(const QString &imagePath);
QString linkMarkup();
QString boldMarkup();
QString megabyteTable();

// The text that markup shows (as a notification service reads a notice's body).
QString markupText(const QString &markup);
// The text the label shows.
QString shownText(const QLabel *label);
// The text a tool tip shows.
QString shownToolTip(const QString &tip);
// The labels of the window (the window included) that Qt shows as rich text: their object names,
// or their class names where they have none.
QStringList labelsShowingMarkup(const QWidget *window);
// The controls of the window whose tool tip holds the typed text, raw or escaped, but does not
// show it as typed.
QStringList toolTipsNotShowing(const QWidget *window, const QString &typed);

} // namespace QvTest
