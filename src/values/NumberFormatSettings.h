#pragma once

#include <QString>

// The number settings of a field placement that the number forms read: grouping symbols,
// fixed decimals, the texts before and after the number, and the digit mask.
struct NumberFormatSettings {
    bool numUseThousandSep = false;
    bool numUseFixedDecimals = false;
    int numDecimalCount = 0;
    QString numPreText;
    QString numAfterText;
    bool maskIsActive = false;
    QString maskString;   // "#" for each digit position
};
