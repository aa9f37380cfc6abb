/*
 * Implements one row of a filter: a chain of up to four field selectors, an operator list and a
 * text box or choice list for the value, or else a single AND/OR button. Control runs from left to
 * right. Choosing a field clears what lies to its right, then opens the next selector for a
 * relationship field (type 40) or fills the operators, and the chosen operator decides which value
 * editor shows. m_currentLevel is the deepest open selector, and m_tags holds the index last
 * handled on each level. setFilterContent replays a stored filter through these same signals;
 * getFilterContent gathers the widgets' state for FilterConditionRules to judge. The public
 * targets must be set before initializeFilterItem, which reads them.
 */
#include "designers/views/ucFilterItem.h"

#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "data/query/FilterConditionRules.h"
#include "data/query/dbFilter.h"
#include "data/query/dbView.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "ui/ListSelection.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowsColour.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace {

enum : int {
    procLogicValLet = 2554,
    procSelectedColumn = 2556,
    procGetFilterContent = 2557,
    procSetFilterContent = 2558,
    procColumnSelected = 2559,
    procFillOperatorList = 2560,
    procOperatorSelected = 2561,
    procFillValueChoices = 2562,
    procFillNextColumnLevel = 2563,
    procInitializeFilterItem = 2569
};

// Both are twips. The first selector is centred within rowHeight, and the controls after it take
// their top from it.
constexpr int rowHeight = 600;
constexpr int valueWidth = 1845;
// The row's background while it has the focus: a light yellow (BGR C0FFFF).
constexpr qint64 focusColour = 0xC0FFFF;

// The types whose value is picked from m_cmbOptionValue instead of typed. columnSelected and
// setFilterContent both ask here, so that a stored value goes to the editor that was opened for
// it.
bool isChoiceType(int dataType)
{
    return dataType == 25 || dataType == 30 || dataType == 35 || dataType == 50;
}

} // namespace

// Builds all parts hidden except the frame; initializeFilterItem decides what the row shows.
ucFilterItem::ucFilterItem(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    m_framCont = new QFrame(this);
    // Clicks pass through the frame to the row, whose mousePressEvent takes the focus.
    m_framCont->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_framCont->setAutoFillBackground(true);
    m_cmdLogic = new QPushButton(this);
    m_cmdLogic->hide();
    // Slot 0 exists so that an index equals its level; the visible chain starts at level 1.
    for (int level = 0; level <= 4; ++level) {
        auto *combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("cmbColumnList%1").arg(level));
        combo->hide();
        combo->setMaxVisibleItems(20);
        connect(combo, &QComboBox::currentIndexChanged, this, [this, level] { columnSelected(level); });
        m_cmbColumnList[level] = combo;
    }
    m_cmbCompList = new QComboBox(this);
    m_cmbCompList->setObjectName(QStringLiteral("cmbCompList"));
    m_cmbCompList->hide();
    connect(m_cmbCompList, &QComboBox::currentIndexChanged, this, &ucFilterItem::operatorSelected);
    m_cmbOptionValue = new QComboBox(this);
    m_cmbOptionValue->setObjectName(QStringLiteral("cmbOptionValue"));
    m_cmbOptionValue->hide();
    m_txtValue = new QLineEdit(this);
    m_txtValue->setObjectName(QStringLiteral("txtValue"));
    m_txtValue->setMaxLength(100);
    m_txtValue->hide();
    // The parts take the focus themselves, so the row watches their focus events to colour itself
    // and to emit focusEntered. It also watches itself, because a click on its background focuses
    // the row directly.
    for (QWidget *part : {static_cast<QWidget *>(m_cmdLogic), static_cast<QWidget *>(m_cmbCompList),
                          static_cast<QWidget *>(m_cmbOptionValue), static_cast<QWidget *>(m_txtValue)})
        part->installEventFilter(this);
    for (QComboBox *combo : m_cmbColumnList)
        combo->installEventFilter(this);
    installEventFilter(this);
    setFocusColour(false);
}

// ---- measures -----------------------------------------------------------------------------

void ucFilterItem::placeTwips(QWidget *part, int left, int top, int width, int height)
{
    // A negative height keeps the part's present height in pixels.
    const int h = height < 0 ? part->height() : TwipsToPixels(height);
    part->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), h);
}

// This and the next two functions convert real pixel positions back to twips, so that each control
// can be placed relative to the one on its left.
int ucFilterItem::twipsLeft(const QWidget *part) const
{
    return part->x() * screenTwipsPerPixel;
}

int ucFilterItem::twipsTop(const QWidget *part) const
{
    return part->y() * screenTwipsPerPixel;
}

int ucFilterItem::twipsWidth(const QWidget *part) const
{
    return part->width() * screenTwipsPerPixel;
}

// Width of the widest entry, cut to a whole number, or 0 for an empty list. Callers add 450 or 525
// to it.
int ucFilterItem::textWidthTwips(const QComboBox *combo) const
{
    double widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, GetTextWidth(combo->itemText(i), combo->font(), 1));
    return int(widest);
}

void ucFilterItem::setFocusColour(bool focused)
{
    m_focused = focused;
    QPalette palette = m_framCont->palette();
    // The Button colour is never changed here, so it serves as the normal background and no
    // earlier colour needs saving.
    palette.setColor(QPalette::Window, focused ? ColourFromNumber(focusColour) : palette.color(QPalette::Button));
    m_framCont->setPalette(palette);
    m_framCont->setFrameShape(focused ? QFrame::Box : QFrame::NoFrame);
    m_framCont->update();
}

// ---- public members -----------------------------------------------------------------------

void ucFilterItem::setLogicVal(int setType)
{
    TraceProcedure(procLogicValLet);
    m_logic = setType;
    // Any value is stored, but only 1 and 2 change the caption; others leave the previous text
    // standing.
    if (setType == 1)
        m_cmdLogic->setText(QStringLiteral("AND"));
    else if (setType == 2)
        m_cmdLogic->setText(QStringLiteral("OR"));
}

// Returns null for a level outside 0 to 4, which selectedColumn relies on.
QComboBox *ucFilterItem::columnList(int level) const
{
    return level >= 0 && level <= 4 ? m_cmbColumnList[level] : nullptr;
}

// Without a choice this looks up ID 0. columnSelected treats a null column and one with an ID of 0
// or less alike, as no field.
dbColumn *ucFilterItem::selectedColumn(int iComboIndex) const
{
    TraceProcedure(procSelectedColumn);
    const QComboBox *combo = columnList(iComboIndex);
    if (!combo || combo->currentIndex() < 0)
        return GetColumnByID(0, true);
    return GetColumnByID(combo->currentData().toLongLong(), true);
}

// Returns the row to its starting state. The tags have to be cleared too, or choosing the same
// index as before would be taken for a repeated event and ignored. A logical container shows its
// button alone, while a condition row opens its first selector on targetTable.
void ucFilterItem::initializeFilterItem()
{
    TraceProcedure(procInitializeFilterItem);
    m_currentLevel = 0;
    for (int level = 0; level <= 4; ++level) {
        m_cmbColumnList[level]->hide();
        m_tags[level].clear();
    }
    m_cmbCompList->hide();
    m_cmbOptionValue->hide();
    m_txtValue->hide();
    m_framCont->show();
    setFocusColour(false);
    m_cmdLogic->setVisible(isLogicalContainer);
    if (!isLogicalContainer)
        FillNextColumnLevel(targetTable);
    m_framCont->lower();
}

// ---- the field selectors ------------------------------------------------------------------

void ucFilterItem::FillNextColumnLevel(dbTable *catalog)
{
    TraceProcedure(procFillNextColumnLevel);
    // A relationship field chosen on level 4 opens nothing further.
    if (m_currentLevel >= 4)
        return;
    ++m_currentLevel;
    QComboBox *combo = m_cmbColumnList[m_currentLevel];
    {
        // Adding the first item to an empty combo box makes it current, which would run
        // columnSelected before the user has chosen. The index is then set to -1 so that the
        // selector opens without a choice.
        const QSignalBlocker blocker(combo);
        combo->clear();
        const int ownerLoc = targetView ? targetView->vwObjectLoc() : 7;
        for (const FilterChoice &entry : FilterConditionRules::FieldEntries(catalog, m_currentLevel, hostTable, ownerLoc))
            combo->addItem(entry.text, entry.value);
        combo->setCurrentIndex(-1);
    }
    m_tags[m_currentLevel].clear();
    combo->raise();
    const int height = combo->sizeHint().height() * screenTwipsPerPixel;
    const int width = textWidthTwips(combo) + 450;
    // The first selector stands at 30 twips, centred vertically: a height of 300 gives a top of
    // (600 - 300) / 2 = 150. A later one starts 100 twips after the previous one ends, so after a
    // left of 30 and a width of 1500 it starts at 1630.
    if (m_currentLevel == 1) {
        placeTwips(combo, 30, (rowHeight - height) / 2, width, height);
    } else {
        const QComboBox *previous = m_cmbColumnList[m_currentLevel - 1];
        placeTwips(combo, twipsLeft(previous) + twipsWidth(previous) + 100, twipsTop(previous), width, height);
    }
    combo->show();
}

void ucFilterItem::columnSelected(int level)
{
    TraceProcedure(procColumnSelected);
    if (level < 1 || level > 4)
        return;
    QComboBox *combo = m_cmbColumnList[level];
    // Kept as text so that an empty tag, meaning nothing handled yet, differs from "-1" and "0".
    const QString index = QString::number(combo->currentIndex());
    // A repeated event for an unchanged choice rebuilds nothing.
    if (!m_tags[level].isEmpty() && m_tags[level] == index)
        return;
    m_tags[level] = index;
    // A change on level 2 hides levels 3 and 4 and forgets their tags, so the same index chosen
    // there again counts as new.
    for (int above = level + 1; above <= 4; ++above) {
        m_cmbColumnList[above]->hide();
        m_tags[above].clear();
    }
    m_currentLevel = level;
    {
        const QSignalBlocker blocker(m_cmbOptionValue);
        m_cmbOptionValue->clear();
    }
    m_cmbOptionValue->hide();
    m_cmbCompList->hide();
    m_txtValue->hide();
    const dbColumn *column = selectedColumn(level);
    if (!column || column->ID <= 0)
        return;
    // The operators are filled first because FillValueChoices places its list to the right of the
    // operator list.
    if (isChoiceType(column->dataType)) {
        FillOperatorList(column);
        FillValueChoices(column);
    } else if (column->dataType == 40) {
        FillNextColumnLevel(column->xRefTable);
    } else {
        FillOperatorList(column);
        // Only the position is set here. Whether the box is visible was already settled by
        // operatorSelected, which FillOperatorList triggers.
        const int top = twipsTop(m_cmbCompList) - 6;
        placeTwips(m_txtValue, twipsLeft(m_cmbCompList) + twipsWidth(m_cmbCompList) + 100, top, valueWidth,
                   m_cmbCompList->height() * screenTwipsPerPixel);
    }
}

// ---- operator and value -------------------------------------------------------------------

void ucFilterItem::FillOperatorList(const dbColumn *column)
{
    TraceProcedure(procFillOperatorList);
    {
        const QSignalBlocker blocker(m_cmbCompList);
        m_cmbCompList->clear();
        for (const FilterChoice &entry : FilterConditionRules::OperatorEntries(column))
            m_cmbCompList->addItem(entry.text, entry.value);
        m_cmbCompList->setCurrentIndex(-1);
    }
    // The lower bound of 1 keeps the operator list from being placed beside slot 0.
    const QComboBox *level = m_cmbColumnList[std::max(1, m_currentLevel)];
    placeTwips(m_cmbCompList, twipsLeft(level) + twipsWidth(level) + 100, twipsTop(level),
               textWidthTwips(m_cmbCompList) + 525, level->height() * screenTwipsPerPixel);
    // The index was set to -1 under the blocker so that this step to 0 is a real change: it emits
    // the signal that runs operatorSelected and shows the value editor. Had the index stayed at 0,
    // no signal would follow.
    if (m_cmbCompList->count() > 0)
        m_cmbCompList->setCurrentIndex(0);
    m_cmbCompList->show();
}

void ucFilterItem::operatorSelected()
{
    TraceProcedure(procOperatorSelected);
    const dbColumn *column = selectedColumn(m_currentLevel);
    // Restored first, so that a shorter limit from the previous operator does not carry over.
    m_txtValue->setMaxLength(100);
    if (!column || m_cmbCompList->currentIndex() < 0) {
        // No operator: no value to enter either.
        m_txtValue->hide();
        return;
    }
    int maxLength = 100;
    const int code = m_cmbCompList->currentData().toInt();
    // EditorFor can also set maxLength, which is applied only when the text box is the editor.
    switch (FilterConditionRules::EditorFor(column->dataType, code, m_cmbCompList->currentText(), &maxLength)) {
    case FilterConditionRules::TextEditor:
        m_txtValue->setMaxLength(maxLength);
        m_txtValue->show();
        break;
    case FilterConditionRules::ChoiceEditor:
        m_cmbOptionValue->show();
        break;
    case FilterConditionRules::NoEditor:
        if (column->dataType != 40)
            m_txtValue->hide();
        break;
    }
}

// Must run after FillOperatorList, whose position and height it uses. The preselection stays at
// -1, no choice, unless ValueChoices sets it.
void ucFilterItem::FillValueChoices(const dbColumn *column)
{
    TraceProcedure(procFillValueChoices);
    int preselected = -1;
    {
        const QSignalBlocker blocker(m_cmbOptionValue);
        m_cmbOptionValue->clear();
        for (const FilterChoice &entry : FilterConditionRules::ValueChoices(column, &preselected))
            m_cmbOptionValue->addItem(entry.text, entry.value);
        m_cmbOptionValue->setCurrentIndex(preselected);
    }
    placeTwips(m_cmbOptionValue, twipsLeft(m_cmbCompList) + twipsWidth(m_cmbCompList) + 100, twipsTop(m_cmbCompList),
               textWidthTwips(m_cmbOptionValue) + 450, m_cmbCompList->height() * screenTwipsPerPixel);
}

// ---- stored form --------------------------------------------------------------------------

bool ucFilterItem::getFilterContent(int &retColID1, int &retColID2, int &retColID3, int &retColID4, int &retCompType,
                                    QString &retValue) const
{
    TraceProcedure(procGetFilterContent);
    // Cleared first, so a container or a row not yet initialised returns false with zeros and an
    // empty value. Later on the outputs are filled even when the condition is incomplete; the
    // return value alone tells whether it can be used.
    retColID1 = retColID2 = retColID3 = retColID4 = retCompType = 0;
    retValue.clear();
    if (isLogicalContainer || m_currentLevel < 1)
        return false;
    FilterConditionState state;
    for (int level = 1; level <= 4; ++level) {
        // isHidden() tests the selector's own state, so the row can be read while its window is
        // not on screen. A relationship on level 1 and a plain field on level 2 give a chain of
        // two IDs.
        if (!m_cmbColumnList[level]->isHidden())
            state.chain.append(selectedColumn(level)->ID);
    }
    // Tells an open selector without a choice from a chosen field, as selectedColumn returns a
    // lookup result in both cases.
    state.lastLevelChosen = m_cmbColumnList[m_currentLevel]->currentIndex() >= 0;
    state.lastColumn = selectedColumn(m_currentLevel);
    if (m_cmbCompList->currentIndex() >= 0) {
        state.compType = m_cmbCompList->currentData().toInt();
        state.operatorCaption = m_cmbCompList->currentText();
    }
    state.textShown = !m_txtValue->isHidden();
    state.text = m_txtValue->text();
    state.choiceMade = m_cmbOptionValue->currentIndex() >= 0;
    // Reads 0 when nothing is chosen; choiceMade separates that from a stored key of 0.
    state.choiceValue = m_cmbOptionValue->currentData().toLongLong();
    FilterConditionContent content;
    const bool complete = FilterConditionRules::Content(state, &content);
    retColID1 = content.columnIDs[0];
    retColID2 = content.columnIDs[1];
    retColID3 = content.columnIDs[2];
    retColID4 = content.columnIDs[3];
    retCompType = content.compType;
    retValue = content.value;
    return complete;
}

void ucFilterItem::setFilterContent(const dbFilter *filterItem)
{
    TraceProcedure(procSetFilterContent);
    // The row must have been initialised, because the loop below expects the first selector to be
    // open.
    if (!filterItem || isLogicalContainer)
        return;
    const dbColumn *path[] = {filterItem->targetColumn1, filterItem->targetColumn2, filterItem->targetColumn3,
                              filterItem->targetColumn4};
    const dbColumn *last = nullptr;
    for (int level = 1; level <= 4; ++level) {
        const dbColumn *column = path[level - 1];
        if (!column) {
            // A chain that ends on a relationship field names the record on screen.
            if (last && last->dataType == 40 && level <= 4 && !m_cmbColumnList[level]->isHidden()
                && m_cmbColumnList[level]->count() > 0) {
                // For a path that holds one relationship field, level 1 selects it and opens level
                // 2; at level 2 the path is empty, so the first entry is chosen and the method is
                // done.
                m_cmbColumnList[level]->setCurrentIndex(0);
                return;
            }
            break;
        }
        // Each successful selection runs columnSelected, which opens the next selector or the
        // operator list before the loop moves on. If the selector is closed or lacks the field,
        // last is cleared so that no value is written for a field that is not shown.
        if (m_cmbColumnList[level]->isHidden() || !SelectListItemsByKey(m_cmbColumnList[level], column->ID)) {
            last = nullptr;
            break;
        }
        last = column;
    }
    const int at = FindListIndexByKey(m_cmbCompList, filterItem->compType);
    // The operator comes before the value because its change runs operatorSelected, which sets the
    // text box's maximum length, and a later change of that limit could cut the text.
    m_cmbCompList->setCurrentIndex(at);
    if (last) {
        const int dataType = last->dataType;
        if (dataType == 20 || dataType == 21 || dataType == 22) {
            // For types 20 to 22, operators from 20 upwards take the stored text unchanged, and
            // only when the caption is a count operator. Lower codes convert it with
            // ShownDateValue, where a null string leaves the box as it is.
            if (filterItem->compType >= 20) {
                if (FilterConditionRules::IsCountOperator(m_cmbCompList->currentText()))
                    m_txtValue->setText(filterItem->compValue);
            } else {
                const QString shown = FilterConditionRules::ShownDateValue(filterItem->compValue, dataType);
                if (!shown.isNull())
                    m_txtValue->setText(shown);
            }
        } else if (isChoiceType(dataType)) {
            // The stored value is matched against the entries' keys, not their captions.
            m_cmbOptionValue->setCurrentIndex(FindListIndexByKey(m_cmbOptionValue, filterItem->compValue));
            m_cmbOptionValue->show();
        } else {
            m_txtValue->setText(FilterConditionRules::ShownTextValue(last, filterItem->compType, filterItem->compValue));
        }
    }
    // The tab order follows the levels, then the operator.
    QWidget *previous = nullptr;
    for (QComboBox *combo : m_cmbColumnList) {
        if (previous)
            setTabOrder(previous, combo);
        previous = combo;
    }
    setTabOrder(previous, m_cmbCompList);
}

// ---- layout and focus ---------------------------------------------------------------------

void ucFilterItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The button is inset by 60 twips on each side, hence the 120, and the lower bound of 0 avoids
    // negative sizes in a very small row. A condition row's frame keeps rowHeight whatever the
    // widget's height.
    if (isLogicalContainer) {
        m_framCont->setGeometry(0, 0, width(), height());
        m_cmdLogic->setGeometry(TwipsToPixels(60), TwipsToPixels(60), std::max(0, width() - TwipsToPixels(120)),
                                std::max(0, height() - TwipsToPixels(120)));
    } else {
        m_framCont->setGeometry(0, 0, width(), TwipsToPixels(rowHeight));
    }
}

// Focusing the row raises the FocusIn that eventFilter turns into the colour and the focusEntered
// signal.
void ucFilterItem::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

bool ucFilterItem::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        setFocusColour(true);
        emit focusEntered(this);
    } else if (event->type() == QEvent::FocusOut) {
        // The colour stays while the focus moves between the row's own parts.
        QWidget *next = QApplication::focusWidget();
        // Qt has already set the new focus widget when FocusOut arrives, so it can be tested here;
        // it is null when the focus leaves the application, and the colour is then removed.
        if (!next || (next != this && !isAncestorOf(next)))
            setFocusColour(false);
    }
    // The base class returns false, so the watched parts still receive their events.
    return QWidget::eventFilter(watched, event);
}
