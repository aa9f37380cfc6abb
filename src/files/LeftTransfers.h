#pragma once

// The transfers this computer left unfinished in the database: its tasks still queued or in
// progress, such as an upload whose transfer program was ended (killed, the computer shut
// down) in the middle of its work. The transfer program takes them up (a task it finds in
// progress is queued again by its next run), but only while it runs, and nothing else starts it
// until the next file is stored or opened; so each session takes them up as it begins.
class LeftTransfers
{
public:
    // Starts the background transfer (the installed hook) for each direction, upload first, in
    // which this computer has tasks queued or in progress. The number of directions started;
    // 0 when there is nothing left to do, -3 when the tasks cannot be read (nothing is started
    // and nothing is reported: the next session looks again).
    static int Resume();
};
