#pragma once

// The identifier of the user logged on in this process; 0 before a login. Conditions on user
// fields with the value -1 ("<<CURRENT USER>>") compare with it.
int currentUserID();
// Set by the login, and by tests.
void setCurrentUserID(int userID);
