#pragma once

#include <QWidget>

class LineLengthGuard;
class QLineEdit;
class QPlainTextEdit;

// The text box of the text and number editor: one line (a QLineEdit), or several lines with a
// vertical scroll bar (a QPlainTextEdit), behind one set of members. The box enforces its
// maximum length itself: an edit that would pass it keeps what fits of the text it put in, and
// one that put in more than a character (a paste, a drop) raises pasteCut. Locked means read-only: the text stays selectable. The box has two looks,
// framed and flat. Colours are colour numbers (red in the low byte).
class SimpleTextBox : public QWidget
{
    Q_OBJECT

public:
    explicit SimpleTextBox(QWidget *parent = nullptr);

    // Switches between one line and several, keeping the text and the settings.
    void setMultiLine(bool multiLine);
    bool isMultiLine() const { return m_plain != nullptr; }

    QString text() const;
    // Replaces the whole text (raises textChanged when it differs).
    void setText(const QString &text);
    void setMaxLength(int length);
    int maxLength() const { return m_maxLength; }

    int selStart() const;
    int selLength() const;
    void setSelection(int start, int length);
    void selectAll();

    void setLocked(bool locked);
    bool isLocked() const;
    void setRightAligned(bool right);
    bool isRightAligned() const { return m_rightAligned; }
    void setTextColour(qint64 colour);
    void setBackColour(qint64 colour);
    qint64 textColour() const { return m_textColour; }
    qint64 backColour() const { return m_backColour; }
    void setUnderline(bool underline);
    bool isUnderlined() const;
    void setFlat(bool flat);
    bool isFlat() const { return m_flat; }
    // The pointer over the text.
    void setTextCursor(const QCursor &cursor);
    void unsetTextCursor();

    // The widget that takes keys and focus, and the one that takes the mouse.
    QWidget *editWidget() const;
    QWidget *mouseWidget() const;

signals:
    void textChanged();
    // A paste or drop was cut to the maximum length.
    void pasteCut();

private:
    void build(bool multiLine);
    void applyLook();
    void enforceMaxLength();

    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_plain = nullptr;
    int m_maxLength = 255;
    bool m_locked = false;
    bool m_rightAligned = false;
    bool m_flat = false;
    bool m_underline = false;
    qint64 m_textColour = 0;
    qint64 m_backColour = 16777215;
    bool m_trimming = false;
    LineLengthGuard *m_lineGuard = nullptr;   // of the one-line box
};
