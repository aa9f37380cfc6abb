/*
 * Presents a one-line QLineEdit or a multi-line QPlainTextEdit as one widget whose kind can change
 * while callers keep the same object. After construction exactly one of m_line and m_plain is set,
 * and the other methods branch on which one it is. Limit, colours, alignment, underline and
 * flatness are held here, and applyLook puts the look on the edit in place. The length limit is
 * kept by LineLengthGuard for one line and by enforceMaxLength for several, each with a flag that
 * marks its own writes.
 */
#include "records/editors/SimpleTextBox.h"

#include "records/editors/LineLengthGuard.h"

#include "ui/SurfaceColours.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

SimpleTextBox::SimpleTextBox(QWidget *parent)
    : QWidget(parent)
{
    // The layout must exist before build, which adds the edit to it.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    build(false);
}

void SimpleTextBox::build(bool multiLine)
{
    // Read before the deletes, because text() asks the edit that is about to go.
    const QString keep = text();
    delete m_line;   // and its length guard
    delete m_plain;
    m_line = nullptr;
    m_lineGuard = nullptr;
    m_plain = nullptr;
    if (multiLine) {
        m_plain = new QPlainTextEdit(this);
        m_plain->setObjectName(QStringLiteral("txtSimpleText"));
        m_plain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_plain->setTabChangesFocus(true);
        // Set before the signal is connected, so carrying the text over raises no textChanged.
        m_plain->setPlainText(keep);
        // When enforceMaxLength writes the shortened text, this runs again inside that call with
        // m_trimming set, and the inner change is not passed on.
        connect(m_plain, &QPlainTextEdit::textChanged, this, [this] {
            enforceMaxLength();
            if (!m_trimming)
                emit textChanged();
        });
    } else {
        m_line = new QLineEdit(this);
        m_line->setObjectName(QStringLiteral("txtSimpleText"));
        m_line->setText(keep.left(m_maxLength));
        // Must come before the connection to textChanged below. Receivers are called in the order
        // they were connected, so the guard has already cut the text when the lambda runs; the
        // guard's own write is skipped through trimming(), and the outer signal reports the kept
        // text.
        m_lineGuard = new LineLengthGuard(m_line, m_maxLength);
        connect(m_lineGuard, &LineLengthGuard::cut, this, &SimpleTextBox::pasteCut);
        connect(m_line, &QLineEdit::textChanged, this, [this] {
            if (!m_lineGuard->trimming())
                emit textChanged();
        });
    }
    QWidget *edit = editWidget();
    edit->setMouseTracking(true);
    mouseWidget()->setMouseTracking(true);
    layout()->addWidget(edit);
    setFocusProxy(edit);
    // The look lives in this object's members, so a newly built edit takes it over here.
    applyLook();
}

void SimpleTextBox::setMultiLine(bool multiLine)
{
    if (multiLine != isMultiLine())
        build(multiLine);
}

QWidget *SimpleTextBox::editWidget() const
{
    return m_line ? static_cast<QWidget *>(m_line) : static_cast<QWidget *>(m_plain);
}

// A QPlainTextEdit gets its mouse events at its viewport, so tracking and pointer have to be set
// there; a line edit takes them itself.
QWidget *SimpleTextBox::mouseWidget() const
{
    return m_line ? static_cast<QWidget *>(m_line) : (m_plain ? m_plain->viewport() : nullptr);
}

QString SimpleTextBox::text() const
{
    if (m_line)
        return m_line->text();
    return m_plain ? m_plain->toPlainText() : QString();
}

void SimpleTextBox::setText(const QString &text)
{
    // Setting the text already shown leaves the caret alone and raises no signal. A longer text is
    // cut before it reaches the edit, so a text set in code raises no pasteCut.
    if (text == this->text())
        return;
    if (m_line)
        m_line->setText(text.left(m_maxLength));
    else if (m_plain)
        m_plain->setPlainText(text.left(m_maxLength));
}

void SimpleTextBox::setMaxLength(int length)
{
    m_maxLength = length;
    if (m_line)
        m_lineGuard->setMaxLength(length);
    else if (m_plain)
        enforceMaxLength();
}

void SimpleTextBox::enforceMaxLength()
{
    // The document counts its closing paragraph mark too, hence the minus 1: 12 characters give a
    // count of 13, and with a limit of 10 the excess is 2. During trimming the excess is taken as
    // 0, which ends the recursion started by setPlainText below.
    const int excess = m_plain && !m_trimming ? m_plain->document()->characterCount() - 1 - m_maxLength : 0;
    if (excess <= 0)
        return;
    // Text typed or pasted beyond the limit is not taken; the caret stays where it was.
    m_trimming = true;
    QTextCursor cursor = m_plain->textCursor();
    // Taken before the text is replaced, since setPlainText puts the caret at the start. A caret
    // at 12 with a limit of 10 goes to 10, the end of the kept text.
    const int position = qMin(cursor.position(), m_maxLength);
    m_plain->setPlainText(m_plain->toPlainText().left(m_maxLength));
    cursor = m_plain->textCursor();
    cursor.setPosition(position);
    m_plain->setTextCursor(cursor);
    m_trimming = false;
    emit textChanged();
    // A single character typed at the limit gives an excess of 1 and passes without notice.
    if (excess > 1)
        emit pasteCut();
}

int SimpleTextBox::selStart() const
{
    // QLineEdit reports -1 as the start when nothing is selected, so the caret position stands in.
    // A QTextCursor without a selection gives its caret position by itself.
    if (m_line)
        return m_line->hasSelectedText() ? m_line->selectionStart() : m_line->cursorPosition();
    return m_plain ? m_plain->textCursor().selectionStart() : 0;
}

int SimpleTextBox::selLength() const
{
    if (m_line)
        return int(m_line->selectedText().size());
    if (!m_plain)
        return 0;
    const QTextCursor cursor = m_plain->textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void SimpleTextBox::setSelection(int start, int length)
{
    const int size = int(text().size());
    // The start is bounded first because the room for the length depends on it: in 10 characters,
    // start 8 and length 5 select the last 2.
    start = qBound(0, start, size);
    length = qBound(0, length, size - start);
    if (m_line) {
        if (length > 0)
            m_line->setSelection(start, length);
        else
            m_line->setCursorPosition(start);
        return;
    }
    QTextCursor cursor = m_plain->textCursor();
    // The first call puts the anchor at the start, the second drags the caret to the end and
    // leaves the anchor, which makes the selection. A length of 0 just places the caret.
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    m_plain->setTextCursor(cursor);
}

void SimpleTextBox::selectAll()
{
    setSelection(0, int(text().size()));
}

void SimpleTextBox::setLocked(bool locked)
{
    // Remembered as well as applied, because unsetTextCursor chooses the pointer by it.
    m_locked = locked;
    if (m_line)
        m_line->setReadOnly(locked);
    else
        m_plain->setReadOnly(locked);
}

bool SimpleTextBox::isLocked() const
{
    return m_locked;
}

void SimpleTextBox::setRightAligned(bool right)
{
    m_rightAligned = right;
    applyLook();
}

void SimpleTextBox::setTextColour(qint64 colour)
{
    m_textColour = colour;
    applyLook();
}

void SimpleTextBox::setBackColour(qint64 colour)
{
    m_backColour = colour;
    applyLook();
}

void SimpleTextBox::setUnderline(bool underline)
{
    m_underline = underline;
    applyLook();
}

bool SimpleTextBox::isUnderlined() const
{
    return editWidget()->font().underline();
}

void SimpleTextBox::setFlat(bool flat)
{
    m_flat = flat;
    applyLook();
}

void SimpleTextBox::setTextCursor(const QCursor &cursor)
{
    mouseWidget()->setCursor(cursor);
}

void SimpleTextBox::unsetTextCursor()
{
    // The pointer the box shows of its own: a text cursor, an arrow while locked.
    mouseWidget()->setCursor(m_locked ? Qt::ArrowCursor : Qt::IBeamCursor);
}

// Applies all look members together, so a setter only stores its value and calls this. It needs an
// edit in place, which is why build calls it last.
void SimpleTextBox::applyLook()
{
    QWidget *edit = editWidget();
    SurfaceColours::paintEditBox(edit, m_backColour, m_textColour);
    // Only the underline is the box's own: the rest of the font comes from the editor.
    QFont underline;
    // Only the underline is marked as set in this font, so family and size keep following the
    // parent widget. A changed copy of the edit's current font could fix those too.
    underline.setUnderline(m_underline);
    edit->setFont(underline);
    if (m_line) {
        m_line->setFrame(!m_flat);
        m_line->setAlignment((m_rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    } else {
        m_plain->setFrameShape(m_flat ? QFrame::NoFrame : QFrame::StyledPanel);
        // Works on a copy of the document's option and changes just the alignment, so its wrapping
        // and tab settings stay; the change takes effect when the copy is set back.
        QTextOption option = m_plain->document()->defaultTextOption();
        option.setAlignment(m_rightAligned ? Qt::AlignRight : Qt::AlignLeft);
        m_plain->document()->setDefaultTextOption(option);
    }
}
