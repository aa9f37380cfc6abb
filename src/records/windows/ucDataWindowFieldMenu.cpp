// The field-menu button of the record window: placed at the right end of the field under the
// mouse (editor events, the task timer, the caption labels), and its click, which composes the
// field menu for that field and hands it to the command controller.

#include "records/windows/ucDataWindow.h"

#include "common/OneTimeTip.h"
#include "common/PopupCommand.h"
#include "common/Trace.h"
#include "records/editors/RecordFormItem.h"
#include "records/lists/RecordListController.h"
#include "records/windows/DataWindowGuard.h"
#include "records/windows/FieldMenuRules.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {

// Places one shared button beside a field and opens that field's menu when it is clicked. The
// button's "tag" property holds the field identifier and links the two halves: ShowFieldMenuButton
// writes it, and cmdFieldMenu_Click and fieldMenuTarget read it back. Mouse moves over a caption
// reach ShowFieldMenuButton through eventFilter, so the button follows the mouse until the click.
enum : int { procShowFieldMenuButton = 15160, procFieldMenuClick = 15162 };
constexpr int fileFieldType = 60;

} // namespace

void ucDataWindow::ShowFieldMenuButton(int lReqColumnID)
{
    TraceProcedure(procShowFieldMenuButton);
    // A pending popup command freezes the button, so a mouse move cannot change its field while
    // the command waits.
    if (pendingPopupCommand() != 0 || !cmdFieldMenu)
        return;
    runDataWindowStep(procShowFieldMenuButton, [&] {
        QLabel *caption = lblColumnName.value(lReqColumnID);
        RecordFormItem *editor = clPanelItems.value(QString::number(lReqColumnID));
        QWidget *widget = editor ? editor->formWidget() : nullptr;
        QWidget *page = caption ? caption->parentWidget() : nullptr;
        // The page is found through the caption's parent, so a field without a caption label gets
        // no button.
        if (!widget || !page)
            return;
        const QRectF pageAt = twipsGeometry(page);
        const QRectF editorAt = twipsGeometry(widget);
        // Editor places are relative to their page, so the page's origin is added. With page left
        // 100, editor left 1200 and a button position of 3000, left is 100 + 1200 + 3000 + 60 =
        // 4360 twips.
        const double left = pageAt.left() + editorAt.left() + std::round(editor->FieldMenuButtonPosX()) + 60;
        const double top = pageAt.top() + editorAt.top() + std::round(editor->FieldMenuButtonPosY());
        const QRectF button = twipsGeometry(cmdFieldMenu);
        placeTwips(cmdFieldMenu, QRectF(left, top, button.width(), button.height()));
        cmdFieldMenu->raise();
        cmdFieldMenu->setProperty("tag", QString::number(lReqColumnID));
    });
}

int ucDataWindow::fieldMenuTarget() const
{
    // A tag that was never set reads as an empty string, which toInt turns into 0.
    return cmdFieldMenu ? cmdFieldMenu->property("tag").toString().toInt() : 0;
}

void ucDataWindow::cmdFieldMenu_Click(const QPoint &globalPos)
{
    TraceProcedure(procFieldMenuClick);
    runDataWindowStep(procFieldMenuClick, [&] {
        const QString tag = cmdFieldMenu->property("tag").toString();
        // A field no longer known is reported by the look-up; no menu opens.
        const dbColumn *field = GetColumnByID(tag, false);
        if (!field)
            return;
        const RecordFormItem *editor = clPanelItems.value(tag);
        const QList<FieldMenuItem> items = FieldMenuRules::compose(FieldMenuRules::factsOf(*field, editor));
        if (field->dataType == fileFieldType)
            ShowOneTimeTip(9, false, false);
        if (RecordListController *controller = RecordListController::installed())
            controller->PopUpFieldMenu(items, field->ID, globalPos);
    });
}

bool ucDataWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        if (auto *caption = qobject_cast<QLabel *>(watched)) {
            const int fieldID = caption->property("fieldID").toInt();
            // The caption must still be the one registered for its field; a label without the
            // property reads 0 and is passed over.
            if (fieldID != 0 && lblColumnName.value(fieldID) == caption)
                ShowFieldMenuButton(fieldID);
        }
    }
    return QWidget::eventFilter(watched, event);
}
