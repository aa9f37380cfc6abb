#pragma once

#include <QString>

// The folder and colour choices of the common dialogs, asked through the prompt interface
// (the windowed program opens the platform's folder and colour dialogs; tests script them).

// Lets the user choose a folder, starting at the given folder when it exists, else at the last
// used folder, else in the documents folder. The chosen folder ending with "/", or "" when the
// user cancelled.
QString BrowseForFolder(const QString &startFolder, const QString &title = QString());

// Lets the user choose a file to open (mode 1) or a path to save to (mode 2). Filter names and
// their extension lists are joined by "&", the extensions of one entry by ";" ("PDF&Text" and
// "pdf&txt;log"); missing names or extensions give the single entry "All Files" / "*". The
// dialog starts in the folder of startPath, else in the last used folder of its kind, else in
// the documents folder, with the file name filled in, and remembers the folder chosen. A save
// into the program folder is refused. A name saved without extension gets the first extension
// of the chosen filter (none for "*"); when a file of that name exists, the user is asked
// whether to replace it. The chosen full path, or "" when the user cancelled.
QString ShowFileDialog(int mode, const QString &filterNames, const QString &filterExtensions, int filterIndex,
                       const QString &startPath, const QString &fileName);

// Lets the user choose a colour, starting at the given colour number (blue, green and red
// bytes; negative for a system colour). True with the chosen number in `colourNumber`; false
// when the user cancelled, leaving it unchanged.
bool ChooseColour(int &colourNumber, const QString &title = QString());

// A font as the font choice offers and answers it: name, size in points (fractions kept),
// bold, italic and character set.
struct ChosenFont {
    QString name;
    double size = 10;
    bool bold = false;
    bool italic = false;
    int charset = 0;
};

// Lets the user choose a font, starting at the one given. True with the chosen font in `font`;
// false when the user cancelled, leaving it unchanged. A chosen font without a name or with a
// size of 0 or less counts as cancelled.
bool ChooseFont(ChosenFont &font, const QString &title = QString());
