#include "exchange/UnreadableCellPolicy.h"

#include "common/MessageBox.h"
#include "common/PromptInterface.h"
#include "values/numericData.h"

#include <cmath>
#include <limits>

namespace {

// Long cell texts are shortened in the question.
QString shownText(const QString &text)
{
    constexpr int shown = 60;
    QString flat = text;
    flat.replace(u'\r', u' ').replace(u'\n', u' ');
    return flat.size() > shown ? flat.left(shown) + QStringLiteral("...") : flat;
}

} // namespace

UnreadableCellPolicy::Action UnreadableCellPolicy::decide(int lineNumber, const QString &fieldName,
                                                          const QString &cellText)
{
    if (m_asked)
        return m_answer;
    m_asked = true;
    const QString message =
        QStringLiteral("Line %1: the value \"%2\" cannot be stored in the field \"%3\".\r\n\r\n"
                       "What should happen with such rows for the rest of this import?")
            .arg(lineNumber)
            .arg(shownText(cellText), fieldName);
    const int answer = ShowMessageBox(message, 1, 5, QStringLiteral("Unreadable Value"), ibrCustom1, false, false,
                                      {QStringLiteral("Import With Defaults"), QStringLiteral("Skip Such Rows"),
                                       QStringLiteral("Stop transfer and exit")});
    switch (answer) {
    case ibrCustom1: m_answer = ImportWithDefaults; break;
    case ibrCustom2: m_answer = SkipRow; break;
    default: m_answer = StopRun; break;
    }
    return m_answer;
}

int IdentifierFromKeyText(const QString &keyText)
{
    if (!numericData::IsNumberText(keyText))
        return 0;
    numericData number;
    const double rounded = std::nearbyint(number.GetSafeDoubleValue(keyText));
    if (!std::isfinite(rounded) || rounded < 1 || rounded > double(std::numeric_limits<int>::max()))
        return 0;
    return int(rounded);
}
