// The report designer's items: the palette and placing its entries, the position boxes, the item
// commands and the preview.
#include "designers/reports/frmDBReportDesigner.h"

#include "common/LocaleValues.h"
#include "common/MessageBox.h"
#include "common/PromptInterface.h"
#include "common/Trace.h"
#include "data/model/dataStore.h"
#include "designers/forms/frmDesignProperties.h"
#include "designers/reports/ReportCanvasRules.h"
#include "designers/reports/ReportPreviewSource.h"
#include "designers/reports/ReportSectionRules.h"
#include "designers/surface/SurfaceGeometry.h"
#include "designers/surface/ucItemImage.h"
#include "designers/surface/ucItemPanel.h"
#include "records/editors/MathFieldText.h"
#include "records/gallery/frmFileGallery.h"
#include "records/lists/ucDataTable.h"
#include "reports/dbPrintSection.h"
#include "reports/dbReportTemplate.h"
#include "schema/ModelCaches.h"
#include "schema/dbDesObject.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "ui/ImageStore.h"
#include "ui/ShownText.h"
#include "ui/SurfaceColours.h"
#include "ui/printing/frmPrintSettings.h"
#include "ui/printing/frmReportPreview.h"
#include "values/DateSettings.h"

#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QHash>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Counting starts at 25121 and goes up by one a line, so procPreview is 25131. A new entry in the
// middle would shift the trace number of each one after it.
enum : int {
    procReloadPaletteTree = 25121,
    procDropPaletteItem,
    procItemDrop,
    procApplyPositionBoxes,
    procItemProperties,
    procItemCopyStyle,
    procItemPasteStyle,
    procApplyCopiedStyle,
    procItemZorder,
    procItemDelete,
    procPreview,
};

// Kinds 3 and 4 have pictures of their own and any other number gets the folder. A key the image
// store lacks gives an empty icon, so the entry still appears, just without a picture.
QIcon paletteIcon(int icon)
{
    const QString key = icon == 3 ? QStringLiteral("viewglobal")
                        : icon == 4 ? QStringLiteral("viewprivate")
                                    : QStringLiteral("folderon");
    return imgIconStore16px().contains(key) ? QIcon(imgIconStore16px().image(key)) : QIcon();
}

} // namespace

// ---- The palette ----------------------------------------------------------------------------------

void frmDBReportDesigner::ReloadPaletteTree()
{
    TraceProcedure(procReloadPaletteTree);
    const dbReportTemplate &current = currentReportTemplate();
    // Only a sub-records section is looked up by its menu. For other sections, and with no section
    // at all, menu stays null, and PaletteFor is called with those nulls.
    const dbMenu *menu =
        curSection && curSection->secType == rstSubRecords ? GetMenuByID(curSection->menuID, false) : nullptr;
    const ReportSectionRules::Palette palette =
        ReportSectionRules::PaletteFor(curSection, curSection ? current.SourceTable() : nullptr, menu);
    // Clearing and refilling the tree would otherwise send its signals while it is half built.
    // They stay blocked until the method returns.
    const QSignalBlocker blocker(tvFields);
    tvFields->clear();
    QHash<QString, QTreeWidgetItem *> nodes;
    for (const ReportSectionRules::PaletteEntry &entry : palette.entries) {
        // A parent is found only among the nodes already made, so an entry has to come after its
        // parent in the list. With an unknown or empty parent key the entry lands at the top
        // level.
        QTreeWidgetItem *parent = nodes.value(entry.parentKey);
        auto *node = parent ? new QTreeWidgetItem(parent, {entry.caption}) : new QTreeWidgetItem(tvFields, {entry.caption});
        node->setData(0, Qt::UserRole, entry.key);
        node->setIcon(0, paletteIcon(entry.icon));
        nodes.insert(entry.key, node);
    }
    for (const QString &key : palette.expanded) {
        if (QTreeWidgetItem *node = nodes.value(key))
            node->setExpanded(true);
    }
    // If the wanted key has no node, nothing is made current here.
    if (QTreeWidgetItem *node = nodes.value(palette.selected)) {
        tvFields->setCurrentItem(node);
        node->setSelected(true);
    }
}

void frmDBReportDesigner::paletteReleased(QMouseEvent *event)
{
    // Releases over the strip left of the entries (the expand marks) place nothing.
    if (event->position().x() < 30)
        return;
    QTreeWidgetItem *node = tvFields->itemAt(event->position().toPoint());
    // Blank space below the entries gives no node, and the other mouse buttons place nothing.
    if (!node || event->button() != Qt::LeftButton)
        return;
    // The entry has to be current first, because DropPaletteItem takes no argument and reads what
    // to place from the tree's current item.
    tvFields->setCurrentItem(node);
    DropPaletteItem();
}

// Places an entry by its key, along the same path as a mouse release. A key that is not in the
// palette does nothing.
void frmDBReportDesigner::DropPaletteEntry(const QString &key)
{
    QTreeWidgetItem *node = nodeByKey(tvFields, key);
    if (!node)
        return;
    tvFields->setCurrentItem(node);
    DropPaletteItem();
}

void frmDBReportDesigner::DropPaletteItem()
{
    TraceProcedure(procDropPaletteItem);
    // Sets curSection, m_curSectionType and the m_palette fields from the current nodes of both
    // trees. The checks and the factory calls below rely on these fresh values.
    ReadSelectedSection();
    if (!tvSections->currentItem() || !tvFields->currentItem() || !curSection)
        return;
    // A tabular section takes no further items. Unless the user answers Yes the section stays as
    // it is and nothing is placed; after Yes the method goes on and places the item in the same
    // run.
    if ((m_curSectionType == rstData || m_curSectionType == rstSubRecords) && curSection->optTabularFormat) {
        const int answer = ShowMessageBox(
            QStringLiteral("This page section was configured to show data in tabular format.") + QStringLiteral("\r\n")
                + QStringLiteral("This configuration does not allow placing any other items into this section.")
                + QStringLiteral("\r\n") + QStringLiteral("Do you want to disable tabular data display?"),
            3, 2, QStringLiteral("Disable Tabular Format"), ibrNo);
        if (answer != ibrYes)
            return;
        // The grid leaves the canvas while the section can still name it: its id is read here,
        // before DisableTabular changes the section. Without a grid object the id passed is 0.
        uctItemPanel->UnloadFormItem(curSection->GridDesObject() ? curSection->GridDesObject()->ID : 0);
        ReportSectionRules::DisableTabular(*curSection);
    }
    const float x = ReportItemFactory::NewItemLeft();
    // Kinds 2 and 3 stand for a column, so they need a column id of at least 1. They are placed
    // with true, which makes the first drop add a caption label beside the field item.
    if (m_paletteKind == 2 || m_paletteKind == 3) {
        if (m_paletteColumnID < 1)
            return;
        dbDesObject *item =
            m_factory.CreateFieldItem(*curSection, m_paletteObjectType, m_paletteColumnID, m_paletteMenuID, x);
        if (!item)
            return;
        m_modified = true;
        placeItem(item, true);
        return;
    }
    // What remains are the fixed items, 11 to 21. Kind 0, which ReadSelectedSection leaves when it
    // decodes no entry, stops here.
    if (m_paletteKind < 11 || m_paletteKind > 21)
        return;
    dbDesObject *item = nullptr;
    // Kinds 17 to 21 make the same sort of label and differ only in their text. For kind 20 the
    // text is built from the date order in the settings, at the moment of placing.
    switch (m_paletteKind) {
    case 11: item = m_factory.CreateDecorationItem(*curSection, dotLine, 10, QString()); break;
    case 12: item = m_factory.CreateDecorationItem(*curSection, dotLine, 11, QString()); break;
    case 13: item = m_factory.CreateDecorationItem(*curSection, dotRectangle, 0, QString()); break;
    case 14: item = m_factory.CreateDecorationItem(*curSection, dotOval, 0, QString()); break;
    case 15: item = m_factory.CreateDecorationItem(*curSection, dotImage, 0, QString()); break;
    case 16: item = m_factory.CreateDecorationItem(*curSection, dotLabel, 9, QString()); break;
    case 17: item = m_factory.CreateDecorationItem(*curSection, dotLabel, 5, QStringLiteral("[PC]")); break;
    case 18: item = m_factory.CreateDecorationItem(*curSection, dotLabel, 5, QStringLiteral("[RC]")); break;
    case 19: item = m_factory.CreateDecorationItem(*curSection, dotLabel, 5, QStringLiteral("[SC]")); break;
    case 20:
        item = m_factory.CreateDecorationItem(*curSection, dotLabel, 5,
                                              ReportItemFactory::DateStampMask(dateSettings().dateDisplayOrder));
        break;
    case 21: item = m_factory.CreateDecorationItem(*curSection, dotLabel, 5, QStringLiteral("[hh:nn]")); break;
    default: break;
    }
    // The factory may return no item; then the report is not marked as modified.
    if (!item)
        return;
    m_modified = true;
    placeItem(item, false);
}

// Enters the item under its id, as text, in both the section's list and the shared list, then
// shows it and starts a drag. SectionDelete later takes items out of the shared list by the same
// key, so the two must agree.
void frmDBReportDesigner::placeItem(dbDesObject *item, bool field)
{
    const QString key = QString::number(item->ID);
    curSection->clItems.Add(item, key);
    allDesObjectsByID().Add(item, key);
    uctItemPanel->LoadNewFormItem(*item);
    uctItemPanel->SelectFormItem(item->ID);
    // The flag is raised after the item is selected and before the drag starts, since
    // canvasItemClick clears it and canvasItemDrop reads it.
    if (field)
        m_bCaptionPending = true;
    uctItemPanel->Item_StartDrag(100, 100);
}

// Opens the properties of a label for the current section and waits for the dialog to close. The
// result is true only when the dialog returned 1, so closing it in another way counts as a
// refusal.
bool frmDBReportDesigner::editNewLabel(dbDesObject &label)
{
    frmDesignProperties dialog(&label, this);
    dialog.targetDesignObject = &label;
    dialog.targetPrSection = curSection;
    dialog.exec();
    return dialog.returnValue == 1;
}

int frmDBReportDesigner::chooseGalleryPicture()
{
    return frmFileGallery::SelectFileFromGallery(this);
}

// ---- Canvas events --------------------------------------------------------------------------------

void frmDBReportDesigner::canvasItemNotify(int left, int top, int width, int height)
{
    const QLocale locale;
    // The numbers below come from the canvas itself, so the red mark of an earlier wrong entry
    // goes from the four boxes before they get new text.
    for (int i = 0; i < 4; ++i)
        showPositionBoxRefused(i, false);
    // The canvas measures in twips and the boxes in centimetres. With 1440 twips to the inch, a
    // left edge of 2880 twips is 5.08 cm.
    txtXpos->setText(ReportCanvasRules::PositionText(TWIPStoCM(left), locale));
    txtYpos->setText(ReportCanvasRules::PositionText(TWIPStoCM(top), locale));
    txtWidth->setText(ReportCanvasRules::PositionText(TWIPStoCM(width), locale));
    txtHeight->setText(ReportCanvasRules::PositionText(TWIPStoCM(height), locale));
}

void frmDBReportDesigner::canvasItemClick()
{
    // Applying reloads the canvas's items: not from inside the canvas's own press handling.
    if (m_pasteMode)
        QMetaObject::invokeMethod(this, &frmDBReportDesigner::ApplyCopiedStyle, Qt::QueuedConnection);
    // A click ends the wait for a caption, so that moving a field item later does not give it a
    // label.
    m_bCaptionPending = false;
}

// Adds the caption label of a field item that has just been placed. Only the first drop after
// placeItem raised the flag gets past the check; later drags end there.
void frmDBReportDesigner::canvasItemDrop()
{
    TraceProcedure(procItemDrop);
    if (!m_bCaptionPending)
        return;
    // Lowered before the checks below, so the wait is over even when no label can be made.
    m_bCaptionPending = false;
    const ucItemImage *selected = uctItemPanel->SelectedObject();
    if (!selected || !curSection)
        return;
    const dbDesObject *fieldItem = selected->designObject();
    if (!fieldItem)
        return;
    // The label is made from the spot where the field item was dropped, not from where it was
    // created. The canvas position is turned from twips into centimetres for the factory.
    dbDesObject *label = m_factory.CreateCaptionLabel(*curSection, *fieldItem, TWIPStoCM(qRound(selected->Left())),
                                                      TWIPStoCM(qRound(selected->Top())));
    if (!label)
        return;
    const QString key = QString::number(label->ID);
    curSection->clItems.Add(label, key);
    allDesObjectsByID().Add(label, key);
    // The label is registered the way placeItem does it, but it is neither selected nor dragged
    // from here.
    uctItemPanel->LoadNewFormItem(*label);
}

// A click on the canvas ends paste mode: ItemPasteStyle switches the mode off whether or not an
// item is selected.
void frmDBReportDesigner::canvasPanelClick()
{
    if (m_pasteMode)
        ItemPasteStyle();
}

void frmDBReportDesigner::ApplyPositionBoxes()
{
    TraceProcedure(procApplyPositionBoxes);
    // Text put into the boxes while the window is still loading must not move items or mark the
    // report as modified.
    if (m_bIsLoading)
        return;
    uctItemPanel->RelocateItem(txtXpos->text(), txtYpos->text(), txtWidth->text(), txtHeight->text());
    // Comes after the relocation, because the typed numbers may put an item outside the canvas.
    KeepItemsInsideCanvas();
    m_modified = true;
    // The canvas applied nothing of a box that holds no number: the box keeps its text, red with
    // the warning of a refused number in a record form, until the boxes show the item again.
    const bool selected = uctItemPanel->selectedItemIndex > 0;
    for (int i = 0; i < 4; ++i)
        showPositionBoxRefused(i, selected && !SurfaceGeometry::ReadCentimetres(positionBox(i)->text()));
}

// The index follows the order of the boxes: left, top, width, height. One out of range takes the
// nearest tip, so 7 gives "Height".
QString frmDBReportDesigner::positionBoxTip(int index)
{
    static const char *const tips[] = {"X position", "Y position", "Width", "Height"};
    return QLatin1String(tips[std::clamp(index, 0, 3)]);
}

void frmDBReportDesigner::showPositionBoxRefused(int index, bool refused)
{
    // The boxes are filled at every step of a drag: only a change of state repaints one.
    bool &shown = m_positionBoxRefused[std::clamp(index, 0, 3)];
    if (shown == refused)
        return;
    shown = refused;
    QLineEdit *box = positionBox(index);
    // Starts again from the default palette, so the red goes when the box is accepted again; it is
    // painted only for a refused one.
    box->setPalette(QPalette());
    if (refused)
        SurfaceColours::paintText(box, QColor(Qt::red), QPalette::Text);
    box->setToolTip(ShownText::toolTip(refused ? MathFieldText::invalidNumberText() : positionBoxTip(index)));
}

// The commands that need an item follow the selection. Paste style is left out because it also
// works with nothing selected, where it switches paste mode.
void frmDBReportDesigner::RefreshControlStates()
{
    const bool selected = uctItemPanel && uctItemPanel->selectedItemID != 0;
    cmdItemProperties->setEnabled(selected);
    cmdItemCopyStyle->setEnabled(selected);
    cmdItemDelete->setEnabled(selected);
}

void frmDBReportDesigner::ShowItemMenu(const QPoint &globalPosition)
{
    mnuPopUpItemActions->popup(globalPosition);
}

// ---- Item commands --------------------------------------------------------------------------------

void frmDBReportDesigner::refreshGridOfSelected()
{
    // Only a tabular section shows its items as a grid, so for the others there are no columns to
    // refresh.
    if (!curSection || !curSection->optTabularFormat)
        return;
    if (ucItemImage *item = uctItemPanel->uctDataItem(uctItemPanel->selectedItemIndex))
        item->RefreshGridColumns();
}

void frmDBReportDesigner::ItemProperties()
{
    TraceProcedure(procItemProperties);
    // The id is kept because the reload below unloads the canvas items; it is the means to select
    // the same item again.
    const int id = uctItemPanel->selectedItemID;
    if (id == 0 || !curSection)
        return;
    // Positions changed on the canvas go into the design objects first. The reload reads from
    // those objects and would otherwise put the items back where they were.
    SaveItemsOnCurrentSectionToMemory();
    dbDesObject *object = uctItemPanel->DesignObjectByID(id);
    if (!object)
        return;
    {
        frmDesignProperties dialog(object, this);
        dialog.targetPrSection = curSection;
        dialog.targetDesignObject = object;
        dialog.exec();
        // The report counts as modified only when the dialog returned 1, but the canvas is
        // reloaded either way.
        if (dialog.returnValue == 1)
            m_modified = true;
    }
    ReloadSectionCanvas();
    uctItemPanel->SelectFormItem(id);
    refreshGridOfSelected();
}

void frmDBReportDesigner::ItemCopyStyle()
{
    TraceProcedure(procItemCopyStyle);
    const int id = uctItemPanel->selectedItemID;
    if (id == 0)
        return;
    if (const dbDesObject *source = uctItemPanel->DesignObjectByID(id))
        m_factory.CopyStyle(*source);
    // Clears the selection and the mode so that ItemPasteStyle takes its branch for no selection
    // and turns paste mode on. With the item still selected it would paste the style straight back
    // onto its source.
    uctItemPanel->UnselectAllFormItems();
    m_pasteMode = false;
    ItemPasteStyle();
}

// With an item selected, it leaves paste mode if that is on and otherwise pastes onto that item
// once. With nothing selected it switches paste mode on or off.
void frmDBReportDesigner::ItemPasteStyle()
{
    TraceProcedure(procItemPasteStyle);
    if (uctItemPanel->selectedItemID != 0) {
        if (m_pasteMode)
            m_pasteMode = false;
        else
            ApplyCopiedStyle();
    } else {
        m_pasteMode = !m_pasteMode;
    }
    showPasteMode();
}

void frmDBReportDesigner::showPasteMode()
{
    cmdItemPasteStyle->setChecked(m_pasteMode);
    // While the window is loading and the mode is off, the tip is left as it is.
    if (!m_bIsLoading || m_pasteMode)
        cmdItemPasteStyle->setToolTip(m_pasteMode ? QStringLiteral("Click on each item you want to paste style")
                                                  : QStringLiteral("Paste style"));
    uctItemPanel->setMousePointer(m_pasteMode ? 2 : 0);
    // Items cannot be dragged in paste mode, so a click that pastes a style does not also move the
    // item.
    uctItemPanel->bEnableDrag = !m_pasteMode;
}

void frmDBReportDesigner::ApplyCopiedStyle()
{
    TraceProcedure(procApplyCopiedStyle);
    // In paste mode this runs from the event queue after the click, so the selection is read again
    // here and may be gone.
    const int id = uctItemPanel->selectedItemID;
    if (id == 0)
        return;
    if (dbDesObject *target = uctItemPanel->DesignObjectByID(id))
        m_factory.ApplyCopiedStyle(*target);
    // The positions are saved before the reload drops the canvas items. The paste mode flag is not
    // touched, so the next item clicked gets the style too.
    SaveItemsOnCurrentSectionToMemory();
    ReloadSectionCanvas();
    RefreshControlStates();
    m_modified = true;
}

void frmDBReportDesigner::ItemSendToBack()
{
    TraceProcedure(procItemZorder);
    const int id = uctItemPanel->selectedItemID;
    if (id == 0 || !curSection)
        return;
    SaveItemsOnCurrentSectionToMemory();
    // The design object is looked up while its item is still loaded; only afterwards is the canvas
    // rebuilt from the section's list. ItemBringToFront takes the same steps with 1 in place of 4.
    curSection->ChangeItemZorder(uctItemPanel->DesignObjectByID(id), 4);
    ReloadSectionCanvas();
    m_modified = true;
}

void frmDBReportDesigner::ItemBringToFront()
{
    TraceProcedure(procItemZorder);
    const int id = uctItemPanel->selectedItemID;
    if (id == 0 || !curSection)
        return;
    SaveItemsOnCurrentSectionToMemory();
    curSection->ChangeItemZorder(uctItemPanel->DesignObjectByID(id), 1);
    ReloadSectionCanvas();
    m_modified = true;
}

void frmDBReportDesigner::SnapToObjects()
{
    // The button's checked state holds the setting. It is flipped first and then copied to the
    // canvas.
    cmdSnapToObjects->setChecked(!cmdSnapToObjects->isChecked());
    uctItemPanel->bEnableSnapToObjects = cmdSnapToObjects->isChecked();
}

void frmDBReportDesigner::ItemDelete()
{
    TraceProcedure(procItemDelete);
    const int id = uctItemPanel->selectedItemID;
    if (id == 0 || !curSection)
        return;
    const dbDesObject *item = uctItemPanel->DesignObjectByID(id);
    // The item leaves the section before the canvas is reloaded from the section's list, or it
    // would come back. The canvas is told by id, so the pointer is not needed again.
    ReportSectionRules::RemoveItem(*curSection, item);
    uctItemPanel->UnloadFormItem(id);
    SaveItemsOnCurrentSectionToMemory();
    ReloadSectionCanvas();
    RefreshControlStates();
    m_modified = true;
}

// ---- Preview --------------------------------------------------------------------------------------

void frmDBReportDesigner::Preview()
{
    TraceProcedure(procPreview);
    // Puts the positions on the canvas into the design objects before the preview is set up, so
    // recent moves are not left out.
    SaveItemsOnCurrentSectionToMemory();
    const frmPrintSettings *printDialog = frmPrintSettings::openDialog();
    // An open print dialog offers its own data and table; without one both are null and the
    // report's source table is still passed. The callback lets Choose ask for a row count, which
    // is 0 when the request's target is not a ucDataTable.
    const ReportPreviewSource source = ReportPreviewSource::Choose(
        printDialog ? printDialog->dsPrintData : nullptr, printDialog ? printDialog->targetTable() : nullptr,
        currentReportTemplate().SourceTable(), [](const dataStore &request) {
            const auto *list = qobject_cast<const ucDataTable *>(request.dtTargetDT.data());
            return list ? list->rowCount(16) : 0;
        });
    frmReportPreview preview(this);
    preview.setPreviewSampleData(source.sampleData);
    preview.setPrintData(source.request);
    preview.showModal();
}
