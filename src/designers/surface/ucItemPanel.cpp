// The design canvas's members: loading, selecting, unloading and relocating items, refitting
// them and writing their positions back. The mouse, the drags and the painting are in
// ucItemPanelMouse.cpp.

#include "designers/surface/ucItemPanel.h"

#include "common/MousePointer.h"
#include "common/Trace.h"
#include "common/TracedRun.h"
#include "designers/surface/FormItemPanelHost.h"
#include "designers/surface/ReportItemPanelHost.h"
#include "designers/surface/SurfaceGeometry.h"
#include "designers/surface/WidgetPreviewMeasurer.h"
#include "designers/surface/ucItemResizer.h"
#include "records/windows/dataWindowLayout.h"
#include "schema/ModelCaches.h"
#include "schema/dbDesObject.h"
#include "ui/ImageStore.h"
#include "ui/WindowsColour.h"

#include <QTimer>

#include <limits>
#include <stdexcept>

namespace {

// Items and frames are stored under one control index and design objects under their own
// identifier, so work that starts from an identifier first asks SurfaceGeometry::FindItemIndex for
// the index. Loading enters an item in these tables and in clFormItems, then refits all items;
// unloading takes it out again and clears the selection. The selection is the pair selectedItemID
// and selectedItemIndex, which are set together and steer relocating and dragging. Positions live
// in the item previews, and the design objects receive them when SaveAllObjectPositions runs.
enum : int {
    procLoadNewFormItem = 21101,
    procRelocateItem,
    procSelectFormItem,
    procUnselectAllFormItems,
    procUnloadFormItem,
    procUnloadAllFormItems,
    procItemStartDrag,
    procSaveAllObjectPositions,
    procGetMaxArea,
    procInitUserControl,
    procRefitAllItems,
    procSetMousePointer
};

// The value is above 2147483647, the largest 32-bit signed number, so colour numbers of this kind
// travel as qint64.
constexpr qint64 buttonFace = 2147483663LL;
constexpr int guideInterval = 1000;

} // namespace

ucItemPanel::ucItemPanel(QWidget *parent)
    : QWidget(parent)
    , m_backColour(ColourFromNumber(buttonFace))
    , m_pictureSource(StoredFilePicture)
    , m_measurer(std::make_shared<WidgetPreviewMeasurer>(font()))
{
    setObjectName(QStringLiteral("uctItemPanel"));
    // Without tracking, Qt delivers moves only while a button is held. The pointer would then not
    // change over the frame's handles, and a drag begun by code could not follow the mouse.
    setMouseTracking(true);
    m_timerCls = new QTimer(this);
    m_timerCls->setObjectName(QStringLiteral("timerCls"));
    // The timer is left repeating rather than single-shot, so timerCls_Timer has to stop it
    // itself.
    m_timerCls->setInterval(guideInterval);
    connect(m_timerCls, &QTimer::timeout, this, &ucItemPanel::timerCls_Timer);
    m_layer.setRepaint([this] { update(); });
    m_layer.resize(size());
}

ucItemPanel::~ucItemPanel()
{
    // Only a drag begun by code grabs the mouse explicitly, so only that kind has a grab to give
    // back here.
    if (m_drag.byCode)
        releaseMouse();
}

ItemPanelHost *ucItemPanel::parentForm() const
{
    if (FormItemPanelHost *form = formHost())
        return form;
    return reportHost();
}

FormItemPanelHost *ucItemPanel::formHost() const
{
    // The result is nullptr when currentTask names the other designer, when no host is set, or
    // when the host is of another class. Callers use that as their test for the designer kind.
    return currentTask == hostFormDesigner ? dynamic_cast<FormItemPanelHost *>(m_host) : nullptr;
}

ReportItemPanelHost *ucItemPanel::reportHost() const
{
    return currentTask == hostReportDesigner ? dynamic_cast<ReportItemPanelHost *>(m_host) : nullptr;
}

void ucItemPanel::setPreviewMeasurer(std::shared_ptr<PreviewMeasurer> measurer)
{
    // A null measurer is ignored, which keeps m_measurer set for previewMeasurer(), where it is
    // dereferenced unchecked.
    if (measurer)
        m_measurer = std::move(measurer);
}

ItemPanelLayer &ucItemPanel::getPicPanel()
{
    // A hidden canvas learns its new size only when it is shown.
    if (m_layer.image().size() != size())
        m_layer.resize(size());
    return m_layer;
}

ucItemImage *ucItemPanel::SelectedObject() const
{
    return selectedItemIndex > 0 ? m_items.value(selectedItemIndex) : nullptr;
}

void ucItemPanel::setMousePointer(int reqMousePointer)
{
    TraceProcedure(procSetMousePointer);
    m_mousePointer = reqMousePointer;
    showPointer();
}

void ucItemPanel::showPointer()
{
    setCursor(QCursor(MousePointerShape(m_mousePointer)));
}

QList<SurfaceItem> ucItemPanel::surfaceItems() const
{
    QList<SurfaceItem> items;
    for (ucItemImage *item : m_items)
        items << item->surfaceItem();
    return items;
}

dbDesObject *ucItemPanel::DesignObjectByID(int designObjectID) const
{
    // The object handed to LoadNewFormItem wins over the cached one, so edits and written
    // positions reach the instance the caller owns.
    if (dbDesObject *handed = m_objects.value(designObjectID))
        return handed;
    return GetDesignObjectByID(designObjectID, false);
}

// ---- loading -------------------------------------------------------------------------------------

int ucItemPanel::LoadNewFormItem(dbDesObject &designObject)
{
    TraceProcedure(procLoadNewFormItem);
    int loaded = 0;
    TracedRun(procLoadNewFormItem, [&] {
        // Indexes are not reused after an unload, so the counter only grows. Stopping at the
        // largest int avoids a signed overflow in the increment below.
        if (m_itemCounter == std::numeric_limits<int>::max())
            throw std::runtime_error("The canvas cannot load another item.");
        // The first item gets 1, which leaves 0 free to mean "no item" in selectedItemIndex and in
        // the return value.
        const int n = ++m_itemCounter;
        auto *item = new ucItemImage(this);
        item->setIndex(n);
        auto *frame = new ucItemResizer(this);
        m_items.insert(n, item);
        m_frames.insert(n, frame);
        // The table has one entry per identifier: loading a second item for the same design object
        // replaces the pointer instead of adding to it.
        m_objects.insert(designObject.ID, &designObject);
        connect(item, &ucItemImage::ItemMouseDown, this, &ucItemPanel::uctDataItem_ItemMouseDown);

        item->currentTask = currentTask;
        item->setInitialValues(designObject.ID);
        if (currentTask == hostFormDesigner) {
            item->Move(SurfaceGeometry::FormPlacement(designObject, item->defaultWidth, item->defaultHeight,
                                                      dataWindowLayout::ScreenScaleFactor()));
        } else if (ReportItemPanelHost *report = reportHost()) {
            item->Move(SurfaceGeometry::ReportPlacement(
                designObject, [report](float cm) { return report->CMtoTWIPS(cm); }));
        }
        item->setInitialPositions();
        if (imgIconStore16px().contains(QStringLiteral("drag")))
            item->setDragIcon(imgIconStore16px().image(QStringLiteral("drag")));
        frame->setInitialValues(designObject);
        item->setVisible(true);
        // The key must be the index as text, because UnloadFormItem removes the item by that same
        // text. The refit below walks clFormItems, so the new item has to be in it by then.
        clFormItems.Add(item, QString::number(n));
        loaded = n;
        RefitAllItems();
    });
    update();
    return loaded;
}

// ---- selecting ---------------------------------------------------------------------------------

void ucItemPanel::SelectFormItem(int desObjectID)
{
    TraceProcedure(procSelectFormItem);
    const int n = SurfaceGeometry::FindItemIndex(surfaceItems(), desObjectID);
    // An index that is not in the maps gives nullptr for both, and the call ends without touching
    // the current selection.
    ucItemImage *item = m_items.value(n);
    ucItemResizer *frame = m_frames.value(n);
    if (!item || !frame)
        return;
    const dbDesObject *object = DesignObjectByID(desObjectID);
    // A visible frame means the item is already selected, so refitting and placing the frame are
    // skipped. The lists, ItemNotify and the host's refresh still follow.
    if (!frame->isVisible()) {
        // The item that had the selection loses it: every item is refitted first.
        RefitAllItems();
        // This raises ItemNotify with zeros, so when the selection changes the host receives the
        // zeros first and the new item's geometry afterwards.
        UnselectAllFormItems();
        frame->setNewSize(RoundTwips(item->Width()), RoundTwips(item->Height()));
        frame->Move(item->Left() - SurfaceGeometry::frameMargin, item->Top() - SurfaceGeometry::frameMargin);
        frame->setVisible(true);
    }
    // Both are set after UnselectAllFormItems, which would otherwise reset them to 0.
    selectedItemID = desObjectID;
    selectedItemIndex = n;
    if (FormItemPanelHost *form = formHost()) {
        // Events are held off while the form's lists are moved to this object. Any return added
        // before they are enabled again would leave the form with its events off.
        form->setEventsDisabled(true);
        if (object && object->desObjectType == dotFieldPlacement) {
            form->ShowObjectListPage(0);
            form->SelectColumnRow(selectedItemID);
        } else {
            // Anything but a field placement goes to this page, including an identifier without a
            // design object, which is passed on as type 0.
            form->ShowObjectListPage(1);
            form->SelectDrawingRows(object ? object->desObjectType : 0);
        }
        form->setEventsDisabled(false);
    }
    update();
    emitNotify(ItemNotifyValues::of(item->geometry()));
    if (ItemPanelHost *host = parentForm())
        host->RefreshControlStates();
}

void ucItemPanel::UnselectAllFormItems()
{
    TraceProcedure(procUnselectAllFormItems);
    const QList<SurfaceItem> items = surfaceItems();
    for (ucItemImage *item : clFormItems) {
        const int n = SurfaceGeometry::FindItemIndex(items, item->designObjectID);
        // Frames are hidden and kept, since each belongs to its item until the item is unloaded.
        if (ucItemResizer *frame = m_frames.value(n))
            frame->setVisible(false);
    }
    selectedItemID = 0;
    selectedItemIndex = 0;
    update();
    emitNotify(ItemNotifyValues());
}

void ucItemPanel::emitNotify(const ItemNotifyValues &v)
{
    emit ItemNotify(v.xPos, v.yPos, v.lWidth, v.lHeight);
}

// ---- unloading ---------------------------------------------------------------------------------

void ucItemPanel::UnloadFormItem(int targetItemID)
{
    TraceProcedure(procUnloadFormItem);
    if (targetItemID == 0)
        return;
    const int n = SurfaceGeometry::FindItemIndex(surfaceItems(), targetItemID);
    // The removal doubles as the check that the item exists: if no item shows the object, the key
    // is not found and nothing else is touched.
    if (!clFormItems.RemoveByKey(QString::number(n))) {
        TraceProcedure(-procUnloadFormItem, 5, __LINE__,
                       QStringLiteral("No item shows design object %1.").arg(targetItemID));
        return;
    }
    ucItemImage *item = m_items.take(n);
    ucItemResizer *frame = m_frames.take(n);
    item->Kill();
    // A column drag holds a pointer to its grid, and the other drags work on the selected item.
    // Either must end before this item goes; passing false keeps ItemDrop from being raised.
    if (m_drag.gridItem == item || (m_drag.source != DragState::None && n == selectedItemIndex))
        EndDrag(false);
    // A check box press waiting for its release would otherwise be left pointing at a deleted
    // item.
    if (m_checkPress == item)
        m_checkPress = nullptr;
    // Several items may show the same design object, so its entry stays until the last of them is
    // gone. With items 2 and 5 on one object, unloading 2 keeps the entry for 5.
    bool stillShown = false;
    for (ucItemImage *other : std::as_const(m_items))
        stillShown = stillShown || other->designObjectID == targetItemID;
    if (!stillShown)
        m_objects.remove(targetItemID);
    // The item may be raising the event that led here: it goes once that has returned.
    item->deleteLater();
    frame->deleteLater();
    UnselectAllFormItems();
}

void ucItemPanel::UnloadAllFormItems()
{
    TraceProcedure(procUnloadAllFormItems);
    while (!clFormItems.isEmpty()) {
        const int before = clFormItems.Count();
        UnloadFormItem(clFormItems.at(0)->designObjectID);
        // An unload that removes nothing would make this loop endless, as an item with identifier
        // 0 would, because UnloadFormItem returns at once for 0. An unchanged count ends the loop.
        if (clFormItems.Count() == before)
            break;
    }
}

// ---- moving from centimetres ---------------------------------------------------------------------

void ucItemPanel::RelocateItem(const std::optional<QVariant> &vLeft, const std::optional<QVariant> &vTop,
                               const std::optional<QVariant> &vWidth, const std::optional<QVariant> &vHeight)
{
    TraceProcedure(procRelocateItem);
    const int n = selectedItemIndex;
    if (n <= 0)
        return;
    ucItemImage *item = m_items.value(n);
    ucItemResizer *frame = m_frames.value(n);
    ReportItemPanelHost *report = reportHost();
    if (!item || !frame || !report) {
        TraceProcedure(-procRelocateItem, 91, __LINE__, QStringLiteral("No report designer hosts the item."));
        return;
    }
    const SurfaceGeometry::Relocation r = SurfaceGeometry::Relocate(
        item->geometry(), {vLeft, vTop, vWidth, vHeight}, [report](float cm) { return report->CMtoTWIPS(cm); });
    // The move comes before the check for completeness, so values read before a bad one take
    // effect. With a valid left and "abc" as top, the left is applied, failedArgument is 1 and the
    // trace names "top".
    item->Move(r.rect);
    update();
    if (!r.complete) {
        static const char *const names[] = {"left", "top", "width", "height"};
        TraceProcedure(-procRelocateItem, 13, __LINE__,
                       QStringLiteral("Type mismatch: the %1 is not a number.").arg(QLatin1String(names[r.failedArgument])));
        return;
    }
    frame->setNewSize(RoundTwips(item->Width()), RoundTwips(item->Height()));
    item->resizeContent(8);
    // SelectFormItem places the frame only while it is hidden, so the selection is cleared first
    // to make the frame follow the item to its new place.
    UnselectAllFormItems();
    SelectFormItem(item->designObjectID);
}

// ---- refitting and writing back ----------------------------------------------------------------

void ucItemPanel::RefitAllItems()
{
    TraceProcedure(procRefitAllItems);
    for (ucItemImage *item : clFormItems) {
        item->Move(SurfaceGeometry::RefitRect(item->surfaceItem()));
        if (ucItemResizer *frame = m_frames.value(item->index()))
            frame->setNewSize(RoundTwips(item->Width()), RoundTwips(item->Height()));
        item->resizeContent(8);
    }
}

void ucItemPanel::SaveAllObjectPositions()
{
    TraceProcedure(procSaveAllObjectPositions);
    // The refit comes first so that the rectangles written are the ones the refit rules settle on.
    RefitAllItems();
    const double scale = dataWindowLayout::ScreenScaleFactor();
    ReportItemPanelHost *report = reportHost();
    for (ucItemImage *item : clFormItems) {
        dbDesObject *object = item->designObject();
        // An item without a design object ends the whole run: items earlier in load order are
        // already written, later ones are not.
        if (!object) {
            TraceProcedure(-procSaveAllObjectPositions, 91, __LINE__,
                           QStringLiteral("Item %1 has no design object.").arg(item->index()));
            return;
        }
        if (currentTask == hostFormDesigner) {
            SurfaceGeometry::WriteBackForm(item->surfaceItem(), *object, scale);
        } else if (report) {
            SurfaceGeometry::WriteBackReport(item->surfaceItem(), *object,
                                             [report](int twips) { return report->TWIPStoCM(twips); });
            if (object->desObjectType == dotReportGrid || object->desObjectType == dotSubRecordGrid)
                item->RefreshGridColumns();
        }
    }
}

void ucItemPanel::GetMaxArea(int &maxWidth, int &maxHeight) const
{
    TraceProcedure(procGetMaxArea);
    SurfaceGeometry::GetMaxArea(surfaceItems(), maxWidth, maxHeight);
}

void ucItemPanel::InitUserControl(qint64 reqBackColor)
{
    TraceProcedure(procInitUserControl);
    m_backColour = ColourFromNumber(reqBackColor);
    bEnableDrag = true;
    update();
}

// ---- dragging --------------------------------------------------------------------------------------

void ucItemPanel::Item_StartDrag(double xOffset, double yOffset)
{
    TraceProcedure(procItemStartDrag);
    m_grabX = RoundTwips(xOffset);
    m_grabY = RoundTwips(yOffset);
    if (!SelectedObject())
        return;
    m_drag = DragState();
    m_drag.source = DragState::Item;
    // m_buttonsHeld is kept by the press and release handlers. A drag begun inside a left press
    // sees that button and ends on its release; with no button held, the drag counts as begun by
    // code.
    m_drag.byCode = m_buttonsHeld == Qt::NoButton;
    // Qt sends moves to the pressed widget only while a button is down, so a drag without one
    // needs an explicit grab. EndDrag or the destructor releases it.
    if (m_drag.byCode)
        grabMouse();
    const QPixmap icon = SelectedObject()->dragIcon();
    setCursor(icon.isNull() ? QCursor(Qt::SizeAllCursor) : QCursor(icon));
}
