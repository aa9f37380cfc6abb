#include "records/editors/LineLengthGuard.h"

#include <QLineEdit>

LineLengthGuard::LineLengthGuard(QLineEdit *box, int maxLength) : QObject(box), m_box(box), m_maxLength(maxLength)
{
    m_before = box->text();
    // Before any other receiver, so that they see the text as kept.
    connect(box, &QLineEdit::textChanged, this, &LineLengthGuard::textChanged);
}

void LineLengthGuard::setMaxLength(int length)
{
    m_maxLength = length;
    if (m_box->text().size() > length) {
        m_trimming = true;
        m_box->setText(m_box->text().left(length));
        m_trimming = false;
    }
    m_before = m_box->text();
}

void LineLengthGuard::textChanged()
{
    if (m_trimming)
        return;
    const QString now = m_box->text();
    if (now.size() <= m_maxLength) {
        m_before = now;
        return;
    }
    // What the edit put in: the new text less what it kept of the old text before and after.
    const QString &before = m_before;
    const qsizetype shorter = qMin(now.size(), before.size());
    qsizetype prefix = 0;
    while (prefix < shorter && now.at(prefix) == before.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && now.at(now.size() - 1 - suffix) == before.at(before.size() - 1 - suffix))
        ++suffix;
    const qsizetype inserted = now.size() - prefix - suffix;
    const qsizetype kept = qBound<qsizetype>(0, m_maxLength - prefix - suffix, inserted);
    m_trimming = true;
    m_box->setText((now.left(prefix + kept) + now.right(suffix)).left(m_maxLength));
    m_box->setCursorPosition(int(qMin<qsizetype>(prefix + kept, m_maxLength)));
    m_trimming = false;
    m_before = m_box->text();
    if (inserted > 1)
        emit cut();
}
