// The date editor's keys: the edit form is typed position by position, and the edit box never
// changes its text by itself.

#include "records/editors/ucDateBox.h"

#include "common/Trace.h"
#include "records/editors/DateEditMask.h"
#include "schema/dbDesObject.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

enum : int { procKeyDown = 14551, procCopy };

enum KeyCode : int {
    keyBackspace = 8,
    keyEscape = 27,
    keyEnd = 35,
    keyHome = 36,
    keyLeft = 37,
    keyUp = 38,
    keyRight = 39,
    keyArrowDown = 40,
    keyDelete = 46,
    keyA = 65,
    keyC = 67,
    keyP = 80,
    keyPadPlus = 107,
    keyPadMinus = 109
};

const QChar digitSlot = QLatin1Char('#');
const QChar halfSlot = QLatin1Char('%');

} // namespace

int ucDateBox::keyCodeOf(const QKeyEvent *event)
{
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Backspace: return keyBackspace;
    case Qt::Key_Escape: return keyEscape;
    case Qt::Key_End: return keyEnd;
    case Qt::Key_Home: return keyHome;
    case Qt::Key_Left: return keyLeft;
    case Qt::Key_Up: return keyUp;
    case Qt::Key_Right: return keyRight;
    case Qt::Key_Down: return keyArrowDown;
    case Qt::Key_Delete: return keyDelete;
    case Qt::Key_A: return keyA;
    case Qt::Key_C: return keyC;
    case Qt::Key_P: return keyP;
    case Qt::Key_Plus: return keypad ? keyPadPlus : 0;
    case Qt::Key_Minus: return keypad ? keyPadMinus : 0;
    default:
        break;
    }
    // The digits of the main keys and of the keypad.
    if (event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9)
        return event->key();
    return 0;
}

int ucDateBox::selectionStart() const
{
    return txtDateData->hasSelectedText() ? txtDateData->selectionStart() : txtDateData->cursorPosition();
}

bool ucDateBox::selectionCoversText() const
{
    const QString text = txtDateData->text();
    return !text.isEmpty() && txtDateData->selectedText().size() == text.size();
}

void ucDateBox::selectPosition(int position, int length)
{
    txtDateData->setSelection(position, length);
}

void ucDateBox::writeEditText(const QString &text, int selStart, int selLength)
{
    // One new text per change: the change handler parses it and reports it.
    txtDateData->setText(text);
    selectPosition(selStart, selLength);
}

void ucDateBox::beginEditing()
{
    m_isEditing = true;
    // A value shown in the display form turns to the edit form, its first digit selected; digits
    // that form no date or time already show in the edit form.
    if (!txtDateData->text().isEmpty() && dateValue.isValid(fieldType())) {
        RenderDateText();
        selectPosition(DateEditMask::firstDigit(DateEditMask::navMask(m_editMask)), 1);
    }
}

void ucDateBox::copyDisplayText()
{
    TraceProcedure(procCopy);
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    const int format = designObject ? designObject->optDateFormat : 0;
    clipboard->setText(dateValue.GetFormattedDateTime(format, fieldType()));
}

bool ucDateBox::keyDown(int code, bool ctrl)
{
    TraceProcedure(procKeyDown);
    if (ctrl && code == keyA) {
        txtDateData->selectAll();
        return true;
    }
    if (ctrl && code == keyC) {
        copyDisplayText();
        return false;
    }
    return runKey(code);
}

bool ucDateBox::runKey(int code)
{
    // A box the user may not change keeps every key for itself: the arrows move the caret.
    if (!isWritable())
        return true;
    // The keys change the edit form, and what they write is read as the value, also where the
    // field's entry was not seen (the focus put into it by a refused save while its window was
    // behind the message, and then come back with the window).
    if (!m_isEditing)
        beginEditing();
    if (txtDateData->text().isEmpty()) {
        // The first key on an empty editor fills in now; the key itself is dropped.
        dateValue.setDateTimeToNow(0);
        RenderDateText();
        code = keyHome;
    }
    const QString nav = DateEditMask::navMask(m_editMask);
    QString text = txtDateData->text();
    const int i = selectionStart();
    const QChar c = i >= 0 && i < nav.size() ? nav.at(i) : QChar();
    const int digit = c == digitSlot && i < text.size() ? text.at(i).digitValue() : -1;

    switch (code) {
    case keyBackspace:
        if (c == digitSlot) {
            runKey(keyDelete);
            runKey(keyLeft);
        }
        return false;
    case keyDelete:
        if (selectionCoversText())
            return true;
        if (c == digitSlot) {
            if (digit == 0) {
                txtDateData->setText(QString());
                return true;
            }
            text[i] = QLatin1Char('0');
            writeEditText(text, i, 1);
        }
        return false;
    case keyLeft:
        if (i > 0) {
            const int at = DateEditMask::slotBefore(nav, i);
            if (at >= 0)
                selectPosition(at, DateEditMask::slotLength(nav, at));
        }
        return false;
    case keyRight:
        if (i < nav.size() - 1) {
            const int at = DateEditMask::slotAfter(nav, i);
            if (at >= 0)
                selectPosition(at, DateEditMask::slotLength(nav, at));
        }
        return false;
    case keyHome:
        selectPosition(DateEditMask::firstDigit(nav), 1);
        return false;
    case keyEnd:
        selectPosition(DateEditMask::lastDigit(nav), 1);
        return false;
    case keyUp:
    case keyPadPlus:
        if (c == digitSlot && digit < 9) {
            text[i] = QChar(QLatin1Char('0').unicode() + (digit < 0 ? 0 : digit + 1));
            writeEditText(text, i, 1);
        } else if (c == halfSlot) {
            runKey(keyP);
        }
        return false;
    case keyArrowDown:
    case keyPadMinus:
        if (c == digitSlot && digit > 0) {
            text[i] = QChar(QLatin1Char('0').unicode() + digit - 1);
            writeEditText(text, i, 1);
        } else if (c == halfSlot) {
            runKey(keyA);
        }
        return false;
    case keyA:
    case keyP:
        if (c == halfSlot) {
            text.replace(i, 2, code == keyA ? QStringLiteral("am") : QStringLiteral("pm"));
            writeEditText(text, i, 2);
        }
        return false;
    case keyEscape:
        showCalendar(false);
        return false;
    default:
        break;
    }
    if (code >= Qt::Key_0 && code <= Qt::Key_9) {
        if (c != digitSlot) {
            // Off a digit the key only finds the digit: back, then forward.
            runKey(keyLeft);
            runKey(keyRight);
            return false;
        }
        text[i] = QChar(code);
        int next = int(nav.indexOf(digitSlot, i + 1));
        if (next < 0)
            next = int(nav.size()) - 1;
        writeEditText(text, i, 0);
        selectPosition(next, 1);
    }
    return false;
}
