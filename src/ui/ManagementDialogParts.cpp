/*
 * Builds the common pieces of the management dialogs and wires their help. Both help functions
 * pair the button's click with an event filter on the application that belongs to the form, so F1
 * works whichever of the form's widgets has the focus. Rows of a report list carry their key in
 * the user data of column 0, on which finding a row and reading the selected key both rest.
 */
#include "ui/ManagementDialogParts.h"

#include "common/NumberHelpers.h"
#include "ui/SurfaceColours.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowsColour.h"
#include "ui/ucQuickTip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Red is the lowest byte: CA, 40 and 10 give red 202, green 64 and blue 16.
constexpr int headerColour = 1065162;   // hex 1040CA

// Watches the application's events for one form: the release of F1 in any of its widgets,
// and (with a balloon) the mouse moving over the help button or elsewhere on the form.
class FormHelpFilter : public QObject
{
public:
    FormHelpFilter(QDialog *form, QAbstractButton *button, std::function<void()> help, ucQuickTip *tip)
        : QObject(form), m_form(form), m_button(button), m_help(std::move(help)), m_tip(tip)
    {
        // Installed on the application, the filter also sees widgets added to the form later.
        qApp->installEventFilter(this);
    }
    ~FormHelpFilter() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Events of other windows pass untouched, also those of a dialog opened from this form.
        if (!widget || !m_form || widget->window() != m_form)
            return false;
        // A held key sends repeated releases; only the final one counts.
        if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1
            && !static_cast<QKeyEvent *>(event)->isAutoRepeat()) {
            if (m_help)
                m_help();
            // Ends the event here. An unhandled key release would go on to the parent widgets, and
            // the filter would run the help again for each of them.
            return true;
        }
        if (m_tip && event->type() == QEvent::MouseMove) {
            if (widget == m_button) {
                const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
                m_tip->ProcessMouseMoveInside(at.x() * screenTwipsPerPixel, at.y() * screenTwipsPerPixel);
            } else if (!m_tip->isAncestorOf(widget) && widget != m_tip) {
                // The balloon and the widgets in it are left out above, so moving onto the balloon
                // does not count as leaving the button.
                PropagateMouseMoveOutside(m_form);
            }
        }
        return false;
    }

private:
    QPointer<QDialog> m_form;
    QAbstractButton *m_button = nullptr;
    std::function<void()> m_help;
    ucQuickTip *m_tip = nullptr;
};

} // namespace

QLabel *CreateFormHeader(QWidget *form, const QString &text, int pointSize)
{
    auto *header = ShownText::newLabel(text, form);
    header->setObjectName(QStringLiteral("lblFormHeader"));
    QFont font = header->font();
    font.setBold(true);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    header->setFont(font);
    // As tall as the help button beside it, so the controls below stay clear of the button.
    header->setMinimumHeight(LayoutPixels(form, 585));
    SurfaceColours::paintText(header, ColourFromNumber(headerColour));
    return header;
}

QPushButton *CreateCommandButton(const QString &caption, const QString &name, QWidget *parent, int minTwips)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setMinimumWidth(LayoutPixels(parent, minTwips));
    SetButtonCaption(button, caption);
    return button;
}

void SetButtonCaption(QPushButton *button, const QString &caption)
{
    button->setText(caption);
    QString shown = caption;
    // Reduces the caption to what is drawn, since a single ampersand only marks the shortcut
    // letter. A placeholder protects the doubled ones meanwhile: "Save && &Close" is measured as
    // "Save & Close".
    shown.replace(QLatin1String("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
    // The caption keeps a margin of a few characters on either side.
    const int needed = button->fontMetrics().horizontalAdvance(shown) + 2 * button->fontMetrics().averageCharWidth() + 16;
    // The width only grows: a shorter caption set later keeps the earlier width, as does the
    // minimum given at creation.
    if (button->minimumWidth() < needed)
        button->setMinimumWidth(needed);
}

void ConnectHelp(QDialog *form, QAbstractButton *helpButton, std::function<void()> help)
{
    QObject::connect(helpButton, &QAbstractButton::clicked, form, [help] {
        if (help)
            help();
    });
    // The click handler above holds its own copy of the function, so this one can be moved.
    // Without a balloon the filter ignores the mouse.
    new FormHelpFilter(form, helpButton, std::move(help), nullptr);
}

void ConnectQuickTip(QDialog *form, QAbstractButton *helpButton, ucQuickTip *tip)
{
    const auto show = [tip] { tip->ShowTipWindow(); };
    QObject::connect(helpButton, &QAbstractButton::clicked, form, show);
    // Without tracking, a widget gets mouse moves only while a mouse button is held down.
    helpButton->setMouseTracking(true);
    form->setMouseTracking(true);
    new FormHelpFilter(form, helpButton, show, tip);
}

void CloseWhenShown(QDialog *form)
{
    // The zero timer fires once the event loop runs, so this can be called before exec(). A direct
    // reject() would come too early, as exec() would still show the dialog. With the form as
    // context, nothing runs once it is destroyed.
    QTimer::singleShot(0, form, [form] { form->reject(); });
}

void PrepareReportList(QTreeWidget *list, const QStringList &headers, const QList<int> &widthsInTwips)
{
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
    list->setColumnCount(int(headers.size()));
    list->setHeaderLabels(headers);
    list->header()->setStretchLastSection(false);
    // Stops at the shorter of the two lists; columns without a given width keep the default one.
    for (int i = 0; i < widthsInTwips.size() && i < headers.size(); ++i) {
        if (widthsInTwips.at(i) > 0)
            list->setColumnWidth(i, LayoutPixels(list, widthsInTwips.at(i)));
        else
            list->header()->setSectionResizeMode(i, QHeaderView::Stretch);
    }
}

int FindRowByKey(const QTreeWidget *list, const QString &key)
{
    // A row without a key reads as an empty string, so an empty key would otherwise match it.
    if (key.isEmpty())
        return -1;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->data(0, Qt::UserRole).toString() == key)
            return i;
    }
    return -1;
}

QString SelectedRowKey(const QTreeWidget *list)
{
    const QList<QTreeWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->data(0, Qt::UserRole).toString();
}

void SelectRow(QTreeWidget *list, int row)
{
    list->clearSelection();
    if (row < 0 || row >= list->topLevelItemCount()) {
        // A row past the end clears the selection too, just like a negative one.
        list->setCurrentItem(nullptr);
        return;
    }
    QTreeWidgetItem *item = list->topLevelItem(row);
    list->setCurrentItem(item);
    item->setSelected(true);
    list->scrollToItem(item);
}

int IdentifierOfKey(const QString &key)
{
    // Skips the first two characters without checking them; a key of two characters or fewer gives
    // 0.
    return key.size() > 2 ? LeadingWholeNumber(key.mid(2)) : 0;
}
