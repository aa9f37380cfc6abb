#pragma once

#include <QByteArray>
#include <QString>

namespace QvTest {

// The bytes of one part of a zip package (an .xlsx, an .ods); empty when the package or the
// part cannot be read.
QByteArray zipPart(const QString &path, const char *partName);

} // namespace QvTest
