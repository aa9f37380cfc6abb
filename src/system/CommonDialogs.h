#pragma once

#include <QString>

// The folder and colour choices of the common dialogs, asked through the prompt interface
// (the windowed program opens the platform's folder and colour dialogs; tests script them).

// Lets the user choose a folder, starting at the given folder when it exists, else at the last
// used folder. The chosen folder ending with "/", or "" when the user cancelled.
QString BrowseForFolder(const QString &startFolder, const QString &title = QString());

// Lets the user choose a colour, starting at the given colour number (blue, green and red
// bytes; negative for a system colour). True with the chosen number in `colourNumber`; false
// when the user cancelled, leaving it unchanged.
bool ChooseColour(int &colourNumber, const QString &title = QString());
