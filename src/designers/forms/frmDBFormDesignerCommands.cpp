// The form designer's tabs in memory and its item commands: the transfer between the canvas and
// the design objects, the tab change, placing fields, new drawings, remove, properties, stacking,
// the tab manager and the save.
#include "designers/forms/frmDBFormDesigner.h"

#include "common/LocaleValues.h"
#include "common/MessageBox.h"
#include "common/PromptInterface.h"
#include "common/StatusCode.h"
#include "common/Trace.h"
#include "designers/forms/frmDBFormTabManager.h"
#include "designers/forms/frmDesignProperties.h"
#include "designers/surface/ucItemImage.h"
#include "designers/surface/ucItemPanel.h"
#include "records/windows/FormTabPanel.h"
#include "schema/ModelCaches.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QTabWidget>
#include <QTreeWidget>

namespace {

enum : int {
    procSaveItemsOnActiveTabToMemory = 22121,
    procLoadActiveTabItems,
    procTabChange,
    procItemAdd,
    procItemRemove,
    procItemProperties,
    procItemZorder,
    procTabManager,
    procSaveFormDesign,
    procCreateDrawingObject,
};

// A label's text through the generic dialog; empty when cancelled or left empty.
QString askLabelText()
{
    PromptRequest request;
    request.kind = PromptKind::TextInput;
    request.title = QStringLiteral("Add Label");
    request.message = QStringLiteral("Enter Text:");
    request.context = 100;
    request.inputBoxWidth = 2500;
    const PromptAnswer answer = promptInterface().ask(request);
    return answer.result == ibrOkValue ? answer.text : QString();
}

} // namespace

int frmDBFormDesigner::activeTab() const
{
    return m_tabStrip->selectedTab() + 1;
}

void frmDBFormDesigner::SelectFormTab(int tab)
{
    m_tabStrip->setSelectedTab(tab - 1);
}

// ---- Canvas and memory ----------------------------------------------------------------------------

void frmDBFormDesigner::SaveItemsOnActiveTabToMemory()
{
    TraceProcedure(procSaveItemsOnActiveTabToMemory);
    if (!targetTable)
        return;
    QList<dbDesObject *> onCanvas;
    for (ucItemImage *item : m_canvas->clFormItems.items()) {
        if (dbDesObject *object = m_canvas->DesignObjectByID(item->designObjectID))
            onCanvas.append(object);
    }
    const bool appended = m_tabs.WriteTabToMemory(targetTable->dbDesignItemsByID, activeTab(), onCanvas);
    m_canvas->SaveAllObjectPositions();
    if (appended)
        RebuildTabStrip();
}

void frmDBFormDesigner::SaveAndReloadChanges()
{
    SaveItemsOnActiveTabToMemory();
    RefreshFieldList();
}

void frmDBFormDesigner::LoadActiveTabItems()
{
    TraceProcedure(procLoadActiveTabItems);
    m_canvas->UnloadAllFormItems();
    if (!targetTable)
        return;
    for (dbDesObject *object : FormTabSet::ItemsOfTab(targetTable->dbDesignItemsByID, activeTab()))
        m_canvas->LoadNewFormItem(*object);
}

// The strip reports the tab it left: the canvas is written into memory under that tab before
// the selected tab's items are loaded.
void frmDBFormDesigner::tabStrip_Click(int previousTab)
{
    TraceProcedure(procTabChange);
    if (!m_eventsDisabled) {
        if (m_canvas->selectedItemID > 0 && m_lvColumns->currentItem())
            m_lvColumns->setCurrentItem(nullptr);
        m_lvColumns->setToolTip(QString());
        const int selected = m_tabStrip->selectedTab();
        {
            // Written under the tab that is being left.
            const QSignalBlocker blocker(m_tabStrip);
            m_tabStrip->setSelectedTab(previousTab);
            SaveItemsOnActiveTabToMemory();
            m_tabStrip->setSelectedTab(selected);
        }
    }
    LoadActiveTabItems();
    RefreshControlStates();
}

// ---- Item commands --------------------------------------------------------------------------------

dbDesObject *frmDBFormDesigner::CreateDrawingObject(int kind)
{
    TraceProcedure(procCreateDrawingObject);
    // The identifier and the position are used up even when a label's text is not given.
    const int id = m_factory.NextTempID();
    const int position = m_factory.GetNextFreePosition();
    FormDrawingFactory::Context context;
    context.tableID = targetTable->ID;
    context.tabOrder = activeTab();
    context.tabName = m_tabs.Name(context.tabOrder);
    const dbUser &user = currentUser();
    FormDrawingFactory::LabelFont(user.prefUseCustomFont, user.prefDataFontName, user.prefDataFontSize,
                                  &context.fontName, &context.fontSize);
    context.charset = localeValues().interfaceCharset;
    QString text;
    if (kind == dotLabel) {
        text = askLabelText();
        if (text.isEmpty())
            return nullptr;
    }
    std::unique_ptr<dbDesObject> object = FormDrawingFactory::MakeDrawing(kind, id, position, context, text);
    if (!object)
        return nullptr;
    const QString key = QString::number(object->ID);
    allDesObjectsByID().Add(object.get(), key);
    targetTable->dbDesignItemsByID.Add(object.get(), key);
    m_created.push_back(std::move(object));
    return m_created.back().get();
}

void frmDBFormDesigner::ItemAdd()
{
    TraceProcedure(procItemAdd);
    if (!targetTable)
        return;
    if (m_tabstObjectList->currentIndex() == 0) {
        QTreeWidgetItem *row = m_lvColumns->currentItem();
        if (!row)
            return;
        dbDesObject *placement = allDesObjectsByID().value(QString::number(row->data(0, Qt::UserRole).toInt()));
        if (!placement)
            return;
        if (SelectFormItemIfExists(placement->ID)) {
            RefreshControlStates();
            return;
        }
        placement->posX = float(m_factory.GetNextFreePosition());
        placement->posY = placement->posX;
        m_canvas->LoadNewFormItem(*placement);
        SaveItemsOnActiveTabToMemory();
        RefreshFieldList();
        SelectFormItemIfExists(placement->ID);
        m_modified = true;
        return;
    }
    QTreeWidgetItem *row = m_lvDrawings->currentItem();
    if (!row)
        return;
    SaveItemsOnActiveTabToMemory();
    if (dbDesObject *drawing = CreateDrawingObject(row->data(0, Qt::UserRole).toInt())) {
        // Last in the collection: above the tab's other drawings, below every field.
        LoadActiveTabItems();
        SelectFormItemIfExists(drawing->ID);
        m_modified = true;
    }
    RefreshControlStates();
}

void frmDBFormDesigner::ItemRemove()
{
    TraceProcedure(procItemRemove);
    const int id = m_canvas->selectedItemID;
    if (id == 0 || !targetTable)
        return;
    const QString key = QString::number(id);
    dbDesObject *object = m_canvas->DesignObjectByID(id);
    if (object && object->desObjectType != dotFieldPlacement) {
        // A drawing leaves memory; the save deletes the stored ones that memory no longer holds.
        allDesObjectsByID().RemoveByKey(key);
        targetTable->dbDesignItemsByID.RemoveByKey(key);
    }
    m_canvas->UnloadFormItem(id);
    // A field placement no longer on the canvas goes off the form, keeping its properties.
    SaveItemsOnActiveTabToMemory();
    RefreshFieldList();
    RefreshControlStates();
    m_modified = true;
}

void frmDBFormDesigner::ItemProperties()
{
    TraceProcedure(procItemProperties);
    const int id = m_canvas->selectedItemID;
    if (id == 0)
        return;
    SaveItemsOnActiveTabToMemory();
    dbDesObject *object = m_canvas->DesignObjectByID(id);
    if (!object)
        return;
    {
        frmDesignProperties dialog(object, this);
        dialog.targetDesignObject = object;
        dialog.exec();
        if (dialog.returnValue == 1)
            m_modified = true;
    }
    LoadActiveTabItems();
    SelectFormItemIfExists(id);
}

void frmDBFormDesigner::ItemToFront()
{
    TraceProcedure(procItemZorder);
    const int id = m_canvas->selectedItemID;
    if (id == 0 || !targetTable)
        return;
    targetTable->RefreshFormItemZorder(m_canvas->DesignObjectByID(id), 1);
    SaveItemsOnActiveTabToMemory();
    LoadActiveTabItems();
    m_modified = true;
}

void frmDBFormDesigner::ItemToBack()
{
    TraceProcedure(procItemZorder);
    const int id = m_canvas->selectedItemID;
    if (id == 0 || !targetTable)
        return;
    targetTable->RefreshFormItemZorder(m_canvas->DesignObjectByID(id), 4);
    SaveItemsOnActiveTabToMemory();
    LoadActiveTabItems();
    m_modified = true;
}

void frmDBFormDesigner::OpenTabManager()
{
    TraceProcedure(procTabManager);
    if (!targetTable)
        return;
    SaveItemsOnActiveTabToMemory();
    {
        frmDBFormTabManager dialog(targetTable, &m_tabs, this);
        if (dialog.exec() == QDialog::Accepted) {
            // The strip is rebuilt with its tab handler held back: the canvas holds the tab as
            // it was before the manager renumbered the tabs and must not be written anywhere.
            RebuildTabStrip();
        }
    }
    LoadActiveTabItems();
    RefreshFieldList();
    RefreshControlStates();
}

// ---- Saving ---------------------------------------------------------------------------------------

int frmDBFormDesigner::SaveFormDesign()
{
    TraceProcedure(procSaveFormDesign);
    if (!targetTable)
        return statusUnexpected;
    // The latest moves may live only on the canvas.
    SaveItemsOnActiveTabToMemory();
    QString message;
    const int status = FormDesignStore::SaveFormDesign(*targetTable, &message, m_saveWriter);
    if (status != statusDone)
        ShowMessageBox(message, 2, 0, windowTitle());
    return status;
}

int frmDBFormDesigner::SaveToDBexit()
{
    const int status = SaveFormDesign();
    if (status != statusDone)
        return status;
    m_modified = false;
    accept();
    return status;
}
