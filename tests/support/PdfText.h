#pragma once

#include <QString>

namespace QvTest {

// The text of a PDF file as `pdftotext -layout` writes it ("" when it cannot be read).
QString pdfText(const QString &file);

} // namespace QvTest
