// The report designer's sections: the sections tree, the current section on the canvas with its
// guides, and the section commands.
#include "designers/reports/frmDBReportDesigner.h"

#include "common/MessageBox.h"
#include "common/PromptInterface.h"
#include "common/Trace.h"
#include "designers/reports/ReportCanvasRules.h"
#include "designers/reports/ReportSectionRules.h"
#include "designers/surface/ucItemPanel.h"
#include "reports/PageMetrics.h"
#include "reports/dbPrintSection.h"
#include "reports/dbReportTemplate.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "data/query/dbView.h"
#include "ui/ImageStore.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowsColour.h"
#include "ui/frmInputBox.h"
#include "ui/printing/frmSectionProperties.h"
#include "ui/ucScroller.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cmath>

namespace {

// The ids run from 25111 to 25118. The designer's item commands start at 25121, so two more fit
// here before the ranges meet.
enum : int {
    procReloadSectionTree = 25111,
    procReadSelectedSection,
    procReloadSectionCanvas,
    procRedrawMarginLines,
    procSectionCreate,
    procSectionDelete,
    procSectionMove,
    procSectionProperties,
};

// This key is not a number, so toInt gives 0 and ReadSelectedSection takes the folder as no
// section. "Root" works the same way.
const QString dataFolderKey = QStringLiteral("TableNode");

// A picture missing from the store gives an empty icon, and the node shows its text alone.
QIcon treeIcon(const QString &key)
{
    return imgIconStore16px().contains(key) ? QIcon(imgIconStore16px().image(key)) : QIcon();
}

// The four header and footer kinds have fixed names; the others are named after what they show. A
// data section on a table called Orders reads "Orders Data", and a sub-records section whose menu
// is not found gets an empty title.
QString sectionTitle(const dbPrintSection &section, const dbReportTemplate &reportTemplate)
{
    switch (section.secType) {
    case rstPageHeader: return QStringLiteral("Page Header");
    case rstReportHeader: return QStringLiteral("Report Header");
    case rstReportFooter: return QStringLiteral("Report Footer");
    case rstPageFooter: return QStringLiteral("Page Footer");
    case rstData: {
        const dbTable *source = reportTemplate.SourceTable();
        return (source ? source->localName : QString()) + QStringLiteral(" Data");
    }
    case rstSubRecords: {
        const dbMenu *menu = GetMenuByID(section.menuID, false);
        return menu ? menu->menuName : QString();
    }
    default: return QString();
    }
}

} // namespace

// Walks the whole tree, so data sections nested in their folder are found too. The first node with
// the key wins, and null means there is none.
QTreeWidgetItem *frmDBReportDesigner::nodeByKey(QTreeWidget *tree, const QString &key) const
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            return *it;
    }
    return nullptr;
}

// ---- The sections tree ----------------------------------------------------------------------------

void frmDBReportDesigner::ReloadSectionTree()
{
    TraceProcedure(procReloadSectionTree);
    const dbReportTemplate &current = currentReportTemplate();
    // The selection is remembered by key, not by node, because clear() deletes the nodes. A node
    // that is current but not selected is not remembered.
    const QString remembered = tvSections->currentItem() && tvSections->currentItem()->isSelected()
                                   ? tvSections->currentItem()->data(0, Qt::UserRole).toString()
                                   : QString();
    // Keeps the tree from reporting selection changes during the rebuild, so a caller that wants
    // the section loaded has to go through sectionNodeClicked.
    const QSignalBlocker blocker(tvSections);
    tvSections->clear();
    auto *root = new QTreeWidgetItem(tvSections, {QStringLiteral("Page Sections")});
    root->setData(0, Qt::UserRole, QStringLiteral("Root"));
    root->setIcon(0, treeIcon(QStringLiteral("pages")));
    for (const ReportCanvasRules::TreeRow &row : ReportCanvasRules::SectionTreeRows(current.clSections)) {
        QTreeWidgetItem *node = new QTreeWidgetItem(root);
        // A row without a section stands for the Data folder, and its sections become the folder's
        // children.
        if (!row.section) {
            node->setText(0, QStringLiteral("Data"));
            node->setData(0, Qt::UserRole, dataFolderKey);
            node->setIcon(0, treeIcon(QStringLiteral("folderon")));
            for (dbPrintSection *section : row.dataSections) {
                auto *child = new QTreeWidgetItem(node, {sectionTitle(*section, current)});
                // The key is the section's ID as text, the form in which clSections is searched.
                // Sections not yet stored have negative IDs, such as "-1".
                child->setData(0, Qt::UserRole, QString::number(section->ID));
                child->setIcon(0, treeIcon(QStringLiteral("edit-document")));
            }
            node->setExpanded(true);
            continue;
        }
        node->setText(0, sectionTitle(*row.section, current));
        node->setData(0, Qt::UserRole, QString::number(row.section->ID));
        node->setIcon(0, treeIcon(QStringLiteral("edit-document")));
    }
    root->setExpanded(true);
    // When the remembered section is gone, or nothing was selected, the Data folder becomes
    // current. If that is missing too, the tree has no current node.
    QTreeWidgetItem *selected = remembered.isEmpty() ? nullptr : nodeByKey(tvSections, remembered);
    if (!selected)
        selected = nodeByKey(tvSections, dataFolderKey);
    tvSections->setCurrentItem(selected);
    if (selected)
        selected->setSelected(true);
}

void frmDBReportDesigner::ReadSelectedSection()
{
    TraceProcedure(procReadSelectedSection);
    // Everything is reset first, so an early return below leaves no section or palette entry from
    // an earlier selection.
    m_curSectionType = 0;
    m_paletteColumnID = 0;
    m_paletteMenuID = 0;
    m_paletteKind = 0;
    m_paletteObjectType = 0;
    curSection = nullptr;
    QTreeWidgetItem *node = tvSections->currentItem();
    if (!node)
        return;
    const dbReportTemplate &current = currentReportTemplate();
    const QString key = node->data(0, Qt::UserRole).toString();
    const int id = key.toInt();
    // The test is for 0, not for a positive number, because new sections have negative IDs. An ID
    // the template does not hold gives a null curSection and type 0.
    if (id != 0) {
        curSection = current.clSections.value(key);
        m_curSectionType = curSection ? curSection->secType : 0;
        lblSectionHeader->setText(node->text(0));
    } else {
        // The root or the Data folder is selected: curSection stays null and the header shows the
        // source table's name, or nothing without a table.
        const dbTable *source = current.SourceTable();
        lblSectionHeader->setText(source ? source->localName : QString());
    }
    // A section can be read without a current palette entry. The palette fields then stay 0, and
    // DropPaletteItem places nothing.
    QTreeWidgetItem *entry = tvFields->currentItem();
    if (!entry)
        return;
    const ReportSectionRules::PaletteKey decoded =
        ReportSectionRules::DecodePaletteKey(entry->data(0, Qt::UserRole).toString());
    m_paletteKind = decoded.kind;
    m_paletteMenuID = decoded.menuID;
    m_paletteColumnID = decoded.columnID;
    m_paletteObjectType = decoded.objectType;
}

// Acts as a click on the node with this key, including saving the section being left. An unknown
// key changes nothing.
void frmDBReportDesigner::ClickSectionNode(const QString &key)
{
    QTreeWidgetItem *node = nodeByKey(tvSections, key);
    if (!node)
        return;
    tvSections->setCurrentItem(node);
    sectionNodeClicked(node);
}

// Looks the section up in the tree by its ID, so a new section must already have a node. A null
// section is ignored.
void frmDBReportDesigner::SelectSectionByKey(const dbPrintSection *section)
{
    if (!section)
        return;
    if (QTreeWidgetItem *node = nodeByKey(tvSections, QString::number(section->ID))) {
        tvSections->setCurrentItem(node);
        sectionNodeClicked(node);
    }
}

void frmDBReportDesigner::sectionNodeClicked(QTreeWidgetItem *node)
{
    // Has to come before ReadSelectedSection: it saves through curSection, which still names the
    // section whose items are on the canvas.
    SaveItemsOnCurrentSectionToMemory();
    const dbPrintSection *previous = curSection;
    ReadSelectedSection();
    HighlightSelectedItem(tvSections, node);
    // Clicking the same section again rebuilds nothing. The same holds for a move between the root
    // and the Data folder, as both give a null section.
    if (curSection == previous)
        return;
    ReloadSectionCanvas();
    ReloadPaletteTree();
    RefreshCanvasFrame();
    RefreshControlStates();
}

void frmDBReportDesigner::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events come again whenever the window is shown anew, but the opening section is chosen
    // just once.
    if (!m_bActivated) {
        m_bActivated = true;
        FirstActivation();
    }
}

void frmDBReportDesigner::FirstActivation()
{
    // Opens on the data section if the template has one. Without it, the section selection stays
    // as it was.
    if (dbPrintSection *data = currentReportTemplate().GetSection(rstData))
        SelectSectionByKey(data);
    RefreshCanvasFrame();
    // Lowered last, so position box changes during the opening steps are ignored by
    // ApplyPositionBoxes.
    m_bIsLoading = false;
}

// ---- The canvas -----------------------------------------------------------------------------------

void frmDBReportDesigner::SaveItemsOnCurrentSectionToMemory()
{
    if (!curSection || !uctItemPanel)
        return;
    // Items are brought back inside first, so the positions that get saved are the corrected ones.
    // With no section there is nothing to save into.
    KeepItemsInsideCanvas();
    uctItemPanel->SaveAllObjectPositions();
}

void frmDBReportDesigner::KeepItemsInsideCanvas()
{
    const QSize canvas(qRound(m_canvasTwips.width()), qRound(m_canvasTwips.height()));
    for (ucItemImage *item : uctItemPanel->clFormItems) {
        if (!item)
            continue;
        const QRect box(qRound(item->Left()), qRound(item->Top()), qRound(item->Width()), qRound(item->Height()));
        const QRect kept = ReportCanvasRules::KeepInside(box, canvas);
        // Only a shifted corner leads to a move. The item then keeps its own unrounded width and
        // height, so this method never resizes it.
        if (kept.topLeft() != box.topLeft())
            item->Move(kept.left(), kept.top(), item->Width(), item->Height());
    }
}

void frmDBReportDesigner::ReloadSectionCanvas()
{
    TraceProcedure(procReloadSectionCanvas);
    // Override cursors are stacked, so this one needs the restore at the end. An early return
    // added between them would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The canvas is hidden while its items are swapped and is shown again only when there is a
    // section.
    uctItemPanel->hide();
    uctItemPanel->UnloadAllFormItems();
    if (curSection) {
        ApplyCanvasZoom(m_zoomCode);
        // Loads straight from the design objects, so positions that exist only on the canvas are
        // lost. Callers that want to keep them call SaveItemsOnCurrentSectionToMemory first.
        for (dbDesObject *item : curSection->clItems) {
            if (item)
                uctItemPanel->LoadNewFormItem(*item);
        }
        KeepItemsInsideCanvas();
        uctItemPanel->show();
    }
    RefreshCanvasFrame();
    QApplication::restoreOverrideCursor();
}

void frmDBReportDesigner::RefreshCanvasFrame()
{
    uctScroller->UpdateObjectLocations();
    if (!currentReportTemplate().bModeLabelPrint && curSection) {
        // The old guides are wiped before new ones are drawn; otherwise lines from an earlier
        // section or margin would stay in the picture. Label printing has no guides.
        uctItemPanel->getPicPanel().clear();
        RedrawMarginLines();
    }
}

void frmDBReportDesigner::RedrawMarginLines()
{
    TraceProcedure(procRedrawMarginLines);
    const dbReportTemplate &current = currentReportTemplate();
    if (current.bModeLabelPrint || !curSection)
        return;
    const PageMetrics &metrics = pageMetrics();
    // Gathers the page measures and the template's margins for SectionGuides, which works out the
    // lines. They come back in centimetres, and DrawGuideLine turns them into pixels.
    ReportCanvasRules::GuidePage page;
    page.pageWidth = metrics.pageWidth;
    page.pageHeight = metrics.pageHeight;
    page.stripLeft = metrics.printerOffsetX;
    page.stripRight = metrics.unprintableRight;
    page.stripTop = metrics.printerOffsetY;
    page.stripBottom = metrics.unprintableBottom;
    page.marginLeft = current.prefMarginLeft;
    page.marginRight = current.prefMarginRight;
    page.marginTop = current.prefMarginTop;
    page.marginBottom = current.prefMarginBottom;
    // The height of one screen pixel in centimetres: at 15 twips a pixel, about 0.026.
    page.pixelHeightCm = TWIPStoCM(screenTwipsPerPixel);
    const int columns = curSection->optColumnCount;
    // A single column needs no dividing, so its width is passed as 0.
    const double columnWidth = columns > 1 ? curSection->pageColumnWidth() : 0;
    for (const ReportCanvasRules::Guide &guide :
         ReportCanvasRules::SectionGuides(page, curSection->secType, curSection->secHeight, columns, columnWidth))
        DrawGuideLine(guide.x, guide.y, guide.w, guide.h, guide.colour, guide.style);
    // The lines are painted straight into the panel's image, so the panel is told of the change
    // once, after the last line.
    uctItemPanel->getPicPanel().changed();
}

void frmDBReportDesigner::DrawGuideLine(double x, double y, double w, double h, int colour, int style)
{
    QImage &image = uctItemPanel->getPicPanel().image();
    // Nothing can be painted on an image that has no size yet.
    if (image.isNull())
        return;
    // Goes from centimetres to twips to pixels. At 15 twips a pixel, 2.54 cm is 1440 twips and so
    // pixel 96. The far corner is converted from the sum, x + w, and not from a separately rounded
    // width.
    const double x1 = CMtoTWIPS(float(x)) / double(screenTwipsPerPixel);
    const double y1 = CMtoTWIPS(float(y)) / double(screenTwipsPerPixel);
    const double x2 = CMtoTWIPS(float(x + w)) / double(screenTwipsPerPixel);
    const double y2 = CMtoTWIPS(float(y + h)) / double(screenTwipsPerPixel);
    QPainter painter(&image);
    QPen pen(ColourFromNumber(colour));
    pen.setStyle(style == 2 ? Qt::DotLine : Qt::SolidLine);
    pen.setWidth(1);
    painter.setPen(pen);
    // A width of 0 means a vertical line and a height of 0 a horizontal one. With both set, the
    // outline of a rectangle is drawn, unfilled because no brush is chosen.
    if (w == 0)
        painter.drawLine(QPointF(x1, y1), QPointF(x1, y2));
    else if (h == 0)
        painter.drawLine(QPointF(x1, y1), QPointF(x2, y1));
    else
        painter.drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)));
}

QStringList frmDBReportDesigner::GridFieldCaptions() const
{
    QStringList captions;
    if (!curSection)
        return captions;
    // A missing field still adds an empty caption, so the captions keep the same positions as the
    // fields.
    for (const dbColumn *field : curSection->clGridFields)
        captions << (field ? field->colLocalName : QString());
    return captions;
}

QList<double> frmDBReportDesigner::GridWidths() const
{
    QList<double> widths;
    if (curSection) {
        for (float w : curSection->clGridWidths)
            widths << double(w);
    }
    return widths;
}

void frmDBReportDesigner::SetGridWidths(const QList<double> &widths)
{
    if (!curSection)
        return;
    // The new widths replace the whole list and are not merged into it. They are stored as float,
    // so a double read back later may differ in its last digits.
    curSection->clGridWidths.clear();
    for (double w : widths)
        curSection->clGridWidths << float(w);
}

// ---- Section commands -----------------------------------------------------------------------------

void frmDBReportDesigner::SectionCreate()
{
    TraceProcedure(procSectionCreate);
    dbReportTemplate &current = currentReportTemplate();
    QList<InputChoice> choices;
    for (const ReportSectionRules::Choice &choice : ReportSectionRules::SectionChoices(current))
        choices.append(InputChoice{choice.text, choice.key});
    frmInputBox input(this);
    input.initializeForSingleSelect(QStringLiteral("Create Section"), QStringLiteral("Select Section Type"), choices,
                                    QVariant(), 3500, 1.4);
    QVariant chosen;
    if (input.Fire(chosen, false) != 1)
        return;
    int menuID = 0;
    // One chosen key carries both the section type and, for sub-records, the menu, which comes
    // back through menuID.
    const int type = ReportSectionRules::SectionTypeOfKey(chosen, &menuID);
    dbPrintSection *section = current.CreateSection(type);
    if (!section)
        return;
    // Temporary IDs count downwards, so two new sections do not share one. The ID has to be set
    // before the tree is rebuilt, as it is the node's key there.
    section->ID = --m_lastTempSectionID;
    section->parentReportID = current.ID;
    section->secType = type;
    if (type == rstSubRecords) {
        section->menuID = menuID;
        const dbMenu *menu = GetMenuByID(menuID, false);
        // Starts with the menu's first view. The value is 0 when the menu is not found, has no
        // views or has a null first entry.
        section->viewID = menu && !menu->dbViewsByID.isEmpty() && menu->dbViewsByID.at(0)
                              ? menu->dbViewsByID.at(0)->ID
                              : 0;
    }
    ReportSectionRules::InsertSection(current.clSections, section,
                                      ReportSectionRules::InsertPosition(current, type));
    // The order matters: the rebuild gives the section its node, selecting that node makes it
    // curSection, and SectionProperties works on curSection.
    ReloadSectionTree();
    SelectSectionByKey(section);
    SectionProperties();
}

void frmDBReportDesigner::SectionDelete()
{
    TraceProcedure(procSectionDelete);
    if (!curSection)
        return;
    const int answer =
        ShowMessageBox(QStringLiteral("The selected page section and all associated design elements will be deleted.")
                           + QStringLiteral("\r\n") + QStringLiteral("Are you sure?"),
                       1, 2, QStringLiteral("Delete Page Section"), ibrNo);
    if (answer != ibrYes)
        return;
    // The canvas lets go of the section's items before they leave the template.
    uctItemPanel->UnloadAllFormItems();
    // The items leave the shared list while the section can still name them; once the section is
    // out of the template, their ids could not be read from it.
    for (const dbDesObject *item : curSection->clItems) {
        if (item)
            allDesObjectsByID().RemoveByKey(QString::number(item->ID));
    }
    currentReportTemplate().clSections.RemoveByKey(QString::number(curSection->ID));
    ReloadSectionTree();
    if (QTreeWidgetItem *node = tvSections->currentItem())
        sectionNodeClicked(node);
}

void frmDBReportDesigner::SectionMove(int index)
{
    TraceProcedure(procSectionMove);
    if (!curSection)
        return;
    // Index 0 asks for one direction and any other index for the opposite one. The tree is rebuilt
    // only if MoveSection returns true; the canvas stays, since the current section is the same.
    if (ReportSectionRules::MoveSection(currentReportTemplate().clSections, curSection, index == 0))
        ReloadSectionTree();
}

void frmDBReportDesigner::SectionProperties()
{
    TraceProcedure(procSectionProperties);
    if (!curSection)
        return;
    SaveItemsOnCurrentSectionToMemory();
    // Noted beforehand because the dialog works on the section itself and may change the flag.
    const bool wasTabular = curSection->optTabularFormat;
    int result = 0;
    {
        frmSectionProperties properties(curSection, this);
        properties.exec();
        result = properties.returnValue;
    }
    if (result == 1)
        m_modified = true;
    const bool isTabular = curSection->optTabularFormat;
    dbDesObject *grid = nullptr;
    // The choice rests on the flag before and after, not on the dialog's result. If it did not
    // change, the canvas is simply reloaded.
    if (wasTabular && !isTabular) {
        const int removed = ReportSectionRules::TabularSwitchedOff(*curSection);
        uctItemPanel->UnloadFormItem(removed);
    } else if (!wasTabular && isTabular) {
        // The canvas lets go of its items before TabularSwitchedOn changes what the section holds.
        uctItemPanel->UnloadAllFormItems();
        grid = ReportSectionRules::TabularSwitchedOn(*curSection, m_factory, ReportItemFactory::NewItemLeft());
    }
    ReloadSectionCanvas();
    RefreshCanvasFrame();
    // Set only when tabular display was just switched on. The grid is selected after the reload,
    // since the canvas items are created anew there and refreshGridOfSelected works on the
    // selected one.
    if (grid) {
        uctItemPanel->SelectFormItem(grid->ID);
        refreshGridOfSelected();
    }
}
