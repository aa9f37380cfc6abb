#pragma once

#include <QString>

#include <memory>

class dbDesObject;

// The form designer's two counters for new items, both starting at 0 with each opening, and
// the defaults a new drawing gets. New items cascade along a diagonal: each position is used
// up whether or not an item is made with it. New drawings carry temporary identifiers -1, -2,
// ... until the design is saved.
class FormDrawingFactory
{
public:
    // What a new drawing takes from the designer: the catalog, the current tab and the font
    // a label starts with.
    struct Context
    {
        int tableID = 0;
        QString tabName;
        int tabOrder = 1;
        QString fontName;
        int fontSize = 10;
        int charset = 0;
    };

    // The next cascade position in twips, used for X and Y alike: the offset grows by 23
    // pixels from 50, stepping back 150 pixels once it passes 200; 15 twips a pixel.
    int GetNextFreePosition();
    // The next temporary identifier: -1, -2, ...
    int NextTempID() { return --m_lastTempID; }

    // A new drawing of a kind (line, rectangle, rounded rectangle, oval, label) with the
    // identifier and position given, on the current tab, with the defaults of its kind; a
    // label gets the text given and the context's font. It stores no size: the canvas gives it
    // the default size of its kind. nullptr for any other kind.
    static std::unique_ptr<dbDesObject> MakeDrawing(int kind, int id, int position,
                                                    const Context &context,
                                                    const QString &labelText = QString());

    // The font a new label starts with: the user's data font when a custom font is chosen,
    // else the program's standard data font ("Arial", 9.75 points stored as 10).
    static void LabelFont(bool useCustomFont, const QString &customName, double customSize,
                          QString *name, int *size);

private:
    int m_lastTempID = 0;
    int m_lastItemOffset = 0;
};
