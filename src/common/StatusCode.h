#pragma once

// The status codes that members return (no exception crosses a public member). Older code
// returns the same values as bare numbers; they switch to these names as they are touched.
enum StatusCode : int {
    statusDone = 1,            // done
    statusRefused = -1,        // refused: invalid input, no right, a rule says no
    statusCancelled = -2,      // cancelled by the user
    statusDatabaseError = -3,  // a statement or the transaction failed
    statusUnexpected = -4      // an unexpected failure, reported through the trace
};
