#include "common/Trace.h"

#include <array>

namespace {
constexpr int ringSize = 10000;
std::array<int, ringSize> ring = {};
int ringSlot = 0;
QString lastError;
}

void TraceProcedure(int procNo, int errNo, int lineNo, const QString &description,
                    const QString &statementText)
{
    ring[size_t(ringSlot)] = procNo;
    ringSlot = (ringSlot + 1) % ringSize;
    ring[size_t(ringSlot)] = 0;
    Q_UNUSED(errNo);
    Q_UNUSED(lineNo);
    Q_UNUSED(description);
    Q_UNUSED(statementText);
}

QString lastErrorText()
{
    return lastError;
}

void setLastErrorText(const QString &text)
{
    lastError = text;
}
