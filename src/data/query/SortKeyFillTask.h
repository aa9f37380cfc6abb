#pragma once

#include "data/query/IndexFillTask.h"
#include "data/query/SortKeys.h"

#include <QElapsedTimer>

// Makes the sort keys of one indexed text field of the local file (SortKeys::Pending): the keys
// of the records in order of their identifiers, a step of some thousand records at a time (as
// many as take about a tenth of a second), each step recording how far it came; then, in one
// last step, the keys of records written meanwhile without one and the field's index on the
// keys. The index of the keys is dropped first where the rules changed: it is made again once,
// at the end, rather than kept in order through every step.
class SortKeyFillTask : public IndexFillTask
{
public:
    explicit SortKeyFillTask(const SortKeys::Pending &field) : m_field(field) {}
    QString what() const override;
    int step(IndexFillSession &session) override;

private:
    SortKeys::Pending m_field;
    bool m_begun = false;
    int m_rows = 5000;
};
