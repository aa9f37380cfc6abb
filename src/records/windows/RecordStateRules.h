#pragma once

#include <QString>

// The rules of a record window's state display and of its task timer, without widgets: the
// record-state picture and tooltip by activity state, the header colours and arrow picture by
// modified state, the steps of the activity state that leave the window "hot locked", and the
// delay of the computed-field recalculation counted in timer ticks.
class RecordStateRules
{
public:
    // The picture key and tooltip of an activity state (0 deactivated, 1 active, 2 write
    // protected, 3 discarded); false for any other state, which leaves both as they were.
    static bool statePicture(int actStatus, QString *pictureKey, QString *tooltip);
    // The fore colour (a Windows colour value, blue-green-red) of the two header labels.
    static int headerColour(bool modified) { return modified ? 3289840 : 14639161; }
    // The key of the header's arrow picture.
    static QString arrowPictureKey(bool modified);
    // True when a window that moved its record from one activity state to the other may offer
    // to take the step back: active to write-protected, write-protected to discarded.
    static bool raisesHotLock(int fromState, int toState);

    // The delay of the computed-field recalculation, counted in task-timer ticks: 0 nothing is
    // pending; a change restarts it at 1; each tick counts it up and the third tick after the
    // last change clears it and returns true (the recalculation is due).
    static void restartDelay(int &counter) { counter = 1; }
    static bool tickDelay(int &counter);
};
