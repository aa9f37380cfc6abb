#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

// Holds a one-line box to a maximum length itself, where QLineEdit's own limit would cut a paste
// without a word: an edit that would pass the limit keeps what fits of the text it put in (the
// text before and after it stays), and one that put in more than a character (a paste, a drop)
// raises cut. The box's textChanged still comes, once, with the text as kept.
class LineLengthGuard : public QObject
{
    Q_OBJECT

public:
    LineLengthGuard(QLineEdit *box, int maxLength);

    int maxLength() const { return m_maxLength; }
    // A shorter limit cuts the text at once, without a notice.
    void setMaxLength(int length);
    // True while the guard writes the kept text into the box (its textChanged is then its own).
    bool trimming() const { return m_trimming; }
    // A text set by the program, cut to the limit.
    QString fitted(const QString &text) const { return text.left(m_maxLength); }

signals:
    void cut();

private:
    void textChanged();

    QLineEdit *m_box;
    int m_maxLength;
    bool m_trimming = false;
    QString m_before;   // the box's text before its latest edit
};
