// The record window's side menu with the related lists of its data menus, the keyboard order of
// its editors, the first focus and the Enter move.

#include "records/windows/ucDataWindow.h"

#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "files/dbFile.h"
#include "records/editors/FieldEditor.h"
#include "records/editors/FileFieldEditor.h"
#include "records/editors/RecordFormItem.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/DataWindowGuard.h"
#include "records/windows/DataWindowPage.h"
#include "records/windows/FormTabPanel.h"
#include "records/windows/dataWindowHost.h"
#include "records/windows/dataWindowLayout.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "ui/ControlFonts.h"
#include "ui/ucCommandButton.h"
#include "values/DisplayedTexts.h"

#include <QFrame>
#include <QPushButton>

namespace {

// The numbers label the trace entries of the members below. Only the first is written out and the
// rest count up from it, so procFocusNext is 15145, and an entry inserted in the middle would
// renumber those after it.
enum : int {
    procBuildSideMenu = 15141,
    procSideMenuClick,
    procApplyTabOrder,
    procFirstFocus,
    procFocusNext
};

// The widgets of a form item that take the focus by the keyboard, in their creation order.
QList<QWidget *> focusTargets(RecordFormItem *item)
{
    // The item's own widget comes first and its descendants follow. A null item, or one without a
    // widget, gives an empty list, so callers need no test of their own.
    QList<QWidget *> targets;
    QWidget *widget = item ? item->formWidget() : nullptr;
    if (!widget)
        return targets;
    // Qt::TabFocus is one bit of the policy, so the mask also accepts StrongFocus and WheelFocus
    // but leaves out controls that take the focus by click alone.
    if (widget->focusPolicy() & Qt::TabFocus)
        targets << widget;
    const QList<QWidget *> children = widget->findChildren<QWidget *>();
    for (QWidget *child : children) {
        // isHidden() looks at the child's own flag and not at its parents, so an editor on a tab
        // page that is not in front still counts. The window comparison leaves out popups that are
        // children but top-level windows themselves.
        if ((child->focusPolicy() & Qt::TabFocus) && !child->isHidden() && child->window() == widget->window())
            targets << child;
    }
    return targets;
}

// Gives the focus to the item's first control that takes it.
void focusItem(RecordFormItem *item)
{
    // A list hands the focus straight to its grid; otherwise the search below could stop at
    // another control of the list. A null item passes this cast as null and ends up doing nothing.
    if (auto *list = dynamic_cast<ucDataTable *>(item)) {
        if (QWidget *grid = list->gridControl()) {
            grid->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    for (QWidget *target : focusTargets(item)) {
        if (target->isEnabled() && target->isVisibleTo(item->formWidget())) {
            target->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Last resort when no control qualifies: setFocus works from code even on a widget whose
    // policy refuses the Tab key.
    if (item && item->formWidget())
        item->formWidget()->setFocus(Qt::OtherFocusReason);
}

} // namespace

// ---- side menu ----------------------------------------------------------------------------------

void ucDataWindow::BuildSideMenu()
{
    TraceProcedure(procBuildSideMenu);
    runDataWindowStep(procBuildSideMenu, [&] {
        // Button 0 opens the form itself and has to be in uctSideMenu before this runs, because it
        // is used without a test.
        ucCommandButton *formButton = uctSideMenu.value(0);
        formButton->setCaption(displayedTexts().displayedTextForGeneral);
        formButton->setEnabledState(true);
        const double generalWidth = GetTextWidth(formButton->Caption(), formButton->font());

        QList<double> nameWidths;
        QList<ucCommandButton *> buttons{formButton};
        if (m_targetTable) {
            for (dbMenu *menu : m_targetTable->dbMenusByID) {
                // The ID is the key of the button, so a menu whose ID is already in the map gets
                // no second button. Key 0 is taken by the form's own button.
                if (!menu || uctSideMenu.contains(menu->ID))
                    continue;
                // The menu ID is also the button's index. Click reports it to uctSideMenu_Click,
                // which finds the menu, page and list under the same number.
                auto *button = new ucCommandButton(contMenuButtons, menu->ID);
                button->setObjectName(QStringLiteral("uctSideMenu_%1").arg(menu->ID));
                // The font is applied before the name is measured, since the width below is taken
                // with button->font().
                ApplyUserDataFont(button, 4, 0);
                // The caption shows "&" as typed.
                button->setCaption(menu->getTitleName(false));
                // nameWidths has no entry for the form button, whose width is passed separately:
                // nameWidths[0] belongs to buttons[1].
                nameWidths << GetTextWidth(menu->menuName, button->font());
                connect(button, &ucCommandButton::Click, this, &ucDataWindow::uctSideMenu_Click);
                uctSideMenu.insert(menu->ID, button);
                clMenuItems.Add(menu, QString::number(menu->ID));
                // Task 6 is a record that already exists. In other tasks the button is shown but
                // disabled, and the click handler ignores it, as there is no stored record to
                // filter a related list by.
                button->setEnabledState(m_currentTask == 6);
                button->show();
                buttons << button;
            }
        }
        const dataWindowLayout::SideMenuPlace place = dataWindowLayout::SideMenuGeometry(generalWidth, nameWidths);
        // The shorter of the two lists sets the limit, so a layout with fewer places leaves the
        // remaining buttons where they are.
        for (int i = 0; i < buttons.size() && i < place.buttons.size(); ++i)
            placeTwips(buttons.at(i), place.buttons.at(i));
        // The container keeps its top left corner in twips; only its size comes from the computed
        // layout.
        const QRectF frame = m_twips.value(contMenuButtons);
        placeTwips(contMenuButtons, QRectF(frame.topLeft(), place.frame.size()));
        contMenuButtons->setVisible(ShowMenuItems());
    });
}

// Switches between the form (index 0) and the related list of a data menu. A list page is built at
// the first click on its menu and kept in contMenuContent, so later clicks just bring it back.
void ucDataWindow::uctSideMenu_Click(int Index)
{
    TraceProcedure(procSideMenuClick);
    runDataWindowStep(procSideMenuClick, [&] {
        ucCommandButton *clicked = uctSideMenu.value(Index);
        if (!clicked || !clicked->Enabled())
            return;
        // Set before the switch because SetFocusToTopMostDataControl, called at the end, reads it
        // to choose between form and list.
        m_activeMenuIndex = Index;
        if (Index == 0) {
            for (dbMenu *menu : clMenuItems) {
                if (QWidget *page = contMenuContent.value(menu->ID))
                    page->hide();
                if (ucCommandButton *button = uctSideMenu.value(menu->ID))
                    button->setSelected(false);
            }
            tabPanel->show();
            clicked->setSelected(true);
            // A data menu hides the current tab page, and nothing in this branch shows it again
            // directly. That is left to the tab selection, or to a direct call of the click
            // handler when tab 0 is already selected.
            if (selectedTab() != 0)
                selectTab(0);
            else
                tabPanel_Click(-1);
            cmdDTbackground->hide();
            cmdTabButton->setVisible(!contTabContent.isEmpty());
            if (m_host)
                m_host->SetStatusPanelText(QString());
        } else {
            // The menu is looked up before any page or button is touched, so a failed lookup
            // leaves the visible content as it was.
            dbMenu *menu = GetMenuByID(Index, false);
            if (!menu)
                throw std::runtime_error("The data menu is not loaded.");
            // Tab pages are keyed from 1 while selectedTab() counts from 0: tab 0 has page 1.
            if (QWidget *page = contTabContent.value(selectedTab() + 1))
                page->hide();
            tabPanel->hide();
            if (ucCommandButton *formButton = uctSideMenu.value(0))
                formButton->setSelected(false);
            // Parks the button outside the visible area: from -600 with a size of 240 it ends at
            // -360, left of and above its parent's origin.
            placeTwips(cmdFieldMenu, QRectF(-600, -600, 240, 240));
            for (dbMenu *item : clMenuItems) {
                if (QWidget *page = contMenuContent.value(item->ID))
                    page->hide();
                if (ucCommandButton *button = uctSideMenu.value(item->ID))
                    button->setSelected(item->ID == Index);
            }
            if (contMenuContent.contains(Index)) {
                if (m_host)
                    m_host->SetStatusPanelText(QString());
            } else {
                auto *page = new QFrame(this);
                page->setObjectName(QStringLiteral("contMenuContent_%1").arg(Index));
                page->setFrameShape(QFrame::NoFrame);
                page->raise();
                contMenuContent.insert(Index, page);
                auto *list = new ucDataTable(page);
                list->setObjectName(QStringLiteral("uctRelatedList_%1").arg(Index));
                uctRelatedList.insert(Index, list);
                // The menu and its link column are set before initializeDataTable. A menu without
                // a positive xColumnID leaves the list without a target column.
                list->setTargetMenu(menu);
                if (menu->xColumnID > 0)
                    list->setTargetColumn(GetColumnByID(menu->xColumnID, false));
                list->initializeDataTable(2);
                list->show();
                ArrangeDataWindow();
            }
            ucDataTable *list = uctRelatedList.value(Index);
            // The rows are read when the list is first opened, not when the window is built. The
            // record filter has to be in place before the reload, or the list would be read
            // without this record's restriction.
            if (list && !list->isLoaded) {
                list->setXFilterRecordID(m_targetRowID);
                list->ReloadDataTable(m_actStatus);
            }
            contMenuContent.value(Index)->show();
            contMenuContent.value(Index)->raise();
            cmdDTbackground->show();
            cmdTabButton->hide();
            update();
        }
        // Comes last in both branches, because the choice of a control depends on what is visible
        // after the switch.
        SetFocusToTopMostDataControl();
    });
}

// ---- keyboard order and focus ---------------------------------------------------------------------

void ucDataWindow::ApplyTabOrder()
{
    TraceProcedure(procApplyTabOrder);
    runDataWindowStep(procApplyTabOrder, [&] {
        QList<dataWindowLayout::TabOrderItem> items;
        for (RecordFormItem *item : clPanelItems) {
            dbDesObject *placement = item->formDesignObject();
            dbColumn *field = item->formColumn();
            // Items without a placement or a column stay out of the order, and tabIndexOf reports
            // 999 for them.
            if (!placement || !field)
                continue;
            items << dataWindowLayout::TabOrderItem{field->ID, placement->optTabNavOrder, placement->posX, placement->posY};
        }
        m_keyboardOrder.clear();
        for (int key : dataWindowLayout::KeyboardOrder(items)) {
            // The keys are column IDs, translated back to items here; a key without an item is
            // dropped.
            if (RecordFormItem *item = panelItem(key))
                m_keyboardOrder << item;
        }
        // The keyboard walks the controls of the editors in that order.
        QWidget *previous = cmdTabButton;
        for (RecordFormItem *item : std::as_const(m_keyboardOrder)) {
            for (QWidget *target : focusTargets(item)) {
                // setTabOrder places target directly after previous, so previous must advance each
                // time. With editors A (a1, a2) and B (b1) the chain becomes cmdTabButton, a1, a2,
                // b1; a fixed previous would reverse it.
                QWidget::setTabOrder(previous, target);
                previous = target;
            }
        }
    });
}

QList<RecordFormItem *> ucDataWindow::keyboardOrder() const
{
    return m_keyboardOrder;
}

int ucDataWindow::tabIndexOf(RecordFormItem *item) const
{
    const int at = int(m_keyboardOrder.indexOf(item));
    // Positions count from 1, so the first item gives 1. An item outside the order gives 999,
    // which sorts it behind the placed ones on any form of ordinary size.
    return at < 0 ? 999 : at + 1;
}

void ucDataWindow::SetFocusToTopMostDataControl()
{
    TraceProcedure(procFirstFocus);
    runDataWindowStep(procFirstFocus, [&] {
        if (m_activeMenuIndex != 0) {
            ucDataTable *list = uctRelatedList.value(m_activeMenuIndex);
            // Without a host the window's own enabled state decides. A disabled host leaves the
            // focus alone.
            const bool hostEnabled = m_host ? m_host->isHostEnabled() : window()->isEnabled();
            if (list && list->isVisibleTo(this) && hostEnabled)
                focusItem(list);
            return;
        }
        QList<dataWindowLayout::FocusItem> items;
        for (RecordFormItem *item : clPanelItems) {
            dbColumn *field = item->formColumn();
            if (!field)
                continue;
            // isVisibleTo(this) asks whether the item would show if this window did, so it also
            // works before the window appears, and it is false for items on a hidden tab page.
            items << dataWindowLayout::FocusItem{field->ID, item->formWidget()->isVisibleTo(this),
                                                 !focusTargets(item).isEmpty(), field->dataType, tabIndexOf(item)};
        }
        RecordFormItem *picked = panelItem(dataWindowLayout::FirstFocusKey(items));
        if (!picked)
            return;
        // The tab button takes the focus first and focusItem then moves it on, so the picked
        // editor is entered afresh even if it held the focus before.
        if (cmdTabButton->isVisibleTo(this))
            cmdTabButton->setFocus(Qt::OtherFocusReason);
        focusItem(picked);
    });
}

void ucDataWindow::FocusNextEditor()
{
    TraceProcedure(procFocusNext);
    // A failure to move the focus is never shown; the Enter key simply stays where it was.
    runDataWindowStep(procFocusNext, [&] {
        // Enter moves between form editors only: an open related list, or an active object without
        // a column, leaves the focus where it is.
        if (clPanelItems.isEmpty() || m_activeMenuIndex != 0 || !m_activeObject || !m_activeObject->formColumn())
            return;
        QList<dataWindowLayout::FocusItem> items;
        for (RecordFormItem *item : clPanelItems) {
            dbColumn *field = item->formColumn();
            if (!field)
                continue;
            // The position comes from tabIndexOf, so Enter follows the order built by
            // ApplyTabOrder, which has to run first.
            items << dataWindowLayout::FocusItem{field->ID, item->formWidget()->isVisibleTo(this),
                                                 !focusTargets(item).isEmpty(), field->dataType, tabIndexOf(item)};
        }
        const dataWindowLayout::EnterMove move = dataWindowLayout::NextFocus(items, m_activeObject->formColumn()->ID);
        // A wrapped move starts over at the control that gets the first focus. A key without a
        // panel item changes nothing.
        if (move.wrapped)
            SetFocusToTopMostDataControl();
        else if (RecordFormItem *next = panelItem(move.key))
            focusItem(next);
    });
}

// Collects one entry per form item with a column, in collection order; the keyboard position
// travels along as tabIndex, 999 for unplaced items.
QList<PrintedFormField> ucDataWindow::printedFields() const
{
    QList<PrintedFormField> fields;
    for (RecordFormItem *item : clPanelItems.items()) {
        if (!item || !item->formColumn())
            continue;
        PrintedFormField field;
        field.column = item->formColumn();
        field.tabIndex = tabIndexOf(item);
        // The argument true asks for the displayed text instead of the stored value. Items that
        // are no field editors keep an empty text.
        if (auto *editor = dynamic_cast<FieldEditor *>(item))
            field.displayText = editor->currentValue(true);
        // A picture field prints the file its box shows, in the box's picture area; a missing
        // file or one that is no picture prints nothing.
        if (auto *box = dynamic_cast<FileFieldEditor *>(item); box && field.column->displayType == 4) {
            dbFile *file = box->currentFile();
            QImage picture;
            int width = 0, height = 0;
            // Only a return of 1 counts as a picture. Width and height are filled because the call
            // needs them; the printed area comes from the box's reserved size.
            if (file && file->ID > 0 && file->GetOriginalPicture(picture, width, height) == 1) {
                field.picture = picture;
                field.reservedWidthTwips = box->lReservedImgWidth();
                field.reservedHeightTwips = box->lReservedImgHeight();
            }
        }
        fields << field;
    }
    return fields;
}
