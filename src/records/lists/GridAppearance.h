#pragma once

#include <QColor>

// The fixed look of a record grid and how it greys itself with the state of the parent record
// (RecordActivityState 0 deactivated, 1 active, 2 write-protected, 3 discarded). The grid stays
// usable in every state, so that its rows can still be read, selected and opened. The cells, the
// area below the rows and the header row are the program's light look and follow a dark desktop
// palette; the selection and the stale-value fill carry meaning and stay (their texts are made
// readable where they are painted).
class GridAppearance
{
public:
    static constexpr int rowHeightTwips = 350;
    static QColor cellBackground();
    static QColor emptyAreaBackground();
    static QColor selectionText() { return QColor(0, 0, 0); }
    // A relationship field's cell: the link that opens the related record.
    static QColor linkText() { return QColor(57, 96, 223); }
    // A computed cell whose stored result may be out of date.
    static QColor staleComputedBackground() { return QColor(250, 250, 200); }

    // The colours and states of one activity state; `known` is false for any other value,
    // which changes nothing.
    struct State {
        bool known = false;
        bool captionEnabled = true;
        QColor captionText;
        bool navigateEnabled = true;
        QColor headerText, headerBackground, selectionBackground;
    };
    static State forActivityState(int actState);
};
