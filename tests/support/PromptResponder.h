#pragma once

#include "common/PromptInterface.h"

#include <QList>

// A scripted user: records every request and answers from a queue. With the queue empty it
// answers as the unattended default does and counts the request as unexpected.
// Installs itself on construction and restores the default on destruction.
class PromptResponder : public PromptInterface
{
public:
    PromptResponder();
    ~PromptResponder() override;

    PromptAnswer ask(const PromptRequest &request) override;

    // Queues the answer to the next request.
    void answer(int result, const QString &text = QString(), bool checked = false);
    void answer(const PromptAnswer &answer);

    const QList<PromptRequest> &asked() const { return m_asked; }
    int unexpected() const { return m_unexpected; }
    int pending() const { return int(m_answers.size()); }
    void clear();

private:
    QList<PromptAnswer> m_answers;
    QList<PromptRequest> m_asked;
    int m_unexpected = 0;
};
