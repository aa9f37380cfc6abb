/*
 * Serves prompts first in, first out; each request is recorded before the queue is looked at, so
 * asked() also holds the ones that found no answer.
 */
#include "PromptResponder.h"

PromptResponder::PromptResponder()
{
    setPromptInterface(this);
}

PromptResponder::~PromptResponder()
{
    setPromptInterface(nullptr);
}

PromptAnswer PromptResponder::ask(const PromptRequest &request)
{
    m_asked.append(request);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    ++m_unexpected;
    // Stepping aside makes promptInterface() the default; asking while still installed would call
    // this method again without end.
    setPromptInterface(nullptr);
    PromptAnswer fallback = promptInterface().ask(request);
    setPromptInterface(this);
    return fallback;
}

void PromptResponder::answer(int result, const QString &text, bool checked)
{
    PromptAnswer a;
    a.result = result;
    a.text = text;
    a.checked = checked;
    m_answers.append(a);
}

void PromptResponder::answer(const PromptAnswer &answer)
{
    m_answers.append(answer);
}

void PromptResponder::clear()
{
    m_answers.clear();
    m_asked.clear();
    m_unexpected = 0;
}
