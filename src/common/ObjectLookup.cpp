#include "common/ObjectLookup.h"

#include "common/NumberHelpers.h"

#include <cmath>

qint64 LookupIdentifier(const QVariant &idOrText)
{
    if (!idOrText.isValid() || idOrText.isNull())
        return 0;
    if (idOrText.typeId() == QMetaType::QString || idOrText.typeId() == QMetaType::QByteArray) {
        const double value = LeadingNumber(idOrText.toString());
        return std::isfinite(value) ? qint64(std::trunc(value)) : 0;
    }
    bool ok = false;
    const double value = idOrText.toDouble(&ok);
    return ok && std::isfinite(value) ? qint64(std::llround(value)) : 0;
}
