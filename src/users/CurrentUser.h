#pragma once

// The identifier of the user who is logged on, process-wide: the value the audit stamps
// sysCreatedBy and sysModifiedBy receive and the owner of personal views. 0 until a login
// sets it (0 also marks rows the system installed). Conditions on user fields with the value
// -1 ("<<CURRENT USER>>") compare with it.
int currentUserID();
void setCurrentUserID(int userID);
