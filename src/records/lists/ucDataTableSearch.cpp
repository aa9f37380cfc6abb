// The search box of the record-list panel: the quick and the advanced search, the conditions
// they give the grid's statement, the field and comparison boxes and the two modes.

#include "records/lists/ucDataTable.h"

#include "common/GlobalTables.h"
#include "common/MessageBox.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/FieldReadRule.h"
#include "data/model/dataStore.h"
#include "records/lists/RecordListController.h"
#include "records/lists/RecordListForm.h"
#include "records/lists/ucDataGrid.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "ui/ImageStore.h"
#include "ui/ListSelection.h"
#include "ui/TwipsConversion.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"
#include "users/UserLookup.h"
#include "values/dateData.h"
#include "values/numericData.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// Each number is passed to TraceProcedure on entry. The two functions here that catch exceptions
// pass it again, negated, with their message.
enum : int {
    procRunListSearch = 13220,
    procGetSearchQueryData = 13221,
    procParseSearchValue = 13222,
    procRefreshSearchBox = 13223,
    procLoadSearchFieldList = 13224,
    procLoadCompareModeList = 13225,
    procSearchMode = 13226,
    procSearchSave = 13227,
    procClearSearch = 13228
};

// The codes the search box offers for a data type, in rising order.
bool codeOffered(int code, int dataType)
{
    // An option-list field gets code 9 in addition to what IsOperatorAllowed grants, because
    // GetSearchQueryData resolves it itself by looking up the entries that contain the text.
    if (dataType == 30 && code == 9)
        return true;
    return IsOperatorAllowed(code, dataType, 28);
}

// The caption of an offered code: the date and text set for text and date fields, the number
// set for the others. Read after codeOffered, which words the relative dates for the type.
QString codeCaption(int code, int dataType)
{
    const bool textSet = dataType == 1 || dataType == 2 || dataType == 20 || dataType == 22;
    const QStringList &captions = textSet ? OperatorCaptions() : NumericOperatorCaptions();
    // A code without a caption yields an empty string instead of reading past the list.
    return code >= 0 && code < captions.size() ? captions.at(code) : QString();
}

// The option entries of an option-list field whose text contains the search text, without
// regard to case.
QList<int> optionsContaining(const dbColumn *field, const QString &text)
{
    QList<int> ids;
    // An empty search text is contained in every caption and would return all entries, so both
    // callers test for empty text first.
    const QString wanted = LowerCaseTR(text);
    for (const dataStore *option : field->clOptionList) {
        if (option && LowerCaseTR(option->dataValue).contains(wanted))
            ids << option->dataID;
    }
    return ids;
}

// The designed width of a captioned button, or the width its caption needs in the font shown
// when that is more.
double fittingWidth(const QPushButton *button, double designed)
{
    // The size hint is in pixels and the designed width in twips, so the hint is converted before
    // the two are compared.
    return std::max(designed, double(button->sizeHint().width() * screenTwipsPerPixel));
}

// Builds one search condition in a dataStore, using its cond fields. The column is held as a plain
// pointer and must outlive the condition.
std::shared_ptr<dataStore> condition(dbColumn *field, int compType, const QString &value)
{
    auto c = std::make_shared<dataStore>();
    c->condColumn = field;
    c->condCompType = compType;
    c->condCompValue = value;
    return c;
}

} // namespace

// ---- the search state --------------------------------------------------------------------------------

int ucDataTable::GetSearchColumnID() const
{
    // With nothing selected, the table's stored search column counts. Row 0 is "Any Field" and
    // gives 0, the same key it carries in the box, so LoadSearchFieldList can find it again after
    // a refill.
    const int row = cmbFields->currentIndex();
    if (row < 0)
        return m_targetTable ? m_targetTable->searchColID : 0;
    if (row == 0)
        return 0;
    return cmbFields->itemData(row).toInt();
}

// Without a selected comparison the answer follows the field: 1 for a chosen field whose type is
// neither 1 nor 2, otherwise 9. LoadCompareModeList falls back to the same codes, so both must
// change together.
int ucDataTable::GetSearchCompareType() const
{
    if (cmbCompMode->currentIndex() >= 0)
        return cmbCompMode->currentData().toInt();
    if (cmbFields->currentIndex() > 0) {
        const dbColumn *field = allColumnsByID().value(QString::number(cmbFields->currentData().toInt()));
        if (field && field->dataType != 1 && field->dataType != 2)
            return 1;
    }
    return 9;
}

// The flag is stored before the refresh because RefreshSearchBox sets the cancel button from the
// filter state.
void ucDataTable::setSearchFilterIsActive(bool active)
{
    m_searchFilterIsActive = active;
    RefreshSearchBox();
}

// Blanks around the text are dropped, so a box holding nothing but blanks counts as empty in every
// test that uses this method.
QString ucDataTable::GetSearchText() const
{
    return txtSearch->text().trimmed();
}

void ucDataTable::showPlaceholder()
{
    // The grey "Search" is the box's placeholder: it shows while the box is empty.
    txtSearch->clear();
}

// Joins field, comparison and search text into one line for an active filter, with the field and
// the text in quotes. Comparisons from 20 up take no text, so it is left out for them.
QString ucDataTable::GetSelectedFilterDescription() const
{
    if (!searchFilterIsActive())
        return QString();
    const QChar quote(u'"');
    QString text = quote + cmbFields->currentText() + quote + QLatin1Char(' ') + cmbCompMode->currentText()
                   + QLatin1Char(' ');
    if (GetSearchCompareType() < 20)
        text += quote + txtSearch->text() + quote;
    return text;
}

// ---- the conditions ------------------------------------------------------------------------------

QList<std::shared_ptr<dataStore>> ucDataTable::GetSearchQueryData(QString &sRetErrorDesc) const
{
    // Turns the box into conditions. A chosen field gives one condition, or one per matching entry
    // for an option list; "Any Field" tries each field in the box. An empty result means that
    // nothing can match, and RunListSearch then empties the grid.
    TraceProcedure(procGetSearchQueryData);
    sRetErrorDesc.clear();
    QList<std::shared_ptr<dataStore>> conditions;
    try {
        const QString text = GetSearchText();
        const int compType = GetSearchCompareType();
        // An unselected box (-1) also comes this way, with the table's stored column. If that is 0
        // or unknown, the lookup finds no field and the result stays empty.
        if (cmbFields->currentIndex() != 0) {
            dbColumn *field = allColumnsByID().value(QString::number(GetSearchColumnID()));
            if (!field)
                return conditions;
            // With entries 3 "Red", 5 "Green" and 7 "Blue", the text "re" gives two conditions
            // with code 1, for 3 and for 5. The typed text itself never becomes a condition value
            // here.
            if (!text.isEmpty() && field->dataType == 30 && compType == 9) {
                for (int id : optionsContaining(field, text))
                    conditions << condition(field, 1, QString::number(id));
                return conditions;
            }
            // A refused text still produces a condition, with an empty value and the reason in
            // sRetErrorDesc. The caller has to look at the message before using the list.
            conditions << condition(field, compType, ParseSearchValue(field, sRetErrorDesc));
            return conditions;
        }
        // Starts at 1 because row 0 is the "Any Field" entry itself. Fields of type 25 take part
        // only when chosen on their own.
        for (int row = 1; row < cmbFields->count(); ++row) {
            dbColumn *field = allColumnsByID().value(QString::number(cmbFields->itemData(row).toInt()));
            if (!field || field->dataType == 25)
                continue;
            // Under "Any Field" an option list is searched by contained text whatever comparison
            // is selected. An empty text would match every entry, so a single condition on 0 is
            // made instead.
            if (field->dataType == 30) {
                if (text.isEmpty()) {
                    conditions << condition(field, 1, QStringLiteral("0"));
                } else {
                    for (int id : optionsContaining(field, text))
                        conditions << condition(field, 1, QString::number(id));
                }
                continue;
            }
            QString message;
            const QString value = ParseSearchValue(field, message);
            // A field that can't take the text drops out and the others go on: "abc" gives nothing
            // for a number field but does give a condition for a text field. The last refusal
            // stays in sRetErrorDesc, which RunListSearch does not show under "Any Field".
            if (!message.isEmpty()) {
                sRetErrorDesc = message;
                continue;
            }
            conditions << condition(field, compType, value);
        }
    } catch (...) {
        TraceProcedure(-procGetSearchQueryData, -4, 0, QStringLiteral("The search conditions could not be built"));
        return {};
    }
    return conditions;
}

// Converts the typed text into the value form of the field's actual type. A refused text returns
// an empty string and sets the message. An empty string without a message is no refusal: it comes
// from a missing field, an unlisted type or a comparison that needs no value.
QString ucDataTable::ParseSearchValue(dbColumn *field, QString &message) const
{
    TraceProcedure(procParseSearchValue);
    message.clear();
    if (!field)
        return QString();
    const QString text = GetSearchText();
    const int compType = GetSearchCompareType();
    switch (field->actualDataType()) {
    case 1:
    case 2:
        return text;
    case 10:
    case 11:
        if (numericData::IsNumberText(text))
            return text;
        message = QStringLiteral("Invalid numeric!");
        return QString();
    case 20:
    case 21:
    case 22: {
        // These comparisons work without typed text and the box is disabled for them. Leaving
        // early keeps the empty box from being reported as an invalid date.
        if (compType >= 20)
            return QString();
        const int type = field->actualDataType();
        dateData typed;
        // A result of 1 means the text was understood. The value then goes out in the database
        // form for this type, not as it was typed.
        if (typed.ExtractDateTimeFromFreeText(text, type) == 1)
            return typed.GetDBDateTime(type);
        message = type == 21 ? QStringLiteral("Invalid time!") : QStringLiteral("Invalid date!");
        return QString();
    }
    case 25:
    case 50:
        // This branch refuses nothing: whatever ParseBoolean does not take as true becomes 0.
        return ParseBoolean(text) ? QStringLiteral("1") : QStringLiteral("0");
    case 30: {
        // Reached for a chosen option-list field unless comparison 9 with a text has already been
        // resolved in GetSearchQueryData. An identifier of 0 or less counts as not found.
        const int id = field->GetOptionIDfromOptionName(text);
        if (id > 0)
            return QString::number(id);
        message = QStringLiteral("Option does not exist!");
        return QString();
    }
    case 35: {
        // By full name first, then by login name; among several the last one counts.
        const QString wanted = LowerCaseTR(text);
        // The login pass runs only when no full name matched. If user 4 has the login "anna" and
        // user 7 the full name "Anna", typing "ANNA" gives 7.
        for (bool byLogin : {false, true}) {
            int found = 0;
            for (const dbUser *user : allUsersByID()) {
                if (user && LowerCaseTR(byLogin ? user->loginName : user->realName) == wanted)
                    found = user->ID;
            }
            if (found > 0)
                return QString::number(found);
        }
        message = QStringLiteral("Invalid user name!");
        return QString();
    }
    default:
        return QString();
    }
}

// ---- running and clearing ------------------------------------------------------------------------

void ucDataTable::RunListSearch(bool bSilent)
{
    // Decides between four outcomes in a fixed order: an emptied grid, the unfiltered list, an
    // error message, or an active filter with a reloaded grid. The box events call it with bSilent
    // set, the Enter key without.
    TraceProcedure(procRunListSearch);
    try {
        QString message;
        const QList<std::shared_ptr<dataStore>> conditions = GetSearchQueryData(message);
        // The grid is emptied directly and the filter is not marked active, so
        // m_listEmptiedBySearch records that there is something to undo. The cancel button is
        // enabled by hand because RefreshSearchBox does that for an active filter only.
        if (conditions.isEmpty()) {
            uctDataGrid->ShowNoRecords();
            m_listEmptiedBySearch = true;
            cmdSearchCancel->setEnabled(true);
            cmdSearchCancel->setIcon(imgIconStore16px().image(QStringLiteral("xicon14")));
            return;
        }
        const int compType = GetSearchCompareType();
        // An empty text with a comparison from 7 to 11 ends the search instead of starting one.
        // This stands before the message test, so an empty box gives no error even if the field
        // refused it as a value. With code 1 an empty text goes on as a real search.
        if (GetSearchText().isEmpty() && compType >= 7 && compType <= 11) {
            m_listEmptiedBySearch = false;
            setSearchFilterIsActive(false);
            ReloadDataTable(activityState(), 0);
            return;
        }
        // In silent mode a refused text leaves the filter and the grid as they were, so changing a
        // box while a half-fitting text stands there opens no message.
        if (cmbFields->currentIndex() >= 1 && !message.isEmpty()) {
            if (bSilent)
                return;
            ShowMessageBox(message, 2, 0, QStringLiteral("Error"), 2);
            txtSearch->selectAll();
            if (txtSearch->isEnabled())
                txtSearch->setFocus();
            return;
        }
        // The list built above stays local and is not handed to the grid. The filter is marked
        // active first so that the reload already runs with it.
        m_listEmptiedBySearch = false;
        setSearchFilterIsActive(true);
        uctDataGrid->ReloadDataGridContent();
        RefreshStatsBoxes();
    } catch (...) {
        TraceProcedure(-procRunListSearch, -4, 0, QStringLiteral("The search could not be run"));
    }
}

// Filter and text are both gone before the reload, so the list comes back unfiltered. The chosen
// field and comparison stay; searchModeClicked resets those.
void ucDataTable::clearSearch()
{
    TraceProcedure(procClearSearch);
    m_listEmptiedBySearch = false;
    setSearchFilterIsActive(false);
    // The user clears the search: the typed text goes with it.
    txtSearch->clear();
    ReloadDataTable(activityState(), 0);
    RefreshSearchBox();
}

bool ucDataTable::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtSearch) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Both Enter keys start the search, and returning true keeps the key from reaching the
            // line edit or a parent.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                RunListSearch(false);
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
            searchGotFocus();
            break;
        case QEvent::FocusOut:
            // Text of nothing but blanks would hide the placeholder, so it is removed when the box
            // loses the focus.
            if (GetSearchText().isEmpty())
                showPlaceholder();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ucDataTable::searchGotFocus()
{
    // The placeholder gives way by itself as soon as the user types. Typing into the search
    // box of the main window is no barcode input.
    RecordListForm *form = GetParentForm();
    // Lists outside the main window, or without an installed controller, leave the barcode setting
    // alone.
    if (form && form->isMainWindow()) {
        if (RecordListController *controller = RecordListController::installed())
            controller->setBarcodeActivated(false);
    }
}

// ---- the field and comparison boxes ----------------------------------------------------------------

void ucDataTable::LoadSearchFieldList()
{
    TraceProcedure(procLoadSearchFieldList);
    if (!m_targetTable)
        return;
    // Must be read before the box is cleared. On the first fill nothing is selected, and this
    // already yields the table's stored column.
    const int remembered = GetSearchColumnID();
    {
        // Filling would otherwise fire change events on a half-built list. As they are held back,
        // LoadCompareModeList is called by hand at the end.
        const QSignalBlocker blocker(cmbFields);
        cmbFields->clear();
        for (dbColumn *field : m_targetTable->dbColsByID) {
            // A field the user may read in no record is neither offered nor searched.
            if (!field || FieldReadRule::readableRows(field) == FieldReadRule::NoRows)
                continue;
            const dbDesObject *placed = field->designObject();
            // Any one of four reasons is enough to offer a field, but the types and display kinds
            // tested next rule it out in every case.
            const bool offered = (placed && placed->isVisible) || field->isIDcolumn() || m_targetTable->tableType == 2
                                 || field->textFilter == 3;
            if (!offered || field->dataType == 40 || field->dataType == 60 || field->columnType == 4
                || field->displayType == 3)
                continue;
            cmbFields->addItem(field->colLocalName, field->ID);
        }
        // Added last but placed on top: the searching code relies on row 0 being "Any Field" and
        // on real fields starting at row 1.
        cmbFields->insertItem(0, QStringLiteral("Any Field"), 0);
        // A combo box selects an entry by itself when it gets its first one. Resetting to -1 lets
        // the tests below see whether a key was found: first the remembered field, then the
        // table's stored one, then "Any Field".
        cmbFields->setCurrentIndex(-1);
        SelectListItemsByKey(cmbFields, remembered);
        if (cmbFields->currentIndex() < 0)
            SelectListItemsByKey(cmbFields, m_targetTable->searchColID);
        if (cmbFields->currentIndex() < 0)
            cmbFields->setCurrentIndex(0);
    }
    LoadCompareModeList();
}

void ucDataTable::LoadCompareModeList()
{
    TraceProcedure(procLoadCompareModeList);
    // Taken before clearing, so the user's comparison survives a change of field where the new
    // type offers it. "Any Field" is treated as type 1.
    const int remembered = GetSearchCompareType();
    int dataType = 1;
    if (cmbFields->currentIndex() > 0) {
        if (const dbColumn *field = allColumnsByID().value(QString::number(cmbFields->currentData().toInt())))
            dataType = field->dataType;
    }
    const QSignalBlocker blocker(cmbCompMode);
    cmbCompMode->clear();
    for (int code = 1; code <= 80; ++code) {
        if (codeOffered(code, dataType))
            cmbCompMode->addItem(codeCaption(code, dataType), code);
    }
    // If 9 was selected and the new field, say of type 10, does not offer it, the box goes to 1.
    // If the fallback is not offered either, nothing is selected and GetSearchCompareType supplies
    // the code.
    const int fallback = (dataType == 1 || dataType == 2) ? 9 : 1;
    cmbCompMode->setCurrentIndex(-1);
    SelectListItemsByKey(cmbCompMode, remembered);
    if (cmbCompMode->currentIndex() < 0)
        SelectListItemsByKey(cmbCompMode, fallback);
}

void ucDataTable::fieldsChanged()
{
    if (bIgnoreBoxEvents)
        return;
    // The comparisons are rebuilt first because the search reads the selected one. An active
    // filter is then run again silently, and an inactive one is not started by changing the field.
    LoadCompareModeList();
    if (searchFilterIsActive())
        RunListSearch(true);
    RefreshSearchBox();
}

void ucDataTable::compModeChanged()
{
    if (bIgnoreBoxEvents)
        return;
    if (searchFilterIsActive())
        RunListSearch(true);
    // Saving is offered only while field or comparison differs from the pair stored on the table.
    if (m_targetTable)
        cmdSearchSave->setEnabled(GetSearchCompareType() != m_targetTable->searchCompType
                                  || GetSearchColumnID() != m_targetTable->searchColID);
    if (cmbCompMode->currentIndex() >= 0) {
        if (cmbCompMode->currentData().toInt() < 20) {
            txtSearch->setEnabled(true);
        } else {
            txtSearch->setEnabled(false);
            showPlaceholder();
        }
    }
}

// ---- the two modes -----------------------------------------------------------------------------------

void ucDataTable::RefreshSearchBox()
{
    // Brings icons, captions, positions and visibility in line with the filter state and the mode.
    // Parts are placed from left to right and each reads the position of the one before, so the
    // order of the calls matters.
    TraceProcedure(procRefreshSearchBox);
    const bool active = searchFilterIsActive();
    const bool advanced = advancedSearchOpen();
    if (active) {
        cmdSearchCancel->setIcon(imgIconStore16px().image(QStringLiteral("xicon14")));
        cmdSearchCancel->setEnabled(true);
    } else {
        // A text typed and not yet searched for stays in the box.
        cmdSearchCancel->setIcon(imgIconStore16px().image(QStringLiteral("xicon14-disabled")));
        cmdSearchCancel->setEnabled(false);
    }
    placeTwips(cmbFields, 30, 485, 1900);
    // Rounding aside, the comparison box starts at 1900 + 120 = 2020, which is 90 twips after the
    // field box ends at 1930.
    placeTwips(cmbCompMode, twips(cmbFields).width() + 120, twips(cmbFields).top(), 2145);
    if (cmbCompMode->currentIndex() >= 0) {
        if (cmbCompMode->currentData().toInt() < 20) {
            txtSearch->setEnabled(true);
        } else {
            txtSearch->setEnabled(false);
            showPlaceholder();
        }
    }
    Qt::Alignment alignment = Qt::AlignLeft;
    if (cmbFields->currentIndex() >= 1) {
        const dbColumn *field = allColumnsByID().value(QString::number(cmbFields->currentData().toInt()));
        if (field && (field->dataType == 10 || field->dataType == 11))
            alignment = Qt::AlignRight;
    }
    txtSearch->setAlignment(alignment | Qt::AlignVCenter);

    auto rightOf = [this](QWidget *part, double gap) { return twips(part).left() + twips(part).width() + gap; };
    const bool searchShown = m_targetTable && m_targetTable->optShowSearchBox;
    // In the simple mode the mode button starts at 30 + 1800 + 15 = 1845 and the cancel button at
    // 1845 + 330 - 15 = 2160, again before rounding. The cancel button appears only while a filter
    // is active.
    if (!advanced) {
        placeTwips(txtSearch, 30, 45, 1800, 315);
        placeTwips(cmdSearchMode, rightOf(txtSearch, 15), 45, 330);
        cmdSearchMode->setText(QString());
        cmdSearchMode->setToolTip(QStringLiteral("Show advanced search options"));
        cmdSearchMode->setIcon(imgIconStore16px().image(QStringLiteral("settings")));
        const QRectF mode = twips(cmdSearchMode);
        placeTwips(cmdSearchCancel, mode.left() + mode.width() - 15, mode.top() + 15, 330, 315);
        cmdSearchCancel->setText(QString());
        cmdSearchCancel->setFlat(true);
        cmdSearchCancel->setVisible(searchShown && active);
    } else {
        const QRectF comp = twips(cmbCompMode);
        placeTwips(txtSearch, rightOf(cmbCompMode, 100), comp.top(), 1800, comp.height());
        // Caption and icon are set before fittingWidth measures the button, since its size hint
        // depends on them. The text box must be placed by then too: its width gives the designed
        // 1800 + 345 = 2145.
        cmdSearchMode->setText(QStringLiteral("Exit Advanced Search"));
        cmdSearchMode->setToolTip(QString());
        cmdSearchMode->setIcon(QIcon());
        placeTwips(cmdSearchMode, 30, 45, fittingWidth(cmdSearchMode, twips(txtSearch).width() + 345));
        placeTwips(cmdSearchAdv, rightOf(txtSearch, 100), twips(txtSearch).top(), fittingWidth(cmdSearchAdv, 1100),
                   345);
        cmdSearchCancel->setText(QStringLiteral("  Clear Results"));
        cmdSearchCancel->setFlat(false);
        placeTwips(cmdSearchCancel, rightOf(cmdSearchAdv, 150), twips(cmdSearchAdv).top(),
                   fittingWidth(cmdSearchCancel, 1400), 345);
        // Here the button stays visible without a filter and is merely disabled.
        cmdSearchCancel->setVisible(searchShown);
        placeTwips(cmdSearchSave, rightOf(cmdSearchCancel, 150), twips(cmdSearchCancel).top(), 345, 345);
    }
    for (QWidget *part : std::initializer_list<QWidget *>{cmbFields, cmbCompMode, cmdSearchAdv})
        part->setVisible(searchShown);
}

void ucDataTable::searchModeClicked()
{
    TraceProcedure(procSearchMode);
    // The button toggled itself before the click arrived: take the state it had.
    const bool leaving = !cmdSearchMode->isChecked();
    {
        // Puts back the state from before the click, so the clearing below still runs in the mode
        // being left. The signal is blocked because this is no user action.
        const QSignalBlocker blocker(cmdSearchMode);
        cmdSearchMode->setChecked(leaving);
    }
    if (leaving) {
        // The search is cleared before the boxes are reset. With the filter off, their change
        // events do not run a search for each step.
        if (searchFilterIsActive() || m_listEmptiedBySearch)
            clearSearch();
        // These selections run their change events: the comparisons follow the default field.
        if (m_targetTable && !SelectListItemsByKey(cmbFields, m_targetTable->searchColID))
            cmbFields->setCurrentIndex(0);
        // With no comparison selected, GetSearchCompareType falls back to the code for the field's
        // type.
        if (!SelectListItemsByKey(cmbCompMode, 9))
            cmbCompMode->setCurrentIndex(-1);
    }
    {
        const QSignalBlocker blocker(cmdSearchMode);
        cmdSearchMode->setChecked(!leaving);
    }
    RefreshSearchBox();
    LayoutPanel();
}

void ucDataTable::searchSaveClicked()
{
    TraceProcedure(procSearchSave);
    // Without the configuration right or a table, nothing is stored. "Any Field" is stored as
    // column 0, which LoadSearchFieldList finds again by its key.
    if (!currentUser().allowDBconfig || !m_targetTable)
        return;
    m_targetTable->searchColID = GetSearchColumnID();
    m_targetTable->searchCompType = GetSearchCompareType();
    m_targetTable->UpdateUserTable();
    cmdSearchSave->setEnabled(false);
}
