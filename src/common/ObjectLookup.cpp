#include "common/ObjectLookup.h"

#include "common/NumberHelpers.h"

#include <cmath>

namespace {

// A number as an identifier; 0 when it is no finite number or does not fit in 64 bits.
qint64 identifierOf(double value)
{
    // 2^63 is the first value beyond the 64-bit range; its negation still fits.
    constexpr double beyond = 9223372036854775808.0;
    if (!std::isfinite(value) || value >= beyond || value < -beyond)
        return 0;
    return qint64(value);
}

} // namespace

qint64 LookupIdentifier(const QVariant &idOrText)
{
    if (!idOrText.isValid() || idOrText.isNull())
        return 0;
    if (idOrText.typeId() == QMetaType::QString || idOrText.typeId() == QMetaType::QByteArray)
        return identifierOf(std::trunc(LeadingNumber(idOrText.toString())));
    if (idOrText.typeId() == QMetaType::LongLong || idOrText.typeId() == QMetaType::Int)
        return idOrText.toLongLong();
    bool ok = false;
    const double value = idOrText.toDouble(&ok);
    return ok ? identifierOf(std::round(value)) : 0;
}
