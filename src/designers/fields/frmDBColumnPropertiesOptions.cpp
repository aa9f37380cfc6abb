// The field property dialog: the items of an option-list field. In create mode they live in the
// list only; in modify mode every change is written at once.

#include "designers/fields/frmDBColumnProperties.h"

#include "common/AnsiCodec.h"
#include "common/ListCollation.h"
#include "common/MessageBox.h"
#include "common/PromptInterface.h"
#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/model/dataStore.h"
#include "data/model/dbDatabase.h"
#include "data/query/sqlQuery.h"
#include "designers/fields/ColumnPropertiesRules.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "system/CommonDialogs.h"
#include "system/Environment.h"

#include <QCheckBox>
#include <QFile>
#include <QStringDecoder>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <exception>

namespace {

// Numbers handed to TraceProcedure on entry. The two methods with a catch block pass their number
// negated there, together with the exception text.
enum : int {
    procAddOption = 2440,
    procInsertOptionItem = 2441,
    procSaveOption = 2442,
    procSaveOptionItems = 2443,
    procMoveOption = 2444,
    procSortOptions = 2445,
    procDeleteOption = 2446,
    procDeleteAllOptions = 2447,
    procImportOptions = 2448
};

// Codes for systemTableByCode: the first table holds the field definitions with their
// defaultValue, the second the option items. The lookup can return null, so its result is tested
// before use.
enum { codeColumns = 2, codeOptionLists = 5 };

// Gives null both for a null row and for a row that carries no item. The returned pointer shares
// the row's own dataStore, so a change made through it changes what the list holds.
std::shared_ptr<dataStore> itemOf(const QListWidgetItem *row)
{
    return row ? row->data(Qt::UserRole).value<std::shared_ptr<dataStore>>() : nullptr;
}

} // namespace

QListWidget *frmDBColumnProperties::optionList() const
{
    return control<QListWidget>(QStringLiteral("lstOptionList"));
}

// Loads the chosen item into the editors. With no row selected the index is -1, the list returns
// no row, and the editors keep what they show.
void frmDBColumnProperties::optionRowSelected(int row)
{
    const auto item = itemOf(optionList()->item(row));
    if (!item)
        return;
    // The flag is up just while the editors are filled, so code run by their change signals can
    // tell loading from typing.
    bFillingControls = true;
    control<QLineEdit>(QStringLiteral("txtOptionName"))->setText(item->dataValue);
    control<QLineEdit>(QStringLiteral("txtOptionNumeric"))->setText(ColumnPropertiesRules::OptionValueText(item->dataNumValue));
    control<QCheckBox>(QStringLiteral("chcSetAsDefaultOption"))->setChecked(item->dataIsDefault);
    bFillingControls = false;
    ArrangeForDataType();
}

// Returns the first row whose shown text matches, or -1. exceptIndex leaves out the row being
// renamed so that it does not clash with itself; rows start at 0, so passing -1 leaves out none.
int frmDBColumnProperties::FindOptionItemIndex(const QString &text, int exceptIndex) const
{
    const QListWidget *list = optionList();
    for (int row = 0; row < list->count(); ++row) {
        if (row != exceptIndex && TextEquals(list->item(row)->text(), text))
            return row;
    }
    return -1;
}

void frmDBColumnProperties::cmdAddOption_Click()
{
    TraceProcedure(procAddOption);
    PromptRequest request;
    request.kind = PromptKind::TextInput;
    request.title = QStringLiteral("Create New Option Item");
    request.message = QStringLiteral("Option Name:");
    request.context = 50;
    request.inputBoxWidth = 2500;
    const PromptAnswer answer = promptInterface().ask(request);
    const QString text = answer.text.trimmed();
    // Cancelled or blank input adds nothing. The result is not needed here, because
    // InsertOptionItem itself selects a duplicate or reports a failed insert.
    if (answer.result == ibrOkValue && !text.isEmpty())
        InsertOptionItem(text);
    control<QPushButton>(QStringLiteral("cmdAddOption"))->setFocus();
    ArrangeForDataType();
}

// Returns 1 when an item was added, 0 when the name is already listed, and -1 when the options
// table is not found or the insert fails. The caller must pass a trimmed, non-empty name; neither
// is checked here. The import counts its additions by the result 1.
int frmDBColumnProperties::InsertOptionItem(const QString &text)
{
    TraceProcedure(procInsertOptionItem);
    QListWidget *list = optionList();
    const int existing = FindOptionItemIndex(text, -1);
    if (existing >= 0) {
        // A duplicate is not an error: the existing row is selected instead, in create mode and
        // modify mode alike.
        list->setCurrentRow(existing);
        return 0;
    }
    // Task 6 is modify mode. In any other mode the item is put into the list alone and nothing is
    // written.
    if (currentTask != 6) {
        auto item = std::make_shared<dataStore>();
        item->dataValue = text;
        // Passing the list to the constructor already appends the row and gives the list
        // ownership, so a further addItem call would be wrong.
        auto *row = new QListWidgetItem(text, list);
        row->setData(Qt::UserRole, QVariant::fromValue(item));
        return 1;
    }
    dbTable *options = systemTableByCode(codeOptionLists);
    if (!options)
        return -1;
    sqlQuery insert;
    insert.insertUpdateSetColumnValByName(QStringLiteral("parentTableID"), m_targetTableID, options);
    insert.insertUpdateSetColumnValByName(QStringLiteral("parentColumnID"), m_targetColumnID, options);
    insert.insertUpdateSetColumnValByName(QStringLiteral("optionValue"), text, options);
    insert.insertUpdateSetColumnValByName(QStringLiteral("optionNumValue"), QStringLiteral("0"), options);
    // Positions count from 1, so with three rows in the list the new item gets listOrder 4.
    insert.insertUpdateSetColumnValByName(QStringLiteral("listOrder"), list->count() + 1, options);
    const int result = insert.sqlInsert(options);
    // The reload comes before the result is tested, so it also runs after a failed insert. The
    // selection below needs it too, since this path adds no row to the list by hand.
    LoadOptionItems(false);
    if (result != statusDone) {
        ShowMessageBox(QStringLiteral("Could not create new option item"), 2, 0, QStringLiteral("SQL Error"));
        return -1;
    }
    list->setCurrentRow(list->count() - 1);
    return 1;
}

// Checks the name first and changes the item only when all checks have passed, so a refused save
// leaves list and database as they were. In create mode the new values stay in the list.
void frmDBColumnProperties::cmdSaveOptionSettings_Click()
{
    TraceProcedure(procSaveOption);
    QListWidget *list = optionList();
    const int row = list->currentRow();
    const auto item = itemOf(list->item(row));
    if (!item)
        return;
    const QString name = control<QLineEdit>(QStringLiteral("txtOptionName"))->text().trimmed();
    if (name.isEmpty()) {
        ShowMessageBox(QStringLiteral("Option name cannot be left empty!"), 2, 0, QStringLiteral("Warning"));
        return;
    }
    // The row's own index is left out, so saving an item under its unchanged name is allowed.
    const int other = FindOptionItemIndex(name, row);
    if (other >= 0) {
        ShowMessageBox(QStringLiteral("Option name already exists!"), 2, 0, QStringLiteral("Warning"));
        list->setCurrentRow(other);
        return;
    }
    const bool isDefault = control<QCheckBox>(QStringLiteral("chcSetAsDefaultOption"))->isChecked();
    // At most one item may be the default. If A is the default and B is saved with the box ticked,
    // the loop clears both and B is set below. With the box unticked the other flags stay, and the
    // list may end up with no default.
    if (isDefault) {
        for (int i = 0; i < list->count(); ++i) {
            if (const auto each = itemOf(list->item(i)))
                each->dataIsDefault = false;
        }
    }
    item->dataValue = name;
    list->item(row)->setText(name);
    item->dataNumValue =
        ColumnPropertiesRules::OptionValueFromText(control<QLineEdit>(QStringLiteral("txtOptionNumeric"))->text());
    item->dataIsDefault = isDefault;
    if (currentTask == 6) {
        // Writes all rows and not just this one, because a new default also takes the flag from
        // another item and changes the field's defaultValue.
        SaveOptionItems();
        LoadOptionItems(true);
        ArrangeForDataType();
    }
    control<QPushButton>(QStringLiteral("cmdSaveOptionSettings"))->setEnabled(false);
}

// Makes the database follow the list: each item's name, number and position, then the ID of the
// default item in the field's own definition. Items are updated by dataID and never inserted, so
// this is for modify mode, where the rows already exist. An empty list returns early and leaves
// defaultValue alone; the caller must then clear it with writeOptionDefault.
void frmDBColumnProperties::SaveOptionItems()
{
    TraceProcedure(procSaveOptionItems);
    const QListWidget *list = optionList();
    dbTable *options = systemTableByCode(codeOptionLists);
    dbTable *columns = systemTableByCode(codeColumns);
    if (list->count() == 0 || !options || !columns)
        return;
    int result = 0;
    {
        // The inner block destroys the scope object before the message box below can open, so the
        // transaction object does not live on while the user reads.
        TransactionScope transaction;
        if (transaction.isOpen()) {
            try {
                // Stays 0 when no item carries the default flag, which is the same value
                // writeOptionDefault gets for an emptied list.
                int defaultID = 0;
                result = statusDone;
                // The first failed update ends the loop, and then neither the default nor the
                // commit is reached.
                for (int row = 0; row < list->count() && result == statusDone; ++row) {
                    const auto item = itemOf(list->item(row));
                    if (!item)
                        continue;
                    if (item->dataIsDefault)
                        defaultID = item->dataID;
                    sqlQuery update;
                    update.insertUpdateSetColumnValByName(QStringLiteral("optionValue"), item->dataValue, options);
                    update.insertUpdateSetColumnValByName(QStringLiteral("optionNumValue"), item->dataNumValue, options);
                    // The row index becomes the stored order: row 0 is written as 1, row 1 as 2.
                    // Moving and sorting rely on this, as they only rearrange rows before calling
                    // this method.
                    update.insertUpdateSetColumnValByName(QStringLiteral("listOrder"), row + 1, options);
                    result = update.sqlUpdateSingleRowByID(options, item->dataID);
                }
                if (result == statusDone) {
                    sqlQuery update;
                    update.insertUpdateSetColumnValByName(QStringLiteral("defaultValue"), QString::number(defaultID),
                                                          columns);
                    result = update.sqlUpdateSingleRowByID(columns, m_targetColumnID);
                }
            } catch (const std::exception &ex) {
                // An exception is turned into a status, so it skips the commit and ends in the
                // same message as a failed update.
                TraceProcedure(-procSaveOptionItems, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
                result = statusUnexpected;
            }
            if (result == statusDone)
                result = transaction.commit();
        }
    }
    if (result != statusDone)
        ShowMessageBox(QStringLiteral("Could not update option information"), 2, 0, QStringLiteral("SQL Error"));
    // Runs after success and failure alike. Pointers to fields or tables fetched before this call
    // should be fetched again afterwards.
    currentDatabase().ReloadDatabaseObjects();
}

void frmDBColumnProperties::moveOptionRow(int step)
{
    TraceProcedure(procMoveOption);
    QListWidget *list = optionList();
    const int row = list->currentRow();
    const int target = row + step;
    // Covers a missing selection and both ends of the list: row 0 moved up gives -1, and row 2 of
    // three moved down gives 3, which equals the count.
    if (row < 0 || target < 0 || target >= list->count())
        return;
    // takeItem hands the row to this method and insertItem gives it back to the list. The target
    // needs no correction for the gap: with A, B, C and A moved down, B, C remain and inserting at
    // 1 gives B, A, C.
    QListWidgetItem *moved = list->takeItem(row);
    list->insertItem(target, moved);
    // Taking the row out moved the selection to another one, so it is set again; repeated clicks
    // then keep moving the same item.
    list->setCurrentRow(target);
    if (currentTask == 6) {
        SaveOptionItems();
        LoadOptionItems(true);
    }
}

void frmDBColumnProperties::cmdMoveUp_Click()
{
    moveOptionRow(-1);
}

void frmDBColumnProperties::cmdMoveDown_Click()
{
    moveOptionRow(1);
}

// Sorts the row objects and not just their texts, so every item keeps its ID, number and default
// flag at its new place.
void frmDBColumnProperties::cmdSortOptionsAZ_Click()
{
    TraceProcedure(procSortOptions);
    QListWidget *list = optionList();
    QList<QListWidgetItem *> rows;
    // Until they are added back below, the rows belong to no list; leaving the method in between
    // would leak them.
    while (list->count() > 0)
        rows.append(list->takeItem(0));
    ListCollation::sortRows(rows, [](const QListWidgetItem *row) { return row->text(); });
    {
        // Keeps the list's signals quiet while it is refilled and the selection is cleared, so
        // slots connected to it do not run on a half-filled list.
        const QSignalBlocker blocker(list);
        for (QListWidgetItem *row : rows)
            list->addItem(row);
        list->setCurrentRow(-1);
    }
    if (currentTask == 6)
        SaveOptionItems();
}

// ---- deleting items ------------------------------------------------------------------------------

void frmDBColumnProperties::cmdDeleteOption_Click()
{
    TraceProcedure(procDeleteOption);
    QListWidget *list = optionList();
    const int row = list->currentRow();
    const auto item = itemOf(list->item(row));
    if (!item)
        return;
    if (currentTask != 6) {
        // takeItem passes ownership to the caller, so the row has to be deleted here. Items of
        // this mode are not in the database, and no record can be using them.
        delete list->takeItem(row);
        ArrangeForDataType();
        return;
    }
    dbColumn *field = targetColumn();
    dbTable *table = targetTable();
    dbTable *options = systemTableByCode(codeOptionLists);
    if (!field || !table || !options)
        return;
    const QString upperName = UpperCaseTR(list->item(row)->text());
    bool asked = false;
    // Each pass counts the records that hold the item. At zero the item is deleted and the loop
    // ends; otherwise the records are changed and counted again. With 5 records on item 12 and 14
    // chosen instead, the second pass finds 0 and deletes. Choosing 12 itself leaves 5, and the
    // question returns.
    for (;;) {
        sqlQuery count;
        count.setWhereCondition(field, 1, item->dataID);
        const int used = count.sqlGetRowCount(table);
        if (used == 0) {
            // The plain confirmation is for unused items only. Whoever has answered the in-use
            // question has already agreed to the deletion and is not asked twice.
            if (!asked && ShowMessageBox(QStringLiteral("Selected option of \"") + upperName
                                             + QStringLiteral("\" will be deleted.\r\nAre you sure?"),
                                         1, 2, QStringLiteral("Delete Option"), 5) != 4)
                return;
            sqlQuery remove;
            if (remove.sqlDeleteSingleRowByID(options, item->dataID) != statusDone)
                ShowMessageBox(QStringLiteral("Could not remove selected option item"), 2, 0, QStringLiteral("SQL Error"));
            LoadOptionItems(false);
            // SaveOptionItems does nothing for an empty list, so the default is cleared
            // separately. With items left it closes the gap in the order: positions 1 and 3 become
            // 1 and 2.
            if (list->count() == 0)
                writeOptionDefault(0);   // no item left to be the default of new records
            else
                SaveOptionItems();
            LoadOptionItems(false);
            ArrangeForDataType();
            return;
        }
        const int answer = ShowMessageBox(
            QStringLiteral("WARNING!\r\n\r\nThere are ") + QString::number(used)
                + QStringLiteral(" record(s) found which are set to this option item.\r\n"
                                 "Do you want to update these records with another option?\r\n\r\n"
                                 "Press YES to proceed,\r\nPress NO to reset them to empty selection\r\n"
                                 "Press CANCEL to cancel deleting this option"),
            1, 3, QStringLiteral("Option to be removed is in use"), 3);
        // Remembered for the next pass, which then deletes without the plain confirmation.
        asked = true;
        // 0 is the empty selection. It stays for the answer 5 (NO), while 4 (YES) asks for another
        // item and any other answer leaves the method with nothing changed.
        int replacement = 0;
        if (answer == 4) {
            PromptRequest request;
            request.kind = PromptKind::OptionList;
            request.title = QStringLiteral("Select Option");
            request.message = QStringLiteral("Replacement Option:");
            request.context = field->ID;
            request.inputBoxWidth = 2500;
            const PromptAnswer chosen = promptInterface().ask(request);
            // Cancelling the choice of a replacement cancels the whole deletion; on the first pass
            // no record has been touched yet.
            if (chosen.result != ibrOkValue)
                return;
            replacement = chosen.value.toInt();
        } else if (answer != 5) {
            return;
        }
        sqlQuery update;
        update.insertUpdateSetColumnValue(field, replacement);
        update.setWhereCondition(field, 1, item->dataID);
        if (update.sqlUpdate(table) != statusDone) {
            ShowMessageBox(QStringLiteral("Could not update record(s) with matching option item"), 2, 0,
                           QStringLiteral("SQL Error"));
            LoadOptionItems(false);
            return;
        }
    }
}

// Writes only the field's defaultValue, as text, and leaves the option items alone. It serves the
// case that SaveOptionItems skips, an empty list.
void frmDBColumnProperties::writeOptionDefault(int defaultID)
{
    dbTable *columns = systemTableByCode(codeColumns);
    if (!columns)
        return;
    sqlQuery update;
    update.insertUpdateSetColumnValByName(QStringLiteral("defaultValue"), QString::number(defaultID), columns);
    if (update.sqlUpdateSingleRowByID(columns, m_targetColumnID) != statusDone)
        ShowMessageBox(QStringLiteral("Could not update option information"), 2, 0, QStringLiteral("SQL Error"));
    currentDatabase().ReloadOptionLists();
}

void frmDBColumnProperties::cmdDeleteAllOptions_Click()
{
    TraceProcedure(procDeleteAllOptions);
    QListWidget *list = optionList();
    if (currentTask != 6) {
        // clear also deletes the rows, so unlike with takeItem nothing is left to free.
        list->clear();
        ArrangeForDataType();
        return;
    }
    dbColumn *field = targetColumn();
    dbTable *table = targetTable();
    dbTable *options = systemTableByCode(codeOptionLists);
    dbTable *columns = systemTableByCode(codeColumns);
    if (!field || !table || !options || !columns)
        return;
    // Counted before any question is asked, since the second question appears only when records
    // would lose their selection, and it names their number.
    sqlQuery count;
    count.setWhereCondition(field, 4, 0);
    const int used = count.sqlGetRowCount(table);
    if (ShowMessageBox(QStringLiteral("ALL of the ") + QString::number(list->count())
                           + QStringLiteral(" option items will be deleted.\r\nAre you sure?"),
                       1, 2, QStringLiteral("Delete All Options"), 5) != 4)
        return;
    // The two questions are opened with different arguments and agree with different values: 4 for
    // the first, 2 for this one. Changing a box's arguments means checking the value it is
    // compared with.
    if (used > 0
        && ShowMessageBox(QStringLiteral("WARNING!\r\n\r\nYou are about to delete ALL of the option items.\r\nThere are ")
                              + QString::number(used)
                              + QStringLiteral(" record(s) which are set to one of the option items in the list.\r\n"
                                               "Option information on all of these records will be lost, proceed?"),
                          1, 1, QStringLiteral("Delete All Options"), 3) != 2)
        return;
    int result = 0;
    {
        // The records are emptied, the items removed and the default reset under one transaction.
        // Each step runs only if the one before succeeded, and the commit only after all three.
        TransactionScope transaction;
        if (transaction.isOpen()) {
            try {
                // Only records that hold an item change, so the others keep their stamps.
                sqlQuery clear;
                clear.insertUpdateSetColumnValue(field, 0);
                clear.setWhereCondition(field, 4, 0);
                result = clear.sqlUpdate(table);
                if (result == statusDone) {
                    sqlQuery remove;
                    // The table holds the items of other fields too, so both conditions are
                    // needed. Without the column condition, the lists of this table's other fields
                    // would be deleted as well.
                    remove.setWhereConditionByName(options, QStringLiteral("parentTableID"), 1, m_targetTableID, 1);
                    remove.setWhereConditionByName(options, QStringLiteral("parentColumnID"), 1, m_targetColumnID, 1);
                    result = remove.sqlDelete(options);
                }
                if (result == statusDone) {
                    sqlQuery noDefault;
                    noDefault.insertUpdateSetColumnValByName(QStringLiteral("defaultValue"), QStringLiteral("0"), columns);
                    result = noDefault.sqlUpdateSingleRowByID(columns, m_targetColumnID);
                }
            } catch (const std::exception &ex) {
                TraceProcedure(-procDeleteAllOptions, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
                result = statusUnexpected;
            }
            if (result == statusDone)
                result = transaction.commit();
        }
    }
    // The list is refilled only on success; after a failure it keeps its rows. The option caches
    // below are reloaded either way.
    if (result == statusDone)
        LoadOptionItems(false);
    else
        ShowMessageBox(QStringLiteral("Could not delete option definitions from database"), 2, 0, QStringLiteral("SQL Error"));
    currentDatabase().ReloadOptionLists();
    ArrangeForDataType();
}

// ---- importing items --------------------------------------------------------------------------

QString frmDBColumnProperties::DecodeImportText(const QByteArray &bytes)
{
    QByteArray body = bytes;
    // The UTF-8 byte order mark is cut off first, or it would become part of the first item's
    // name.
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(body);
    // The error state is known only after decoding. A file in the local code page usually fails
    // here, for example on the byte E9 followed by a comma, and is then decoded again as a whole.
    // Plain ASCII text passes as UTF-8.
    if (!utf8.hasError())
        return text;
    return AnsiCodec::local().fromBytes(body);
}

// Splits by a single separator, the first in the candidate order that occurs in the text. found
// tells a text without any separator from one that has a separator but no content: both return an
// empty list, yet only the former is reported as an invalid file.
QStringList frmDBColumnProperties::SplitImportText(const QString &text, bool *found)
{
    QString separator;
    // The order decides. Line breaks go before commas, so "a,b" and "c" on two lines give two
    // items, the first with its comma. CRLF goes before LF because it contains it.
    for (const QString &candidate : {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\t"),
                                     QStringLiteral(","), QStringLiteral(";")}) {
        if (text.contains(candidate)) {
            separator = candidate;
            break;
        }
    }
    *found = !separator.isEmpty();
    if (separator.isEmpty())
        return {};
    QString trimmed = text;
    const auto isEdge = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t');
    };
    // Without this trimming a line break at the end of the file would add an empty last piece.
    // Commas are not trimmed, so "a,b," still gives three pieces, the last one empty.
    while (!trimmed.isEmpty() && isEdge(trimmed.front()))
        trimmed.remove(0, 1);
    while (!trimmed.isEmpty() && isEdge(trimmed.back()))
        trimmed.chop(1);
    if (trimmed.isEmpty())
        return {};
    return trimmed.split(separator);
}

// The cut to 100 characters comes first, so quotes and outer spaces count towards the limit.
// Quotes are removed wherever they stand, and a piece of only quotes and spaces becomes empty.
QString frmDBColumnProperties::CleanImportPiece(const QString &piece)
{
    QString name = piece.left(100);
    name.remove(QLatin1Char('"'));
    return name.trimmed();
}

void frmDBColumnProperties::cmdImportOptions_Click()
{
    TraceProcedure(procImportOptions);
    const QString path = ShowFileDialog(1, QStringLiteral("Text Files&All Files"), QStringLiteral("txt&*"), 1,
                                        importFolder(), QString());
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = DecodeImportText(file.readAll());
    bool found = false;
    const QStringList pieces = SplitImportText(text, &found);
    if (!found) {
        ShowMessageBox(QStringLiteral("Delimiter not found!\r\nPlease make sure that the imported file is a valid text "
                                      "file and option items are delimited by either line feeds or comma."),
                       2, 0, QStringLiteral("Invalid File"));
        return;
    }
    // This is the raw number of pieces, blank and repeated ones included, so it can be higher than
    // the final count: "a,,a" announces 3 items and adds at most 1.
    if (ShowMessageBox(QString::number(pieces.size()) + QStringLiteral(" items found on this file. Proceed with import?"),
                       3, 1, QStringLiteral("Info"), 2) != 2)
        return;
    int added = 0;
    for (const QString &piece : pieces) {
        const QString name = CleanImportPiece(piece);
        // Only real additions count. A duplicate returns 0 and a failed insert -1, and neither
        // stops the loop; in modify mode the items written before a failure stay.
        if (!name.isEmpty() && InsertOptionItem(name) == 1)
            ++added;
    }
    ShowMessageBox(QString::number(added) + QStringLiteral(" new option items added."), 0, 0, QStringLiteral("Info"));
    ArrangeForDataType();
}
