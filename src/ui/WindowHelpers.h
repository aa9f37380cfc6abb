#pragma once

#include <QList>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QPoint;
class QString;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// True when the form is visible, enabled and the active window of the application.
bool IsFormInForeground(const QWidget *form);

// True when a visible top-level window has that object name (compared without regard to case):
// the form of that name is loaded and shown.
bool IsFormVisible(const QString &formName);

// Prepares a form's help button: flat, no caption, out of the tab order, at the form's top
// right (600 x 555 twips, 30 from the top, 200 twips further in for a sizable form than for
// a fixed one), on top, with the "question-left" picture when it has none, and visible.
// Tooltip: "Click for quick tip about this window" for a quick-tip button unless the user's
// tips open by hovering (then none); "Open Online Help" otherwise.
void AddQuickTipButton(QWidget *form, QAbstractButton *helpButton, bool bQuickTip);

// Tells every help balloon of the form, in order, that the mouse moved elsewhere on it.
void PropagateMouseMoveOutside(QWidget *form);

// Gives every control of the form (the form included) that has a tooltip the program's tooltip
// look (a pale yellow balloon) and breaks a long tooltip into lines joined by "<br>", about
// 400 x the square root of its length twips wide and at least 3000; a tooltip that already
// holds "<br>", or is markup otherwise, is kept as written.
void ApplyControlToolTips(QWidget *form);

// Centres the window (its frame) in the desktop work area, never above or left of it, after
// capping its size at the work area's.
void FitFormToScreen(QWidget *form);

// Places the controls side by side at `top` (twips), centred in `width` (twips): the gap between
// them is width / 30 whole twips, the first left edge (width - the controls' widths - the gaps)
// / 2, each next control at the previous one's right edge plus the gap.
void CenterButtonRow(int width, int top, const QList<QWidget *> &controls);

// Buttons of one row placed at their designed sizes grow to show their captions whole in the
// font they use (never shrinking): the width of the caption and 6 pixels either side, the
// height of a line and 2 pixels above and below; where one grows, every button of the row takes
// the widest width and the tallest height, and the row keeps its designed gaps, its centre and
// its top.
// Returns the row's rectangle in pixels (empty for no buttons).
QRect FitButtonRowToCaptions(const QList<QAbstractButton *> &row);

// Whether a key is held now: 16 Shift and 17 Ctrl from the keyboard modifiers; 35 End and 36
// Home from the presses and releases of those keys that the application has seen since the
// first call (which starts watching them; the keys count as released when the application
// loses the focus). Other keys: false. Tests replace the answer with setKeyPressedHook (an
// empty hook restores the real keyboard).
bool IsKeyPressed(int keyCode);
void setKeyPressedHook(std::function<bool(int keyCode)> hook);

// The active window of the application, or `defaultForm` when none is active; while a
// CommandWindowScope lives, its window. Tests replace the answer with setActiveFormHook.
QWidget *GetActiveForm(QWidget *defaultForm);
void setActiveFormHook(std::function<QWidget *()> hook);

// A command given in a window (a button of its own bar) counts as given in the active window
// while it runs, also before the desktop has made that window active: on X the activation that
// a click asks for arrives after the click.
class CommandWindowScope
{
public:
    explicit CommandWindowScope(QWidget *window);
    ~CommandWindowScope();
    CommandWindowScope(const CommandWindowScope &) = delete;
    CommandWindowScope &operator=(const CommandWindowScope &) = delete;

private:
    QPointer<QWidget> m_previous;
};

// Shows the window, restores it from minimised and brings it on top.
void BringWindowToFront(QWidget *form);

// Suspends (false) or resumes (true) the drawing of a control; resuming repaints a visible one.
void SetRedraw(QWidget *control, bool redraw);

// The share of the graphical resources in use, in percent; no such limit exists here: 0.
int GetGdiUsagePercent();

// Places a new separate window: cascaded 400 twips right and down from the last window placed
// this way when `cascade`, else centred on the screen; always within the screen.
void CascadeFormPosition(QWidget *form, bool cascade);

// True when the mouse pointer lies on the control's rectangle on the screen, edges included;
// false when there is no control.
bool IsCursorOverWindow(const QWidget *control);

// Shows the window without making it the active window.
void ShowWindowNoActivate(QWidget *form);

// The number of visible windows whose object name is exactly formName; a form with a count
// filter installed counts only the windows the filter accepts (the notification pop-ups count
// only their enlarged ones).
int CountVisibleForms(const QString &formName);
// Installs the count filter of a form name; an empty filter removes it.
void setFormCountFilter(const QString &formName, std::function<bool(const QWidget *form)> filter);

// Marks one node of a tree as the current one while the tree has no focus: the node is drawn in
// the highlight colours (highlighted text on the highlight), every other node in the window's
// text colour on its background. A node of nullptr marks none.
void HighlightSelectedItem(QTreeWidget *tree, QTreeWidgetItem *item);

// The mouse pointer's position on the screen, in pixels or, with inTwips, in twips.
QPoint GetCursorPosition(bool inTwips);
