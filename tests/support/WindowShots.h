#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QImage;
class QRect;
class QWidget;

// Driving and recording windows in tests.
namespace QvTest {

// Saves a review copy of what the user sees as <build>/screenshots/<area>/<name>.png.
void snap(QWidget *widget, const QString &area, const QString &name);
// Saves a picture made otherwise (a printed page read back) beside the window shots.
void snapImage(const QImage &image, const QString &area, const QString &name);

// Runs `action` on the modal dialog as soon as it is shown (while Fire or ask waits).
void whenModal(std::function<void(QDialog *)> action);

// Runs `action` once on the first modal window for which `match` holds, as soon as it is the
// active modal window; polls every 20 ms for up to timeoutMs and then gives up silently (the
// test then fails on what did not happen).
void whenModalShown(std::function<bool(QWidget *)> match, std::function<void(QWidget *)> action,
                    int timeoutMs = 20000);

// Names of the shown buttons, check boxes and one-line labels of the window whose caption does
// not fit their width in the font they use (a button keeps `buttonMargin` pixels on either side
// of its caption, less on a small one), and of the buttons and labels whose caption's ink is cut
// at the top or the bottom where the window shows them (their parents may cut them off, a label's
// line at its sides too); also the
// group boxes whose title does not fit, the one-line edit and combo boxes whose text's ink does
// not fit their height, the column headers ("list[section]") whose text and margins do not fit
// the section, and the rows of lists ("list[row,column]") whose text's ink (an accent above a
// capital, a descender) does not fit the row's height. Parts the shown window does not show at
// all are left out. Empty when every caption can be read whole.
QStringList cutCaptions(const QWidget *window, int buttonMargin = 6);

// True when each of red, green and blue differ by no more than the tolerance.
bool nearColour(const QColor &a, const QColor &b, int tolerance = 24);

// True when some pixel of the rectangle (within the image) has about that colour.
bool holdsColour(const QImage &image, const QRect &area, const QColor &colour, int tolerance = 30);

} // namespace QvTest
