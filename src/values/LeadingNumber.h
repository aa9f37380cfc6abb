#pragma once

#include <QString>

// The number a text begins with, as stored digits and typed parts are read: leading blanks are
// skipped, an optional sign, digits and one "." with decimals are read, and reading stops at the
// first character that cannot continue the number. A text without a leading number gives 0.
double LeadingNumber(const QString &text);

// LeadingNumber rounded to a whole number and held within the 32-bit range.
int LeadingWholeNumber(const QString &text);
