// The record window's form: tab pages, field editors with their captions, drawings, the tab
// header and its button, and the arrangement of the fixed parts when the window is resized.
// The arithmetic is dataWindowLayout's; this file applies it to the widgets.

#include "records/windows/ucDataWindow.h"

#include "common/AppRunning.h"
#include "common/TextHelpers.h"
#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "data/model/dbDatabase.h"
#include "records/editors/FieldEditor.h"
#include "records/editors/FieldEditorKind.h"
#include "records/editors/FieldEditorRegistry.h"
#include "records/editors/RecordFormItem.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/DataWindowGuard.h"
#include "records/windows/DataWindowPage.h"
#include "records/windows/FormShape.h"
#include "records/windows/FormTabPanel.h"
#include "records/windows/dataWindowLayout.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "common/GlobalConfig.h"
#include "ui/ControlFonts.h"
#include "ui/SurfaceColours.h"
#include "ui/ShownText.h"
#include "ui/ucCommandButton.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// Builds the tabbed form from the catalog's design objects and fits it to the window.
// LayoutFormItems plans the form, makes the pages, fills them with editors and drawings, then lets
// PlaceFieldEditors set the positions; pages must exist first because each placement looks its
// page up by tab number. A resize runs ArrangeDataWindow, which places the fixed parts again and
// repeats the editor placement only when something can expand. Places go through m_twips, which
// later calculations read instead of the widgets' pixels.
enum : int {
    procLayoutFormItems = 15121,
    procCreateFieldEditor,
    procCreateFormDrawing,
    procPlaceFieldEditors,
    procPositionTabButton,
    procTabClick,
    procResize
};

// The height below which a resize arranges nothing (twips).
constexpr double minimumArrangeHeight = 2000;

// PlaceFieldEditors leaves out inputs whose key is 0, so an item without a placement or a field
// returns an empty input instead of failing.
dataWindowLayout::EditorInput editorInput(RecordFormItem *item)
{
    dbDesObject *placement = item->formDesignObject();
    dbColumn *field = item->formColumn();
    if (!placement || !field)
        return {};
    return dataWindowLayout::EditorInputFor(*placement, *field);
}

// A caption lies over its editor's place, which the editor may fill with the input colour:
// its text reads on what shows through it there, else on the page.
void colourCaption(QLabel *label, const QWidget *editor)
{
    // Geometries can be compared only under the same parent. The caption's centre decides: a
    // caption from x 10, 100 pixels wide, has its centre near 60 and counts as over an editor that
    // starts at 40, provided the heights match too.
    const bool overEditor = editor && editor->autoFillBackground() && editor->parentWidget() == label->parentWidget()
                            && editor->geometry().contains(label->geometry().center());
    const QWidget *under = overEditor ? editor : label->parentWidget();
    if (!under)
        return;
    // The caption does not fill its own background, so this Window colour only records what lies
    // beneath it, before the text is coloured.
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, under->palette().color(QPalette::Window));
    label->setPalette(palette);
    SurfaceColours::paintText(label, Qt::black);
}

} // namespace

void ucDataWindow::placeTwips(QWidget *part, const QRectF &twips)
{
    if (!part)
        return;
    // Twips are kept as given while the widget gets whole pixels, so repeated arranging does not
    // add up rounding errors. Moving a part with setGeometry alone would leave this entry out of
    // date for every calculation that reads it.
    m_twips.insert(part, twips);
    part->setGeometry(dataWindowLayout::toPixels(twips));
}

// ---- laying out -----------------------------------------------------------------------------------

void ucDataWindow::LayoutFormItems()
{
    TraceProcedure(procLayoutFormItems);
    runDataWindowStep(procLayoutFormItems, [&] {
        // One unnamed tab and the 500 twips header width are set before the catalog check, so a
        // window without a catalog still has a valid tab control.
        setTabCount(1);
        setTabCaption(0, QString());
        lTabHeaderWidth = 500;
        if (!m_targetTable)
            return;

        QList<dbDesObject *> sources;
        QList<dataWindowLayout::LayoutObject> objects;
        const QFont tabFont = cmdTabButton->font();
        for (dbDesObject *object : m_targetTable->dbDesignItemsByID) {
            if (!object || object->displayLocation != 1)
                continue;
            int right = 1;
            // Type 2 objects are fields, and their access right is asked for the record's owner.
            // Other objects keep right 1, as no column stands behind them.
            if (object->desObjectType == 2)
                right = currentDatabase().checkColumnAccessRight(object->columnObject(), m_recordOwnerID);
            // Both lists grow together, so an index the plan returns for objects also finds the
            // design object in sources.
            sources << object;
            objects << dataWindowLayout::LayoutObjectFor(*object, right, GetTextWidth(object->formTabName, tabFont));
        }
        const dataWindowLayout::FormPlan plan = dataWindowLayout::PlanForm(objects);
        for (int index : plan.skippedNoTab)
            TraceProcedure(-procLayoutFormItems, -1, __LINE__,
                           QStringLiteral("Design object %1 has no tab.").arg(sources.at(index)->ID));

        // Pages are keyed from 1 to match formTabOrder, while the tab control counts from 0. They
        // start hidden, and tabPanel_Click shows the one that belongs to the selected tab.
        for (int tab = 1; tab <= plan.pageCount; ++tab) {
            auto *page = new DataWindowPage(this, this);
            page->setObjectName(QStringLiteral("contTabContent_%1").arg(tab));
            // The page shows the record window's background behind editors and drawings.
            page->setAutoFillBackground(true);
            page->hide();
            contTabContent.insert(tab, page);
        }
        // A plan without pages still leaves one tab in the control.
        setTabCount(qMax(1, plan.pageCount));
        for (int i = 0; i < plan.tabCaptions.size(); ++i)
            setTabCaption(i, plan.tabCaptions.at(i));
        lTabHeaderWidth = plan.tabHeaderWidth;

        for (int index : plan.laidOut) {
            dbDesObject *object = sources.at(index);
            if (object->desObjectType == 2)
                CreateFieldEditor(object);
            else
                CreateFormDrawing(object);
        }
        // The plan can only raise the content size here. PlaceFieldEditors starts from these
        // values and stores its own result over them, so this must come before it.
        lFormContentWidth = qMax(lFormContentWidth, plan.contentWidth);
        lFormContentHeight = qMax(lFormContentHeight, plan.contentHeight);

        PlaceFieldEditors();
        // Editors and drawings lie as they were made, back to front in the catalog's order, so a
        // label brought to the front in the form designer covers a field and one sent to the
        // back lies under it. Only the fields' own captions come to the front.
        for (QLabel *label : std::as_const(lblColumnName))
            label->raise();
        // One place more than there are pages keeps all tabs in a single row: three pages give
        // four tabs per row.
        setTabsPerRow(plan.pageCount + 1);
    });
}

void ucDataWindow::CreateFieldEditor(dbDesObject *placement)
{
    TraceProcedure(procCreateFieldEditor);
    runDataWindowStep(procCreateFieldEditor, [&] {
        dbColumn *field = placement ? placement->columnObject() : nullptr;
        DataWindowPage *page = contTabContent.value(placement ? placement->formTabOrder : 0);
        // This check and the ones below run before the editor is added to clPanelItems, so a
        // refused placement leaves no entry there.
        if (!field || !page)
            throw std::runtime_error("The placement has no field or no tab page.");
        const FieldEditorKind kind = FieldEditorKindFor(*field);
        if (kind == FieldEditorKind::None)
            throw std::runtime_error(QStringLiteral("Field %1 of data type %2 has no editor.")
                                         .arg(field->ID)
                                         .arg(field->dataType)
                                         .toStdString());
        const QString key = QString::number(field->ID);
        // clPanelItems holds one editor per field, so a second placement of the same field is
        // refused before another editor is made.
        if (clPanelItems.contains(key))
            throw std::runtime_error(QStringLiteral("Field %1 is placed twice.").arg(field->ID).toStdString());
        RecordFormItem *item = fieldEditorRegistry().makeEditor(kind, page);
        if (!item)
            throw std::runtime_error("The editor could not be made.");
        QWidget *widget = item->formWidget();
        widget->setObjectName(QStringLiteral("uctEditor_%1").arg(field->ID));
        clPanelItems.Add(item, key);

        int right = currentDatabase().checkColumnAccessRight(field, m_recordOwnerID);
        // For an existing record, a refused row right caps the column right at 1: a right of 2
        // becomes 1, while 0 stays 0. New records (tasks 4 and 5) keep the column right as it is.
        if (m_currentTask == 6 && !currentDatabase().checkRowAccessRight(m_targetTable, 1, m_recordOwnerID))
            right = qMin(right, 1);
        // A sub-list takes its field and placement but not the computed right; only field editors
        // receive that. Both get their field before they are initialised.
        if (auto *list = dynamic_cast<ucDataTable *>(item)) {
            list->designObject = placement;
            list->setTargetColumn(field);
            list->initializeDataTable(1);
        } else if (auto *editor = dynamic_cast<FieldEditor *>(item)) {
            editor->targetColumn = field;
            editor->designObject = placement;
            editor->initializeItemView(right, 1);
        }
        // Connecting after the initialisation keeps signals sent during it from restarting the
        // computed-field delay or refreshing the modified state.
        connectEditorEvents(item);

        if (!lblColumnName.contains(field->ID)) {
            auto *label = ShownText::newLabel(field->getTitleName(false) + QLatin1Char(':'), page);
            label->setObjectName(QStringLiteral("lblColumnName_%1").arg(field->ID));
            ApplyUserDataFont(label, 4, 0);
            label->setAttribute(Qt::WA_TranslucentBackground);
            label->setAutoFillBackground(false);
            label->adjustSize();
            // The caption is made even when the design hides it, because ShowFieldMenuButton finds
            // the field's page through it.
            label->setVisible(!placement->optHideColumnLabel);
            // Moving the mouse over a caption shows the field-menu button of its field.
            label->setProperty("fieldID", field->ID);
            // Without mouse tracking Qt reports moves only while a button is pressed, and
            // eventFilter would miss plain hovering.
            label->setMouseTracking(true);
            label->installEventFilter(this);
            lblColumnName.insert(field->ID, label);
        }
        // On a hidden page this only marks the editor to appear together with the page.
        widget->show();
    });
}

void ucDataWindow::PlaceFieldEditors()
{
    TraceProcedure(procPlaceFieldEditors);
    runDataWindowStep(procPlaceFieldEditors, [&] {
        // The three lists run in parallel, and the placement returns its rectangles and caption
        // positions in the same order.
        QList<RecordFormItem *> items;
        QList<dataWindowLayout::EditorInput> inputs;
        QList<double> labelWidths;
        for (RecordFormItem *item : clPanelItems) {
            const dataWindowLayout::EditorInput input = editorInput(item);
            if (input.key == 0)
                continue;
            QLabel *label = lblColumnName.value(input.key);
            // The caption is sized to its text first, since its width goes into the label
            // alignment; an editor without a caption counts as width 0.
            if (label)
                label->adjustSize();
            items << item;
            inputs << input;
            labelWidths << (label ? dataWindowLayout::toTwips(label->width()) : 0.0);
        }
        // Every page stretches its expanding editors to the tab control's size.
        const QRectF tab = m_twips.value(tabPanel);
        const dataWindowLayout::EditorPlacement placed = dataWindowLayout::PlaceFieldEditors(
            inputs, labelWidths, dataWindowLayout::ScreenScaleFactor(), globalConfig().formLabelAlignment, tabCount(),
            tab.size(), tabHeaderHeight(), lFormContentWidth, lFormContentHeight);
        lFormContentWidth = placed.contentWidth;
        lFormContentHeight = placed.contentHeight;
        // The editor and its caption are both placed before colourCaption runs, because it
        // compares their geometries.
        for (int i = 0; i < items.size(); ++i) {
            placeTwips(items.at(i)->formWidget(), placed.rects.at(i));
            if (QLabel *label = lblColumnName.value(inputs.at(i).key)) {
                placeTwips(label, QRectF(placed.captions.at(i),
                                         QSizeF(labelWidths.at(i), dataWindowLayout::toTwips(label->height()))));
                colourCaption(label, items.at(i)->formWidget());
            }
        }
        // The expand calls name their editor by field identifier, not by list index. Each call
        // grows one direction: a right call of 300 passes 300 and no downward growth.
        for (const dataWindowLayout::ExpandCall &call : placed.calls) {
            RecordFormItem *item = panelItem(call.key);
            if (!item)
                continue;
            if (call.right)
                item->AutoExpand(call.growth, std::nullopt);
            else
                item->AutoExpand(std::nullopt, call.growth);
        }
    });
}

void ucDataWindow::PositionTabButton()
{
    TraceProcedure(procPositionTabButton);
    runDataWindowStep(procPositionTabButton, [&] {
        // The place is worked out from the tab control's recorded rectangle, so the tab control
        // must be placed before this runs. The header height stored next is read by
        // PlaceFieldEditors, which therefore has to come later.
        const dataWindowLayout::TabButtonPlace place = dataWindowLayout::PositionTabButton(
            m_twips.value(tabPanel), dataWindowLayout::ScreenScaleFactor(), tabCount(), tabsPerRow(), selectedTab(),
            lTabHeaderWidth);
        setTabHeaderHeight(place.headerHeight);
        cmdTabButton->setText(QString());
        placeTwips(cmdTabButton, place.rect);
        cmdTabButton->setText(tabCaption(selectedTab()));
        // Raising keeps the button in front of the tab control and the pages it shares the window
        // with.
        cmdTabButton->raise();
    });
}

void ucDataWindow::tabPanel_Click(int previousTab)
{
    TraceProcedure(procTabClick);
    runDataWindowStep(procTabClick, [&] {
        // Without pages there is nothing to switch, so neither the button nor the focus is
        // touched.
        if (contTabContent.isEmpty())
            return;
        // Tabs count from 0 and pages from 1: going from tab 0 to tab 2 hides page 1 and shows
        // page 3.
        if (QWidget *was = contTabContent.value(previousTab + 1))
            was->hide();
        if (QWidget *now = contTabContent.value(selectedTab() + 1))
            now->show();
        // The field-menu button is parked outside the form because its field may be on the page
        // just hidden. Its tag stays, so fieldMenuTarget still names the last field.
        placeTwips(cmdFieldMenu, QRectF(-600, -600, 240, 240));
        PositionTabButton();
        // The focus moves last, since an editor cannot take it while its page is hidden.
        SetFocusToTopMostDataControl();
    });
}

// ---- the tab control -----------------------------------------------------------------------------

void ucDataWindow::createTabPanel()
{
    tabPanel = new FormTabPanel(this);
    tabPanel->setObjectName(QStringLiteral("tabPanel"));
    connect(tabPanel, &FormTabPanel::tabClick, this, &ucDataWindow::tabPanel_Click);
}

void ucDataWindow::clearTabPanel()
{
    // Blocking the signals keeps the reset to tab 0 from running tabPanel_Click, which would
    // switch pages and move the focus while the tabs are being cleared.
    const QSignalBlocker blocker(tabPanel);
    tabPanel->setSelectedTab(0);
    tabPanel->setTabCount(1);
    tabPanel->setTabCaption(0, QString());
    tabPanel->setTabsPerRow(1);
}

int ucDataWindow::tabCount() const
{
    return tabPanel->tabCount();
}

void ucDataWindow::setTabCount(int count)
{
    tabPanel->setTabCount(count);
}

QString ucDataWindow::tabCaption(int index) const
{
    return tabPanel->tabCaption(index);
}

void ucDataWindow::setTabCaption(int index, const QString &caption)
{
    tabPanel->setTabCaption(index, caption);
}

int ucDataWindow::tabsPerRow() const
{
    return tabPanel->tabsPerRow();
}

void ucDataWindow::setTabsPerRow(int count)
{
    tabPanel->setTabsPerRow(count);
}

double ucDataWindow::tabHeaderHeight() const
{
    return tabPanel->tabHeight();
}

void ucDataWindow::setTabHeaderHeight(int twips)
{
    tabPanel->setTabHeight(twips);
}

int ucDataWindow::selectedTab() const
{
    return tabPanel->selectedTab();
}

void ucDataWindow::selectTab(int index)
{
    // Signals are not blocked here, unlike in clearTabPanel, so a change of tab reaches
    // tabPanel_Click, which swaps the pages. The index counts from 0.
    tabPanel->setSelectedTab(index);
}

// ---- drawings -------------------------------------------------------------------------------------

void ucDataWindow::CreateFormDrawing(dbDesObject *placement)
{
    TraceProcedure(procCreateFormDrawing);
    runDataWindowStep(procCreateFormDrawing, [&] {
        DataWindowPage *page = contTabContent.value(placement ? placement->formTabOrder : 0);
        if (!placement || !page)
            throw std::runtime_error("The drawing has no tab page.");
        // Drawings are keyed by design-object identifier, so a repeated object is refused before a
        // second widget is made.
        if (drawings.contains(placement->ID))
            throw std::runtime_error(QStringLiteral("Design object %1 is drawn twice.").arg(placement->ID).toStdString());
        // Types that are not drawn on a form (images and later codes) show nothing.
        QWidget *drawing = MakeFormDrawing(*placement, page);
        if (!drawing)
            return;
        drawing->setObjectName(QStringLiteral("drawing_%1").arg(placement->ID));
        // Only the twips are recorded here; the widget keeps the geometry MakeFormDrawing gave it.
        // Arranging the window does not place drawings again, so they stay fixed on their page.
        m_twips.insert(drawing, dataWindowLayout::FormDrawingBox(*placement).rect);
        drawings.insert(placement->ID, drawing);
    });
}

// ---- resizing -------------------------------------------------------------------------------------

void ucDataWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The arrangement reads the window's new width and height, so it follows the base class
    // handling.
    ArrangeDataWindow();
}

void ucDataWindow::ArrangeDataWindow()
{
    TraceProcedure(procResize);
    runDataWindowStep(procResize, [&] {
        dataWindowLayout::ResizeInput input;
        input.width = dataWindowLayout::toTwips(width());
        input.height = dataWindowLayout::toTwips(height());
        input.appRunning = bAppRunning();
        input.menuFrame = m_twips.value(contMenuButtons);
        input.showMenuItems = ShowMenuItems();
        input.scale = dataWindowLayout::ScreenScaleFactor();
        // The title is measured at its natural size, but its top left corner comes from the
        // recorded place, so earlier arranging does not distort the width.
        lblTopHeader1->adjustSize();
        input.header1 = QRectF(m_twips.value(lblTopHeader1).topLeft(),
                               QSizeF(dataWindowLayout::toTwips(lblTopHeader1->width()),
                                      dataWindowLayout::toTwips(lblTopHeader1->height())));
        input.tabCount = tabCount();
        input.tabsPerRow = tabsPerRow();
        input.selectedTab = selectedTab();
        input.tabHeaderWidth = lTabHeaderWidth;
        // When the calculation declines the size, the step ends before any part moves and the last
        // arrangement stays.
        const dataWindowLayout::ResizePlace place = dataWindowLayout::PlaceResize(input);
        if (!place.apply)
            return;

        placeTwips(lblTopHeader1, place.header1);
        placeTwips(picArrow, place.arrow);
        placeTwips(lblTopHeader2, place.header2);
        // The text is cut from the full m_shortTitle each time, not from what the label shows, so
        // widening the window brings the cut part back.
        lblTopHeader2->setText(ClipTextToWidth(m_shortTitle, place.header2.width(), lblTopHeader2->font()));

        placeTwips(tabPanel, place.tabControl);
        // This follows the tab control's placement, whose recorded rectangle it reads, and comes
        // before PlaceFieldEditors, which needs the new header height.
        PositionTabButton();
        // Hidden pages are placed too, so a later tab change only has to show its page.
        for (DataWindowPage *page : std::as_const(contTabContent))
            placeTwips(page, place.page);
        placeTwips(cmdDTbackground, place.background);
        for (auto it = contMenuContent.cbegin(); it != contMenuContent.cend(); ++it) {
            placeTwips(it.value(), place.menuPage);
            // The list is looked up by the same data-menu identifier as its page; a page without a
            // list is placed alone.
            if (ucDataTable *list = uctRelatedList.value(it.key()))
                placeTwips(list, place.menuList);
        }

        // Only expanding editors depend on the window's size. If no placement expands down or
        // right, the editors keep their places and the second pass is skipped.
        bool expands = false;
        for (RecordFormItem *item : clPanelItems) {
            if (dbDesObject *placement = item->formDesignObject())
                expands = expands || placement->optExpandDown || placement->optExpandRight;
        }
        if (expands)
            PlaceFieldEditors();
    });
}
