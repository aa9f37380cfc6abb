// The guide of the guided editor: the typing delay, the candidates, the list under the text box
// with its keys, taking an entry into the text, and the link colours of the text.

#include "records/editors/ucTextGuided.h"

#include "common/GlobalConfig.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "records/editors/GuideCandidates.h"
#include "schema/dbColumn.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

namespace {

enum : int { procRestartDelay = 14451, procTimer, procFill, procAccept, procLinkState, procDblClick, procKeyDown, procKeyUp };

constexpr int filterEmail = 5;
constexpr int pageStep = 6;
constexpr double listGap = 75;
constexpr double smallestList = 600;

constexpr qint64 linkRed = 255;
constexpr qint64 linkOrange = 1073407;
constexpr qint64 linkBlue = 14499599;

const QString tooManyTip = QStringLiteral("Type the initials to see available options");

// The whitespace at the start of a text.
QString leadingSpace(const QString &text)
{
    // The result feeds the rebuilt text of a values field: for "red, gr" the part after the comma
    // is " gr", and the one space returned keeps the user's spacing when an entry replaces "gr".
    int n = 0;
    while (n < text.size() && text.at(n).isSpace())
        ++n;
    return text.left(n);
}

// The record a text names among the rows: of those whose display text equals it (trimmed, in any
// case) the record chosen before wins, else the last one; 0 when none equals it.
int choiceAmongEqual(const QList<GuideCandidates::Candidate> &rows, const QString &shown, int chosenBefore)
{
    // Returning at once for the earlier choice keeps a link stable when several records share a
    // display text: with ids 4, 7 and 9 equal and 7 chosen before, 7 stays; with none chosen
    // before, 9 results.
    int chosen = 0;
    for (const GuideCandidates::Candidate &row : rows) {
        if (!TextEquals(row.text, shown))
            continue;
        if (row.id == chosenBefore)
            return chosenBefore;
        chosen = row.id;
    }
    return chosen;
}

} // namespace

// Callers cut the text at the separator's position plus 1, so each separator must stay one
// character long.
QString ucTextGuided::separator() const
{
    return targetColumn && targetColumn->textFilter == filterEmail ? QStringLiteral("@") : QStringLiteral(",");
}

// ---- the delay -------------------------------------------------------------------------------

void ucTextGuided::RestartGuideDelay(int listMode, bool delayed)
{
    TraceProcedure(procRestartDelay);
    // The immediate path fills and checks for modification before it returns, so the caller can
    // use xrefID and the link state straight away.
    if (!delayed) {
        FillGuideList(listMode);
        CheckModified();
        return;
    }
    // Stopping and starting again moves the fill back with every key, so it runs once after a
    // pause in typing, with the list mode of the last key.
    timerDelay->stop();
    m_pendingListMode = listMode;
    if (m_guideMode == guideRecords)
        m_textUnresolved = true;
    timerDelay->start();
}

void ucTextGuided::timerDelay_Timer()
{
    TraceProcedure(procTimer);
    // Stopped before the fill, so one start of the delay gives one fill even if the timer repeats.
    timerDelay->stop();
    FillGuideList(m_pendingListMode);
    CheckModified();
}

// ---- the fill --------------------------------------------------------------------------------

void ucTextGuided::FillGuideList(int listMode)
{
    TraceProcedure(procFill);
    if (!targetColumn)
        return;
    QString search = txtSmallText->text();
    // Kept aside because xrefID is cleared further down, before the choice among equal display
    // texts needs the former record.
    const int chosenBefore = xrefID;
    const int maxCount = globalConfig().maxGuideItemCount;
    QString kept;  // the text guide: the text up to and including the last separator
    GuideCandidates::Result found;
    if (m_guideMode == guideValues) {
        // For "red, gr" the last comma is at 3, so kept becomes "red," and search " gr". The
        // leading space then moves over to kept, which gives "red, " and "gr".
        const int at = int(search.lastIndexOf(separator()));
        if (at >= 0) {
            kept = search.left(at + 1);
            search = search.mid(at + 1);
        }
        // Nothing is typed after the separator yet, so there is nothing to look for; the list
        // closes and its entries and the link state stay as they were.
        if (search.trimmed().isEmpty()) {
            hideGuideList();
            return;
        }
        // Must come before the trimming below, which would lose the space.
        kept += leadingSpace(search);
        search = search.trimmed();
        found = GuideCandidates::ForValues(targetColumn, search, separator(), maxCount);
    } else {
        found = GuideCandidates::ForRecords(targetColumn->xRefTable, targetColumn->xRefDisplayColumn, search,
                                            targetColumn->optXListWithID, maxCount);
        if (found.contains)
            listMode = 1;  // a text found only inside a display text is never completed
        if (found.tooMany) {
            // Too many to list, but a text that is a record's whole display text names it.
            m_textUnresolved = false;
            xrefID = choiceAmongEqual(found.named, txtSmallText->text(), chosenBefore);
            lstGuide->clear();
            hideGuideList();
            txtSmallText->unsetCursor();
            SetLinkState(xrefID > 0 ? 3 : 2);
            txtSmallText->setToolTip(ShownText::toolTip(tooManyTip));
            return;
        }
    }

    lstGuide->clear();
    txtSmallText->unsetCursor();
    // From here a record counts as chosen only if a branch below sets it; no match, a partial
    // match and an inline completion all leave 0.
    xrefID = 0;
    const bool records = m_guideMode == guideRecords;
    if (records)
        m_textUnresolved = false;
    if (found.rows.isEmpty()) {
        hideGuideList();
        SetLinkState(1);
        return;
    }
    if (found.rows.size() == 1) {
        const GuideCandidates::Candidate &only = found.rows.first();
        // The one candidate is already typed in full, so there is nothing left to offer and the
        // list stays closed.
        if (LowerCaseTR(only.text) == LowerCaseTR(search)) {
            SetLinkState(3);
            if (records)
                xrefID = only.id;
            hideGuideList();
            return;
        }
        SetLinkState(2);
        // The completed text is not yet a choice: xrefID is still 0 and the state 2. Enter then
        // finds no selected entry and has the whole text looked up again, which links the record
        // if it is the single match.
        if (listMode == 0) {
            // Inline completion: the added part stays selected for the next key to replace.
            const int caret = txtSmallText->cursorPosition();
            // A record's display text replaces the whole input, while a value replaces just the
            // part after the separator. With "red, gr" and "green" the text becomes "red, green";
            // the caret was at 7, so the 3 characters "een" are selected.
            const QString completed = records ? only.text : kept + only.text;
            txtSmallText->setText(completed);
            txtSmallText->setSelection(caret, int(completed.size()) - caret);
            hideGuideList();
            return;
        }
        addGuideEntry(only.text, only.id);
    } else {
        // A record is compared with the whole text, a value with the part being typed, since the
        // earlier parts belong to other values.
        const QString shown = records ? txtSmallText->text() : search;
        bool named = false;
        for (const GuideCandidates::Candidate &row : std::as_const(found.rows)) {
            named = named || TextEquals(row.text, shown);
            addGuideEntry(row.text, row.id);
        }
        SetLinkState(named ? 3 : 2);
        if (records)
            xrefID = choiceAmongEqual(found.rows, shown, chosenBefore);
    }
    showGuideList();
}

void ucTextGuided::addGuideEntry(const QString &text, int recordID)
{
    // With the option set, record 12 named Ankara is listed as "[12] Ankara". The id is also
    // stored in the item, so taking the entry never has to read it back from the text.
    const QString shown = targetColumn && targetColumn->optXListWithID && m_guideMode == guideRecords
                              ? QStringLiteral("[%1] %2").arg(recordID).arg(text)
                              : text;
    auto *item = new QListWidgetItem(shown, lstGuide);
    item->setData(Qt::UserRole, recordID);
    // No row is current after filling, so Enter takes an entry only when the user has moved to
    // one.
    lstGuide->setCurrentRow(-1);
}

void ucTextGuided::showGuideList()
{
    const QRectF box = twipsGeometry(txtSmallText);
    // Worked out in twips, hence the conversion of the pixel height. An editor 1500 high with a
    // box of 300 gives 1500 - 300 - 75 = 1125; one 800 high would give 425, so 600 is used.
    const double listHeight = qMax(smallestList, height() * double(screenTwipsPerPixel) - box.height() - listGap);
    placeTwips(lstGuide, box.left(), box.top() + box.height(), box.width(), listHeight);
    lstGuide->setCurrentRow(-1);
    // Without the focus the entries are filled in but the list stays closed, so resolving a text
    // in the background opens nothing.
    if (lstGuide->isHidden() && bHasFocus) {
        lstGuide->show();
        lstGuide->raise();
        // The editor comes forward with its list over the fields below it.
        raise();
        // Keys are handled from the text box, which also moves the list's current row, so the
        // focus has to stay there while the list is open.
        txtSmallText->setFocus(Qt::OtherFocusReason);
    }
    updateClickMask();
}

void ucTextGuided::hideGuideList()
{
    if (lstGuide->isHidden())
        return;
    lstGuide->hide();
    updateClickMask();
}

// ---- taking an entry -------------------------------------------------------------------------

void ucTextGuided::AcceptGuideSelection()
{
    TraceProcedure(procAccept);
    QListWidgetItem *item = lstGuide->currentItem();
    if (!lstGuide->isHidden() && item && item->isSelected()) {
        // Entry, text and id are all read before the text box changes, so the rest no longer
        // depends on the list item.
        const QString entry = item->text();
        const QString text = txtSmallText->text();
        const int at = int(text.lastIndexOf(separator()));
        const int recordID = item->data(Qt::UserRole).toInt();
        if (m_guideMode == guideValues && at >= 0)
            txtSmallText->setText(text.left(at + 1) + leadingSpace(text.mid(at + 1)) + entry);
        else if (targetColumn->optXListWithID && entry.contains(QLatin1String("] ")))
            txtSmallText->setText(entry.mid(entry.indexOf(QLatin1String("] ")) + 2));
        else
            txtSmallText->setText(entry);
        if (m_guideMode == guideRecords) {
            // Set after the text, so that the picked record stands whatever the change of text did
            // to the link.
            SetLinkState(3);
            xrefID = recordID;
        }
    } else if (m_guideMode == guideRecords) {
        // No entry was picked, so the typed text itself is looked up at once. Mode 1 keeps this
        // from completing the text.
        RestartGuideDelay(1, false);
    }
    // The lookup above may have opened the list again; taking a text always ends with it closed.
    hideGuideList();
    // Moving the caret to the end also drops the selection, and this is what accepts an inline
    // completion: in "red, green" with "een" selected, the next comma is added after "green"
    // instead of replacing "een".
    txtSmallText->setCursorPosition(int(txtSmallText->text().size()));
}

void ucTextGuided::lstGuide_DblClick(QListWidgetItem *item)
{
    TraceProcedure(procDblClick);
    if (!item || !isWritable())
        return;
    // Taking an entry requires it to be both current and selected.
    lstGuide->setCurrentItem(item);
    AcceptGuideSelection();
    CheckModified();
    // The focus comes back to the text box, which resolves the taken text at once.
    if (txtSmallText->hasFocus())
        gotFocus();
    else
        txtSmallText->setFocus(Qt::MouseFocusReason);
}

// ---- link states -----------------------------------------------------------------------------

void ucTextGuided::SetLinkState(int state)
{
    TraceProcedure(procLinkState);
    // Colours and underline of states 1 to 3 mark links, so a values field stays black and plain
    // while the state is still recorded.
    const bool records = m_guideMode == guideRecords;
    switch (state) {
    case 0:
        setTextColour(EditorColours::black);
        setUnderline(false);
        break;
    case 1:
        setTextColour(records ? linkRed : EditorColours::black);
        setUnderline(records);
        break;
    case 2:
        setTextColour(records ? linkOrange : EditorColours::black);
        setUnderline(records);
        break;
    case 3:
        setTextColour(records ? linkBlue : EditorColours::black);
        setUnderline(records);
        break;
    // States 4 and 5 change the colour alone, in either mode, and leave the underline as it was.
    case 4:
        setTextColour(linkOrange);
        break;
    case 5:
        setTextColour(linkRed);
        break;
    default:
        return;
    }
    m_linkState = state;
}

// ---- keys ------------------------------------------------------------------------------------

bool ucTextGuided::keyDown(QKeyEvent *event)
{
    TraceProcedure(procKeyDown);
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Handled before the check for write access, so the text of a read-only field can still be
    // selected as a whole.
    if (ctrl && event->key() == Qt::Key_A) {
        txtSmallText->selectAll();
        return true;
    }
    if (!isWritable() || m_guideMode == guideNone)
        return false;
    const int count = lstGuide->count();
    const int row = lstGuide->currentRow();
    switch (event->key()) {
    case Qt::Key_Down:
        // With no current row, row is -1 and the first Down goes to row 0. Up stops at row 0 and
        // does not return to no selection.
        if (count > 0 && row < count - 1)
            lstGuide->setCurrentRow(row + 1);
        return true;
    case Qt::Key_Up:
        if (row > 0)
            lstGuide->setCurrentRow(row - 1);
        return true;
    case Qt::Key_PageDown:
        if (count > 0)
            lstGuide->setCurrentRow(qMin(row + pageStep, count - 1));
        return true;
    case Qt::Key_PageUp:
        if (count > 0)
            lstGuide->setCurrentRow(qMax(row - pageStep, 0));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        AcceptGuideSelection();
        return true;
    case Qt::Key_Escape:
        // The first Escape closes the list and is used up; with the list closed the key is passed
        // on.
        if (!lstGuide->isHidden()) {
            hideGuideList();
            return true;
        }
        return false;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
        // The key is about to drop the selected completion, so the text left behind is looked up
        // after the delay.
        if (txtSmallText->hasSelectedText())
            RestartGuideDelay(0, true);
        if (!lstGuide->isHidden() && ctrl && count > 0) {
            if (event->key() == Qt::Key_Home)
                lstGuide->setCurrentRow(0);
            else if (event->key() == Qt::Key_End)
                lstGuide->setCurrentRow(count - 1);
        }
        return false;
    default:
        break;
    }
    // A comma takes a completion shown for the text guide, and is then typed.
    if (m_guideMode == guideValues && event->text() == QLatin1String(",") && txtSmallText->hasSelectedText())
        AcceptGuideSelection();
    return false;
}

void ucTextGuided::keyUp(QKeyEvent *event)
{
    if (!isWritable() || m_guideMode == guideNone)
        return;
    TraceProcedure(procKeyUp);
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        // Rows are moved on the press; on release a closed list is refilled at once for the
        // present text.
        if (lstGuide->isHidden())
            RestartGuideDelay(0, false);
        return;
    // Releasing Enter must not start a new fill, which could reopen the list that the press has
    // just closed.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    // Keys below the printable ones: tab, escape and the modifiers.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_Pause:
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // Mode 1, because an inline completion would put back the characters just deleted.
        RestartGuideDelay(1, true);
        return;
    default:
        RestartGuideDelay(0, true);
        return;
    }
}
