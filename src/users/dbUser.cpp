/*
 * Sends messages to an account, changes its memberships and password, checks its rights through
 * its groups, and deletes it together with the rows that depend on it. Methods that use the
 * database first fetch their system tables and give up when one is missing; deletion, membership
 * and password changes also demand a stored account. Sending and deleting span several rows and
 * commit only at their end. Membership and password changes write the account's row but leave this
 * object's fields alone, so they show here only after a reload. Passwords are hashed before they
 * are written, and checked against the text read from the database.
 */
#include "users/dbUser.h"

#include "common/AppRunning.h"
#include "common/CollectionHelpers.h"
#include "common/MessageBox.h"
#include "common/NumberHelpers.h"
#include "common/PromptInterface.h"
#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/model/dbRecord.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "system/Cipher.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUserGroup.h"
#include "values/DateTimeText.h"

#include <sodium.h>

namespace {

enum : int {
    procGetTitleName = 9101,
    procSendMessage = 9102,
    procUpdateUserOnlineStatusOnDB = 9103,
    procDeleteUserFromDB = 9107,
    procCheckGlobalAccessRight = 9108,
    procAddToUserGroup = 9109,
    procRemoveFromUserGroup = 9110,
    procRequestChangeUserPassword = 9111,
    procChangePassword = 9112,
    procVerifyUserPassword = 9113,
    procResetAuthRights = 9114,
    procKill = 9115,
    procHashUserPassword = 9116
};

enum : int {
    codeFieldSettings = 6,
    codeViews = 7,
    codeAccessRights = 12,
    codeMessages = 13,
    codeUsers = 4
};

constexpr int authorityUser = 7;
constexpr int systemUserType = 35;
constexpr int userCatalog = 1;
constexpr int passwordMaxLength = 25;
constexpr int passwordBoxWidth = 1800;

const QString listSeparator = QStringLiteral(",");
// The start of a stored password in the argon2id form.
constexpr const char *argon2Prefix = "$argon2id$";

// Counts the argon2 checks, both those of a real stored form and those run only for their cost, so
// the work done by different paths can be compared.
int verificationsRun = 0;

bool sodiumReady()
{
    // sodium_init gives 0 on the first start, 1 when the library already runs and -1 on failure,
    // hence the test for 0 or more. The answer is kept, so a failed start is not tried again.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The bound system table of the code; reported under the procedure when the model bound none.
dbTable *requireTable(int tableCode, int procNo, int line)
{
    dbTable *table = systemTableByCode(tableCode);
    if (!table)
        TraceProcedure(-procNo, 91, line, QStringLiteral("The system table %1 is not loaded").arg(tableCode));
    return table;
}

// True for a stored account; reported under the procedure otherwise.
bool isStored(const dbUser &user, int procNo, int line)
{
    // An empty account, such as a lookup with the check flag returns, has identifier 0 and is
    // stopped here before any statement is built for it.
    if (user.ID >= 1)
        return true;
    TraceProcedure(-procNo, 5, line, QStringLiteral("The user account is not stored"));
    return false;
}

// One entry of the password dialog: the trimmed text, or nothing when the user cancelled.
bool askPassword(const QString &title, const QString &header, QString *entry)
{
    PromptRequest request;
    request.kind = PromptKind::PasswordInput;
    request.title = title;
    request.message = header;
    request.context = passwordMaxLength;
    request.inputBoxWidth = passwordBoxWidth;
    const PromptAnswer answer = promptInterface().ask(request);
    // An empty entry confirmed with OK is an answer too, not a cancellation. The caller's text is
    // written only when this function returns true.
    if (answer.result != ibrOkValue && answer.result != ibrOkEmpty)
        return false;
    *entry = answer.text.trimmed();
    return true;
}

// Writes the membership list of the account's row.
int writeMemberships(const dbUser &user, const QStringList &groupIDs, int procNo)
{
    dbTable *users = requireTable(codeUsers, procNo, __LINE__);
    if (!users)
        return statusUnexpected;
    sqlQuery q;
    // Replaces the whole list in one column: "3,7" with group 9 added is written as "3,7,9".
    q.insertUpdateSetColumnValByName(QStringLiteral("userGroupMemberships"), JoinItems(groupIDs, listSeparator), users);
    return q.sqlUpdateSingleRowByID(users, user.ID);
}

} // namespace

QString dbUser::getTitleName(bool bFixAndChar) const
{
    TraceProcedure(procGetTitleName);
    // Escaping is for captions that would take a single ampersand as the mark of a shortcut key;
    // other callers want the plain name.
    return bFixAndChar ? EscapeAmpersands(realName) : realName;
}

int dbUser::SendMessage(const QString &sMsgText, int expireTime, int popMsgType, bool bIsUrgent)
{
    Q_UNUSED(popMsgType)
    TraceProcedure(procSendMessage);
    dbTable *messages = requireTable(codeMessages, procSendMessage, __LINE__);
    if (!messages)
        return statusUnexpected;
    // A message is two rows, the sender's copy and the recipient's. The transaction keeps one from
    // being stored without the other.
    TransactionScope transaction;
    if (!transaction.isOpen()) {
        TraceProcedure(-procSendMessage, 3, __LINE__, QStringLiteral("Could not open a transaction"));
        return statusDatabaseError;
    }
    const int sender = currentUser().ID;
    sqlQuery q;
    q.insertUpdateSetColumnValByName(QStringLiteral("msgFromUserID"), sender, messages);
    q.insertUpdateSetColumnValByName(QStringLiteral("msgToUserID"), ID, messages);
    q.insertUpdateSetColumnValByName(QStringLiteral("msgPriority"), bIsUrgent ? 1 : 0, messages);
    q.insertUpdateSetColumnValByName(QStringLiteral("msgExpireTime"), expireTime, messages);
    q.insertUpdateSetColumnValByName(QStringLiteral("msgText"), sMsgText, messages);
    q.insertUpdateSetColumnValByName(QStringLiteral("msgOwnerID"), sender, messages);
    q.insertUpdateSetColumnValByName(QStringLiteral("msgBox"), 1, messages);
    // The query keeps its column values after this insert, so the second row needs only a new
    // owner and box. Clearing or recreating it in between would lose the text and the other
    // values.
    int result = q.sqlInsert(messages);
    if (result == statusDone) {
        // The recipient's copy: the same values and audit stamps, in the inbox of this account.
        q.insertUpdateSetColumnValByName(QStringLiteral("msgOwnerID"), ID, messages);
        q.insertUpdateSetColumnValByName(QStringLiteral("msgBox"), 0, messages);
        result = q.sqlInsert(messages);
    }
    // Reached without a commit when either insert failed; that insert's status is then returned as
    // it is.
    if (result == statusDone)
        result = transaction.commit();
    return result;
}

int dbUser::updateUserOnlineStatusOnDB()
{
    TraceProcedure(procUpdateUserOnlineStatusOnDB);
    dbTable *users = requireTable(codeUsers, procUpdateUserOnlineStatusOnDB, __LINE__);
    if (!users)
        return 0;
    // Shutdown switches the running flag off before it writes the user offline.
    const int state = bAppRunning() ? currentUser().prefOnlineStatus : 0;
    sqlQuery q;
    // A failed update shows only in the returned status and is not reported by the query.
    q.bDisableErrorReporting = true;
    q.insertUpdateSetColumnValByName(QStringLiteral("lastCheckOutTime"), GetNowDBDateTime(22), users);
    q.insertUpdateSetColumnValByName(QStringLiteral("onlineStatus"), state, users);
    return q.sqlUpdateSingleRowByID(users, ID);
}

int dbUser::DeleteUserFromDB()
{
    TraceProcedure(procDeleteUserFromDB);
    dbTable *users = requireTable(codeUsers, procDeleteUserFromDB, __LINE__);
    dbTable *rights = requireTable(codeAccessRights, procDeleteUserFromDB, __LINE__);
    dbTable *views = requireTable(codeViews, procDeleteUserFromDB, __LINE__);
    dbTable *messages = requireTable(codeMessages, procDeleteUserFromDB, __LINE__);
    dbTable *fieldSettings = requireTable(codeFieldSettings, procDeleteUserFromDB, __LINE__);
    // All five tables are fetched before the first change, so a missing one ends the call with
    // nothing deleted, after each missing table has been reported.
    if (!users || !rights || !views || !messages || !fieldSettings)
        return statusUnexpected;
    if (!isStored(*this, procDeleteUserFromDB, __LINE__))
        return statusRefused;
    TransactionScope transaction;
    if (!transaction.isOpen()) {
        TraceProcedure(-procDeleteUserFromDB, 3, __LINE__, QStringLiteral("Could not open a transaction"));
        return statusDatabaseError;
    }

    // Records that named the account in a user field name nobody now.
    for (dbTable *catalog : allTablesByID()) {
        // Only user catalogs are searched, and in them only fields of the system user type, so an
        // ordinary number that happens to equal the identifier is left alone.
        if (!catalog || catalog->tableType != userCatalog)
            continue;
        for (dbColumn *field : catalog->dbColsByID) {
            if (!field || field->dataType != systemUserType)
                continue;
            sqlQuery clear;
            // One update per field covers all its records: when account 12 is deleted, a field
            // holding 12 gets 0 and other values stay.
            clear.insertUpdateSetColumnValue(field, 0);
            clear.setWhereCondition(field, 1, ID, 1);
            clear.sqlUpdate(catalog);
        }
    }

    sqlQuery directives;
    // The identifier alone does not say which kind of authority a row belongs to, so the rows are
    // narrowed by the user authority as well.
    directives.setWhereConditionByName(rights, QStringLiteral("authAuthority"), 1, authorityUser, 1);
    directives.setWhereConditionByName(rights, QStringLiteral("authUserID"), 1, ID, 1);
    int result = directives.sqlDelete(rights);
    if (result != statusDone)
        return result;

    sqlQuery ownViews;
    ownViews.selFillColumnListByName(QStringLiteral("ID"), views);
    ownViews.setWhereConditionByName(views, QStringLiteral("userID"), 1, ID, 1);
    result = ownViews.sqlSelect(views);
    if (result != statusDone)
        return result;
    // The identifiers are collected first, so that the views' own delete statements do not run
    // while this result is still being read.
    QList<int> viewIDs;
    while (const std::unique_ptr<dbRecord> row = ownViews.sqlGetNextRow())
        viewIDs << row->ID;
    for (int viewID : std::as_const(viewIDs)) {
        // Only the identifier is filled in; the deletion has to manage without the view's other
        // fields.
        dbView view;
        view.ID = viewID;
        result = view.DeleteViewFromDB();
        if (result != statusDone)
            return result;
    }

    sqlQuery ownMessages;
    ownMessages.setWhereConditionByName(messages, QStringLiteral("msgFromUserID"), 1, ID, 2);
    ownMessages.setWhereConditionByName(messages, QStringLiteral("msgToUserID"), 1, ID, 2);
    ownMessages.sqlDelete(messages);

    sqlQuery settings;
    settings.setWhereConditionByName(fieldSettings, QStringLiteral("sysCreatedBy"), 1, ID, 1);
    result = settings.sqlDelete(fieldSettings);
    if (result != statusDone)
        return result;

    sqlQuery row;
    // The account's own row goes last, after the rows that refer to it. The earlier returns leave
    // the transaction uncommitted.
    result = row.sqlDeleteSingleRowByID(users, ID);
    if (result != statusDone)
        return result;
    return transaction.commit();
}

bool dbUser::CheckGlobalAccessRight(int reqRight) const
{
    TraceProcedure(procCheckGlobalAccessRight);
    // The first active group that grants the right settles the answer, and later groups are not
    // looked up.
    for (const QString &item : SplitToCollection(userGroupMemberships, listSeparator)) {
        const dbUserGroup *group = GetUserGroupByID(LeadingWholeNumber(item), false);
        // A membership that names no loaded group refuses at once. With the list "3,99,7" and no
        // group 99, a grant by group 3 still counts, but group 7 is not asked.
        if (!group)
            return false;
        // An inactive group grants nothing.
        if (group->isActive && group->CheckUserGroupAccessRight(reqRight))
            return true;
    }
    return false;
}

int dbUser::addToUserGroup(const dbUserGroup *targetUserGroup)
{
    TraceProcedure(procAddToUserGroup);
    if (!targetUserGroup) {
        TraceProcedure(-procAddToUserGroup, 91, __LINE__, QStringLiteral("No user group given"));
        return statusUnexpected;
    }
    if (!isStored(*this, procAddToUserGroup, __LINE__))
        return statusRefused;
    const QString groupID = QString::number(targetUserGroup->ID);
    // An account that is already a member counts as done without a write, so the list gets no
    // duplicate.
    if (TextMatchesCondition(userGroupMemberships, groupID, 10))
        return statusDone;
    QStringList groupIDs = SplitToCollection(userGroupMemberships, listSeparator);
    groupIDs.append(groupID);
    return writeMemberships(*this, groupIDs, procAddToUserGroup);
}

int dbUser::removeFromUserGroup(const dbUserGroup *targetUserGroup)
{
    TraceProcedure(procRemoveFromUserGroup);
    if (!targetUserGroup) {
        TraceProcedure(-procRemoveFromUserGroup, 91, __LINE__, QStringLiteral("No user group given"));
        return statusUnexpected;
    }
    if (!isStored(*this, procRemoveFromUserGroup, __LINE__))
        return statusRefused;
    QStringList groupIDs = SplitToCollection(userGroupMemberships, listSeparator);
    // Compares whole items, so removing group 1 leaves 11 and 21 in the list.
    const qsizetype at = groupIDs.indexOf(QString::number(targetUserGroup->ID));
    // Not being a member is already the wanted state and counts as done.
    if (at < 0)
        return statusDone;
    groupIDs.removeAt(at);
    return writeMemberships(*this, groupIDs, procRemoveFromUserGroup);
}

int dbUser::RequestChangeUserPassword()
{
    TraceProcedure(procRequestChangeUserPassword);
    // Only two entries that differ start another round, and then both are asked again; every other
    // outcome returns.
    for (;;) {
        QString entry, again;
        if (!askPassword(QStringLiteral("Change Login Password"), QStringLiteral("Enter NEW password:"), &entry))
            return statusCancelled;
        if (!askPassword(QStringLiteral("Verify NEW Password"), QStringLiteral("    Retype password:"), &again))
            return statusCancelled;
        // Both entries were trimmed when read, so blanks at the ends make no difference here,
        // while letter case does.
        if (entry != again) {
            ShowMessageBox(QStringLiteral("Failed to change password. \r\nEntries do not match! Please try again"),
                           2, 0, QStringLiteral("Change Password"), ibrOk);
            continue;
        }
        // Whatever kept the password from being stored, the caller gets the same status as for a
        // cancelled dialog; the precise status of ChangePassword is not passed on.
        if (ChangePassword(entry) == statusDone) {
            ShowMessageBox(QStringLiteral("Password changed successfully."), 0, 0, QStringLiteral("Password Changed"),
                           ibrOk);
            return statusDone;
        }
        ShowMessageBox(QStringLiteral("Failed to change password"), 2, 0, QStringLiteral("Change Password"), ibrOk);
        return statusCancelled;
    }
}

int dbUser::ChangePassword(const QString &sNewPassword)
{
    TraceProcedure(procChangePassword);
    dbTable *users = requireTable(codeUsers, procChangePassword, __LINE__);
    if (!users)
        return statusUnexpected;
    if (!isStored(*this, procChangePassword, __LINE__))
        return statusRefused;
    // Hashed before the query is built, so the plain password does not become part of a statement.
    const QString stored = HashUserPassword(sNewPassword);
    if (stored.isEmpty())
        return statusUnexpected;  // reported by the hashing
    sqlQuery q;
    q.insertUpdateSetColumnValByName(QStringLiteral("loginPassword"), stored, users);
    return q.sqlUpdateSingleRowByID(users, ID);
}

// Tells three outcomes apart: statusDone for a match, statusRefused for a wrong password or an
// unknown account, and 0 when the table or the read failed and nothing could be checked.
int dbUser::verifyUserPassword(const QString &sPassword, bool *storedInOldForm) const
{
    TraceProcedure(procVerifyUserPassword);
    // Cleared before the first return, so the caller never reads an unset flag after a failure.
    if (storedInOldForm)
        *storedInOldForm = false;
    dbTable *users = requireTable(codeUsers, procVerifyUserPassword, __LINE__);
    if (!users)
        return 0;
    sqlQuery q;
    int read = 0;
    const QString stored = q.sqlSelectSingleColumnByID(users, QStringLiteral("loginPassword"), ID, &read);
    // A read status of 0 means that no row has this identifier. The password is still run through
    // a full check, so the answer takes about as long as for a known account.
    if (read == 0) {
        VerifyAgainstFixedForm(sPassword);
        return statusRefused;   // no such account
    }
    if (read != statusDone)
        return 0;
    // Set by the stored text alone, whether or not the password matches; a caller that wants to
    // renew the stored form must also look at the result.
    if (storedInOldForm)
        *storedInOldForm = !stored.startsWith(QLatin1String(argon2Prefix));
    return VerifyStoredPassword(sPassword, stored) ? statusDone : statusRefused;
}

void dbUser::ResetAuthRights()
{
    // Clears the rights held in memory and leaves the database untouched, so a later load has to
    // start from no rights at all.
    TraceProcedure(procResetAuthRights);
    allowAuthControl = 0;
    allowDBconfig = false;
    allowSysSettings = false;
    allowRemoveProtection = false;
    allowPublicViews = false;
    allowPrivateViews = false;
}

void dbUser::Kill()
{
    // Only traced; no field is changed and nothing is released.
    TraceProcedure(procKill);
}

QString dbUser::HashUserPassword(const QString &password)
{
    TraceProcedure(procHashUserPassword);
    if (!sodiumReady()) {
        TraceProcedure(-procHashUserPassword, 1, __LINE__, QStringLiteral("The password hashing library did not start"));
        return QString();
    }
    // VerifyStoredPassword has to turn the password into the same UTF-8 bytes, or passwords with
    // letters outside ASCII would no longer match.
    const QByteArray bytes = password.toUtf8();
    char form[crypto_pwhash_STRBYTES] = {};
    // The library draws a new random salt for each call, so hashing one password twice gives two
    // different texts. The text carries its salt and cost settings, which is why checking needs no
    // further column and why two forms cannot be compared as strings.
    if (crypto_pwhash_str_alg(form, bytes.constData(), quint64(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13)
        != 0) {
        TraceProcedure(-procHashUserPassword, 7, __LINE__, QStringLiteral("Out of memory while hashing a password"));
        return QString();
    }
    return QString::fromLatin1(form);
}

bool dbUser::VerifyStoredPassword(const QString &password, const QString &stored)
{
    // The prefix alone chooses the form, so a text without it is treated as the old one.
    if (stored.startsWith(QLatin1String(argon2Prefix))) {
        const QByteArray form = stored.toLatin1();
        const QByteArray bytes = password.toUtf8();
        ++verificationsRun;
        // The library reads salt and cost from the stored text, so forms made with other cost
        // settings still verify. When it did not start, the answer is no.
        return sodiumReady() && crypto_pwhash_str_verify(form.constData(), bytes.constData(), quint64(bytes.size())) == 0;
    }
    // The old form costs what the new one does, so that its accounts cannot be told by time.
    VerifyAgainstFixedForm(password);
    // The first colon ends the hash, and all that follows is the salt, even if it holds colons
    // itself. A text without a colon, an empty one included, matches no password.
    const qsizetype colon = stored.indexOf(QLatin1Char(':'));
    if (colon < 0 || stored.isEmpty())
        return false;
    const QByteArray expected = stored.toLatin1();
    // Rebuilds the complete stored text from the entered password and the stored salt: for
    // "<hash>:xy" the salt is "xy", and the result again ends in ":xy".
    const QByteArray given = StoredPasswordForm(password, stored.mid(colon + 1)).toLatin1();
    // Compared in constant time; a stored text of another length never matches.
    if (given.size() != expected.size() || !sodiumReady())
        return false;
    return sodium_memcmp(given.constData(), expected.constData(), size_t(given.size())) == 0;
}

void dbUser::VerifyAgainstFixedForm(const QString &password)
{
    // A form made once per run from a password nobody can type.
    static const QString fixedForm = HashUserPassword(NewUniqueCode(32));
    // Without a fixed form there is nothing to run against, and the call returns uncounted; no
    // result depends on it.
    if (fixedForm.isEmpty())
        return;
    const QByteArray form = fixedForm.toLatin1();
    const QByteArray bytes = password.toUtf8();
    ++verificationsRun;
    // Only the time it takes counts: the answer is always no.
    [[maybe_unused]] const int refused = crypto_pwhash_str_verify(form.constData(), bytes.constData(), quint64(bytes.size()));
}

int dbUser::passwordVerifications()
{
    return verificationsRun;
}

QString dbUser::StoredPasswordForm(const QString &password, const QString &salt)
{
    // Password "ab" with salt "xy" is hashed as "abxy", and ":xy" is put behind the digits. The
    // order of password and salt must stay, or texts already stored in this form would no longer
    // match. ChangePassword does not write this form.
    return GetMD5Hex(password + salt, 32) + QLatin1Char(':') + salt;
}
