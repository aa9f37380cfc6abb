#pragma once

#include <QString>

// The words the system shows for check-box and record activity values, and the caption of a
// record window's general page. They are global preferences: the configuration load fills them
// after the login; until then, and in tests, they hold the defaults.
struct DisplayedTexts {
    QString displayedTextForTrue = QStringLiteral("Yes");
    QString displayedTextForFalse = QStringLiteral("No");
    QString displayedTextForActive = QStringLiteral("Active");
    QString displayedTextForInActive = QStringLiteral("Inactive");
    QString displayedTextForProtected = QStringLiteral("Protected");
    QString displayedTextForDiscarded = QStringLiteral("Discarded");
    QString displayedTextForGeneral = QStringLiteral("General");
};

// The process-wide displayed texts.
DisplayedTexts &displayedTexts();
void setDisplayedTexts(const DisplayedTexts &texts);
