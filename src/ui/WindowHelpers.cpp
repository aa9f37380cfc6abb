/*
 * Shows, places, finds and counts windows, lays out their buttons and tool tips, and answers which
 * window is active and which keys are held. Windows are found by object name among the
 * application's top-level widgets. Hooks, count filters, the command window and the last cascade
 * position live in function-local statics, so they are shared by the whole program and last from
 * call to call. Positions given in twips are worked out in twips and rounded to pixels where a
 * widget is moved.
 */
#include "ui/WindowHelpers.h"

#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "system/Environment.h"
#include "ui/ControlEnvironment.h"
#include "ui/ImageStore.h"
#include "ui/SurfaceColours.h"
#include "ui/ShownText.h"
#include "ui/ucQuickTip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cmath>

namespace {

enum : int { procAddQuickTipButton = 3180, procPropagateMouseMoveOutside = 3181, procApplyControlToolTips = 3198,
             procCenterButtonRow = 3182, procFitFormToScreen = 3183 };

constexpr int twipsPerPixel = 15;

} // namespace

bool IsFormInForeground(const QWidget *form)
{
    return form && form->isVisible() && form->isEnabled() && QApplication::activeWindow() == form->window();
}

bool IsFormVisible(const QString &formName)
{
    // Widgets have no object name by default, so an empty name would match an unnamed window on
    // show.
    if (formName.isEmpty())
        return false;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (const QWidget *window : windows) {
        if (window->isVisible() && window->objectName().compare(formName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void AddQuickTipButton(QWidget *form, QAbstractButton *helpButton, bool bQuickTip)
{
    TraceProcedure(procAddQuickTipButton);
    if (!form || !helpButton) {
        TraceProcedure(-procAddQuickTipButton, 91, __LINE__, QStringLiteral("No form or help button."));
        return;
    }
    if (auto *push = qobject_cast<QPushButton *>(helpButton))
        push->setFlat(true);
    else if (auto *tool = qobject_cast<QToolButton *>(helpButton))
        tool->setAutoRaise(true);
    helpButton->setText(QString());
    helpButton->setFocusPolicy(Qt::NoFocus);
    if (bQuickTip) {
        helpButton->setToolTip(controlEnvironment().prefMouseSensQuickTips
                                   ? QString()
                                   : QStringLiteral("Click for quick tip about this window"));
    } else {
        helpButton->setToolTip(QStringLiteral("Open Online Help"));
    }
    // A form whose size the user can change has a wider border.
    const bool sizable = form->minimumSize() != form->maximumSize();
    const int formWidth = form->width() * twipsPerPixel;
    // A form 400 pixels wide is 6000 twips: the button starts at 5200 twips (347 pixels) when
    // sizable and at 5300 (353 pixels) when fixed, and is 40 x 37 pixels large.
    const int left = formWidth - 600 - (sizable ? 200 : 100);
    helpButton->setGeometry(qRound(left / double(twipsPerPixel)), qRound(30 / double(twipsPerPixel)),
                            qRound(600 / double(twipsPerPixel)), qRound(555 / double(twipsPerPixel)));
    helpButton->raise();
    if (helpButton->icon().isNull()) {
        const QPixmap picture = imgIconStore32px().image(QStringLiteral("question-left"));
        helpButton->setIcon(picture.isNull() ? form->style()->standardIcon(QStyle::SP_TitleBarContextHelpButton)
                                             : QIcon(picture));
        helpButton->setIconSize(QSize(32, 32));
    }
    helpButton->setVisible(true);
}

void PropagateMouseMoveOutside(QWidget *form)
{
    TraceProcedure(procPropagateMouseMoveOutside);
    if (!form)
        return;
    for (ucQuickTip *balloon : form->findChildren<ucQuickTip *>())
        balloon->ProcessMouseMoveOutside();
}

void ApplyControlToolTips(QWidget *form)
{
    TraceProcedure(procApplyControlToolTips);
    if (!form)
        return;
    // The light yellow of tips, or a dark desktop's own tip colours.
    const SurfaceColours tips = SurfaceColours::plainFill(QColor(255, 255, 160), QPalette::ToolTipBase, Qt::black);
    // The tool tip palette belongs to the application: the two colours change for the tips of
    // other windows too, while its other roles are kept.
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, tips.background);
    palette.setColor(QPalette::ToolTipText, tips.text);
    QToolTip::setPalette(palette);

    QList<QWidget *> controls = form->findChildren<QWidget *>();
    controls.prepend(form);
    for (QWidget *control : std::as_const(controls)) {
        const QString tip = control->toolTip();
        // A tool tip that is markup already (the program's own, or one of a text from data) is
        // kept as it is.
        if (tip.isEmpty() || tip.contains(QLatin1String("<br>")) || ShownText::isMarkup(tip))
            continue;
        // The square root lets a longer tip grow in width and in lines alike: 100 characters get
        // 4000 twips, while up to 56 characters stay at the least width of 3000.
        const double width = qMax(3000.0, 400.0 * std::sqrt(double(tip.size())));
        const QStringList lines = WrapText(tip, width, QToolTip::font(), 1);
        if (lines.size() < 2)
            continue;
        control->setToolTip(ShownText::toolTipLines(lines));
    }
}

void FitFormToScreen(QWidget *form)
{
    TraceProcedure(procFitFormToScreen);
    if (!form)
        return;
    // The stored work area goes first, then the form's screen, then the primary one; with none of
    // them the form stays where it is.
    QRect area = environmentValues().workAreaRect;
    if (area.isEmpty()) {
        const QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
        area = screen ? screen->availableGeometry() : QRect();
    }
    if (area.isEmpty())
        return;
    // resize() takes the size without the frame but move() places the frame, so the frame's share
    // is taken off. With 16 pixels of frame, a window 1040 wide on an area of 1024 gets an inner
    // width of 1008.
    const QRect frame = form->frameGeometry();
    const int frameExtraWidth = frame.width() - form->width();
    const int frameExtraHeight = frame.height() - form->height();
    const int width = std::min(frame.width(), area.width());
    const int height = std::min(frame.height(), area.height());
    if (width != frame.width() || height != frame.height())
        form->resize(width - frameExtraWidth, height - frameExtraHeight);
    form->move(area.left() + std::max(0, (area.width() - width) / 2),
               area.top() + std::max(0, (area.height() - height) / 2));
}

void CenterButtonRow(int width, int top, const QList<QWidget *> &controls)
{
    TraceProcedure(procCenterButtonRow);
    if (controls.isEmpty())
        return;
    // In a width of 6000 the gap is 200. Two buttons of 80 pixels take 2400 twips, so the first
    // starts at (6000 - 2400 - 200) / 2 = 1700 and the second at 1700 + 1200 + 200 = 3100.
    const int gap = width / 30;
    int total = 0;
    for (const QWidget *control : controls)
        total += control->width() * twipsPerPixel;
    int left = (width - total - gap * (int(controls.size()) - 1)) / 2;
    for (QWidget *control : controls) {
        // The running edge stays in twips and only the position is rounded, so rounding errors do
        // not add up along the row.
        control->move(qRound(left / double(twipsPerPixel)), qRound(top / double(twipsPerPixel)));
        left += control->width() * twipsPerPixel + gap;
    }
}

QRect FitButtonRowToCaptions(const QList<QAbstractButton *> &row)
{
    if (row.isEmpty())
        return {};
    int width = 0, height = 0;
    bool grows = false;
    for (const QAbstractButton *button : row) {
        QString caption = button->text();
        // A doubled ampersand shows as one character, a single one only marks the shortcut letter.
        // The pair is parked as a private-use character so that the next step does not remove it.
        caption.replace(QLatin1String("&&"), QString(QChar(0xE000)));
        caption.remove(QLatin1Char('&'));
        const QFontMetrics metrics(button->font());
        int needed = metrics.horizontalAdvance(caption) + 2 * 6;
        if (!button->icon().isNull())
            needed += button->iconSize().width() + 4;
        const int neededHeight = metrics.height() + 2 * 2;
        grows = grows || needed > button->width() || neededHeight > button->height();
        width = std::max({width, button->width(), needed});
        height = std::max({height, button->height(), neededHeight});
    }
    QRect designed;
    for (const QAbstractButton *button : row)
        designed |= button->geometry();
    if (!grows)
        return designed;
    // What the buttons leave of the row's width is the sum of its gaps. Three buttons 80 wide with
    // gaps of 10, starting at 100, span 260 and leave 20; grown to 100 each they span 320 and
    // start at 229 - 160 = 69, then 179 and 289.
    int gaps = designed.width();
    for (const QAbstractButton *button : row)
        gaps -= button->width();
    const int total = width * int(row.size()) + gaps;
    int left = designed.center().x() - total / 2;
    // A single button has no gap, and the test keeps the division from being one by zero.
    const int gap = row.size() > 1 ? gaps / int(row.size() - 1) : 0;
    for (QAbstractButton *button : row) {
        button->setGeometry(left, designed.top(), width, height);
        left += width + gap;
    }
    return QRect(designed.center().x() - total / 2, designed.top(), total, height);
}

namespace {

std::function<bool(int)> &keyPressedHook()
{
    static std::function<bool(int)> hook;
    return hook;
}

std::function<QWidget *()> &activeFormHook()
{
    static std::function<QWidget *()> hook;
    return hook;
}

QPointer<QWidget> &commandWindow()
{
    static QPointer<QWidget> window;
    return window;
}

// Follows the Home and End keys through the application's key events: the window system
// cannot be asked for keys that are no modifiers.
class HeldKeys : public QObject
{
public:
    // The filter is made on the first call and belongs to the application object. After that is
    // gone the pointer is null and a later application gets a new filter; without an application
    // the result is null.
    static HeldKeys *instance()
    {
        static QPointer<HeldKeys> keys;
        if (!keys && QCoreApplication::instance()) {
            keys = new HeldKeys(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(keys);
        }
        return keys;
    }

    bool held(int key) const { return m_held.contains(key); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Holding a key down sends repeated releases as well as presses; those releases are
            // skipped, or the key would count as let go while it is held.
            if (key->key() == Qt::Key_Home || key->key() == Qt::Key_End) {
                if (event->type() == QEvent::KeyPress)
                    m_held.insert(key->key());
                else if (!key->isAutoRepeat())
                    m_held.remove(key->key());
            }
            break;
        }
        case QEvent::ApplicationDeactivate:
            // A key let go in another program is never seen here.
            m_held.clear();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    using QObject::QObject;
    QSet<int> m_held;
};

} // namespace

bool IsKeyPressed(int keyCode)
{
    // Asked for before the hook is looked at, so that watching starts with the first call even
    // while a hook answers.
    HeldKeys *keys = HeldKeys::instance();
    if (keyPressedHook())
        return keyPressedHook()(keyCode);
    const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    switch (keyCode) {
    case 16:
        return modifiers.testFlag(Qt::ShiftModifier);
    case 17:
        return modifiers.testFlag(Qt::ControlModifier);
    case 35:
        return keys && keys->held(Qt::Key_End);
    case 36:
        return keys && keys->held(Qt::Key_Home);
    default:
        return false;
    }
}

void setKeyPressedHook(std::function<bool(int keyCode)> hook)
{
    keyPressedHook() = std::move(hook);
}

QWidget *GetActiveForm(QWidget *defaultForm)
{
    // The hook comes first and its answer stands even when it is null; then the command window,
    // then the active one.
    if (activeFormHook())
        return activeFormHook()();
    if (QWidget *window = commandWindow())
        return window;
    QWidget *active = QApplication::activeWindow();
    return active ? active : defaultForm;
}

void setActiveFormHook(std::function<QWidget *()> hook)
{
    activeFormHook() = std::move(hook);
}

CommandWindowScope::CommandWindowScope(QWidget *window) : m_previous(commandWindow())
{
    // Scopes can be nested: each keeps the window before it and puts it back, so they have to end
    // in reverse order. A null window turns the outer scope off for that time.
    commandWindow() = window ? window->window() : nullptr;
}

CommandWindowScope::~CommandWindowScope()
{
    commandWindow() = m_previous;
}

void BringWindowToFront(QWidget *form)
{
    if (!form)
        return;
    // Only the minimised flag is cleared, so a maximised window comes back maximised.
    if (form->isMinimized())
        form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
    form->show();
    form->raise();
    form->activateWindow();
}

void SetRedraw(QWidget *control, bool redraw)
{
    if (!control)
        return;
    // Calls are not counted: one resume ends several suspensions.
    control->setUpdatesEnabled(redraw);
    if (redraw && control->isVisible())
        control->update();
}

int GetGdiUsagePercent()
{
    return 0;
}

void CascadeFormPosition(QWidget *form, bool cascade)
{
    if (!form)
        return;
    // Shared by all forms, and set by centred placements too, so the next cascade starts from
    // whichever window was placed last.
    static QPoint lastPlace;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    QPoint place = area.center() - QPoint(form->width() / 2, form->height() / 2);
    if (cascade && !lastPlace.isNull()) {
        // 400 twips are 26 whole pixels: after 100, 100 comes 126, 126. A window that would pass
        // the right or lower edge starts again at the top left.
        place = lastPlace + QPoint(400 / twipsPerPixel, 400 / twipsPerPixel);
        if (place.x() + form->width() > area.right() || place.y() + form->height() > area.bottom())
            place = area.topLeft();
    }
    // The inner qMax keeps the upper bound from falling below the lower one; a window wider than
    // the screen then sits at its left edge.
    place.setX(qBound(area.left(), place.x(), qMax(area.left(), area.right() - form->width())));
    place.setY(qBound(area.top(), place.y(), qMax(area.top(), area.bottom() - form->height())));
    form->move(place);
    lastPlace = place;
}

bool IsCursorOverWindow(const QWidget *control)
{
    if (!control)
        return false;
    const QPoint topLeft = control->mapToGlobal(QPoint(0, 0));
    const QRect onScreen(topLeft, control->size());
    // The far edges count as well: a control at 100 that is 50 wide takes in 150, one pixel more
    // than QRect::contains would.
    const QPoint pointer = QCursor::pos(control->screen());
    return pointer.x() >= onScreen.left() && pointer.x() <= onScreen.left() + onScreen.width()
           && pointer.y() >= onScreen.top() && pointer.y() <= onScreen.top() + onScreen.height();
}

void ShowWindowNoActivate(QWidget *form)
{
    if (!form)
        return;
    const bool before = form->testAttribute(Qt::WA_ShowWithoutActivating);
    // Has to be set before show(), which reads it; putting the old value back leaves later shows
    // as they were.
    form->setAttribute(Qt::WA_ShowWithoutActivating, true);
    form->show();
    form->setAttribute(Qt::WA_ShowWithoutActivating, before);
}

namespace {

QHash<QString, std::function<bool(const QWidget *)>> &formCountFilters()
{
    static QHash<QString, std::function<bool(const QWidget *)>> filters;
    return filters;
}

} // namespace

int CountVisibleForms(const QString &formName)
{
    // Without a filter this is an empty function and each visible window of the name counts. Names
    // are compared with regard to case, unlike in IsFormVisible.
    const std::function<bool(const QWidget *)> counts = formCountFilters().value(formName);
    int count = 0;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (const QWidget *window : windows) {
        if (window->isVisible() && window->objectName() == formName && (!counts || counts(window)))
            ++count;
    }
    return count;
}

void setFormCountFilter(const QString &formName, std::function<bool(const QWidget *form)> filter)
{
    if (filter)
        formCountFilters().insert(formName, std::move(filter));
    else
        formCountFilters().remove(formName);
}

QPoint GetCursorPosition(bool inTwips)
{
    const QPoint pixels = QCursor::pos();
    return inTwips ? pixels * twipsPerPixel : pixels;
}

void HighlightSelectedItem(QTreeWidget *tree, QTreeWidgetItem *item)
{
    if (!tree)
        return;
    const QPalette palette = tree->palette();
    // Each node is coloured on each call, so the former mark goes without being remembered. The
    // brushes are copies of the palette's, so after a change of palette the tree needs another
    // call.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const bool marked = *it == item;
        for (int column = 0; column < tree->columnCount(); ++column) {
            (*it)->setForeground(column, marked ? palette.highlightedText() : palette.text());
            (*it)->setBackground(column, marked ? palette.highlight() : palette.base());
        }
    }
}
