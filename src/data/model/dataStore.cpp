#include "data/model/dataStore.h"

#include "common/Trace.h"

namespace {
enum : int { procAddData = 6301, procCheckSelection = 6302 };
}

void dataStore::AddData(const QString &sInData)
{
    TraceProcedure(procAddData);
    if (sDataBuffer.capacity() < sDataBuffer.size() + sInData.size())
        sDataBuffer.reserve(sDataBuffer.size() + sInData.size() + (sDataBuffer.isEmpty() ? 1000000 : 10000000));
    sDataBuffer += sInData;
}

QString dataStore::GetData() const
{
    return sDataBuffer;
}

bool dataStore::CheckRecordInSelection(int lReqRecordID)
{
    TraceProcedure(procCheckSelection);
    if (dtScope != 15)
        return true;
    if (sSelRecListText.isEmpty() && !dtSelRecList.isEmpty()) {
        QStringList ids;
        for (int id : std::as_const(dtSelRecList))
            ids << QString::number(id);
        sSelRecListText = QLatin1Char('/') + ids.join(QLatin1Char('/')) + QLatin1Char('/');
    }
    return sSelRecListText.contains(QLatin1Char('/') + QString::number(lReqRecordID) + QLatin1Char('/'));
}

void dataStore::Kill()
{
    condColumn = nullptr;
    condCompColumn = nullptr;
    sortColumn = nullptr;
}
