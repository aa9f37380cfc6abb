#pragma once

class dbUser;

// The user who is logged on, process-wide. currentUser() is never null: before a login (and
// after ResetCurrentUser, which every connect-and-login run begins with) it is a fresh account
// of identifier 0; the login binds it to the cached account, and every user reload rebinds it
// to the new object of the same identifier. Binding an account also sets currentUserID(), so
// the two always agree.
dbUser &currentUser();
// Binds the current user. The account is not owned and must stay alive while bound, as the
// accounts of the user loads do; nullptr binds a fresh, empty account.
void setCurrentUser(dbUser *user);
// Binds a fresh, empty account (identifier 0).
void ResetCurrentUser();

// The identifier of the user who is logged on: the value the audit stamps sysCreatedBy and
// sysModifiedBy receive and the owner of personal views. 0 until a login sets it (0 also marks
// rows the system installed). Conditions on user fields with the value -1 ("<<CURRENT USER>>")
// compare with it. setCurrentUserID alone stamps rows without an account (tests).
int currentUserID();
void setCurrentUserID(int userID);

// Whether a login succeeded in this connect-and-login run: cleared at the start of each run,
// set by dbDatabase::TryLogin; the run loads the rest of the model when it is set and shuts the
// program down otherwise.
bool bLoginSucceeded();
void setLoginSucceeded(bool succeeded);
