/*
 * Tests accounts, their passwords, messages, online states, group rights, deletion and loading
 * against SQLite and PostgreSQL databases. A typical test opens a database, inserts rows, loads
 * them into the user and group caches, calls the model object and then reads the tables back with
 * plain SQL, so the stored result is checked apart from the objects. The current user, the clock,
 * the running flag and the two caches are shared global state; cleanup resets the first three, and
 * openDatabase clears the caches. A row added after a load cannot be found through GetUserByID
 * until the next reload.
 */
#include "TestMain.h"
#include "TestPg.h"
#include "PromptResponder.h"
#include "UsersFixture.h"

#include "app/InitGlobals.h"
#include "common/AppRunning.h"
#include "common/ManualClock.h"
#include "common/MousePointer.h"
#include "common/PromptInterface.h"
#include "data/connection/dbConnection.h"
#include "data/model/DeletionSteps.h"
#include "data/model/dbDatabase.h"
#include "reports/ReportDeletionSteps.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"
#include "users/dbUserGroup.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace UsersFixture;

namespace {

// The loaded account of the identifier (the users are reloaded first).
dbUser *loadedUser(int id)
{
    currentDatabase().ReloadAllUsers(false);
    return GetUserByID(id, false);
}

QString storedPassword(int userID)
{
    return one(QStringLiteral("SELECT loginPassword FROM KS_sysUsers WHERE ID=%1").arg(userID));
}

QString memberships(int userID)
{
    return one(QStringLiteral("SELECT userGroupMemberships FROM KS_sysUsers WHERE ID=%1").arg(userID));
}

QString modifiedOn(int userID)
{
    return one(QStringLiteral("SELECT sysModifiedOn FROM KS_sysUsers WHERE ID=%1").arg(userID));
}

// The rights of a group as one text: allowAuthControl, then every flag as "1" or "0" in the
// order of the rights string (positions 2-6 and 11-18).
QString rightsSignature(const dbUserGroup &g)
{
    // Fourteen characters come out: the stored text 21 gives 2 for allowAuthControl, 1 for
    // allowDBconfig and then twelve zeros.
    QString s = QString::number(g.allowAuthControl);
    for (bool flag : {g.allowDBconfig, g.allowSysSettings, g.allowPublicViews, g.allowPrivateViews,
                      g.allowRemoveProtection, g.recRead, g.recCreate, g.recUpdate, g.recDelete, g.recActivate,
                      g.recProtect, g.recImport, g.recExport})
        s += flag ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// Makes KS_sysMessages refuse an insert into an inbox (msgBox 0).
bool refuseInboxInserts(const QString &engine)
{
    // Only msgBox 0 is refused, so the sender's copy with msgBox 1 could still go in; the failure
    // hits one of the two inserts of a message and not both. SQLite can raise the error in the
    // trigger body, PostgreSQL needs a function first, which the trigger then names.
    if (engine == QLatin1String("sqlite"))
        return run(QStringLiteral("CREATE TRIGGER refuse_inbox BEFORE INSERT ON KS_sysMessages WHEN NEW.msgBox = 0 "
                                  "BEGIN SELECT RAISE(ABORT, 'inbox refused'); END"))
            .ok;
    return run(QStringLiteral("CREATE FUNCTION refuse_inbox() RETURNS trigger AS $$ BEGIN IF NEW.msgBox = 0 THEN "
                              "RAISE EXCEPTION 'inbox refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"))
               .ok
        && run(QStringLiteral("CREATE TRIGGER refuse_inbox BEFORE INSERT ON KS_sysMessages FOR EACH ROW "
                              "EXECUTE FUNCTION refuse_inbox()"))
               .ok;
}

QDateTime at(const QString &digits)
{
    return QDateTime::fromString(digits, QStringLiteral("yyyyMMddHHmmss"));
}

} // namespace

// Opens a fresh database of the engine (skipped without the test server); REUSE_DATABASE keeps
// the one a reusing test left open, for rows that only add rows of their own.
#define OPEN_DATABASE(engine) OPEN_ENGINE(engine, false)
// A row that reuses the database finds the accounts of earlier rows in it, so it has to look at
// its own identifiers and must not count whole tables.
#define REUSE_DATABASE(engine) OPEN_ENGINE(engine, true)
// Has to stand in the test function itself, since a failing QVERIFY returns from the function it
// is expanded in. The do-while makes the macro one statement that takes a semicolon.
#define OPEN_ENGINE(engine, reuse)                                                                 \
    do {                                                                                           \
        if ((engine) == QLatin1String("postgres"))                                                 \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY(openEngine(engine, reuse));                                                        \
    } while (false)

// Qt Test runs the private slots in their order here and calls a test once for each row its _data
// slot adds. initTestCase runs once before them, cleanup after each row, also after a failed one,
// and cleanupTestCase at the end.
class tst_users : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;

    bool openEngine(const QString &engine, bool reuse = false)
    {
        return openDatabase(engine, m_dataRoot, QStringLiteral("qv_tst_users"), reuse);
    }


private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        InitGlobals();
    }

    void cleanup()
    {
        // A ManualClock lives on the stack of the test and is gone when this runs, so its pointer
        // has to be dropped here. The running flag is switched on again after tests that play a
        // shutdown, since the loads do nothing while it is off.
        setClock(nullptr);
        setAppRunning(true);
        ResetCurrentUser();
    }

    void cleanupTestCase()
    {
        // The connection is closed before m_root removes the folder with the SQLite file, which
        // happens when the test object is destroyed.
        currentConnection().DisconnectDB();
    }

    // ---- passwords ---------------------------------------------------------------------------

    void storedPasswordsAreSaltedDigests_data() { TestPg::addEngineRows(); }
    void storedPasswordsAreSaltedDigests()
    {
        QFETCH(QString, engine);
        OPEN_DATABASE(engine);
        TraceCounter errors;
        const int id = addUser(QStringLiteral("ann"));
        dbUser *ann = loadedUser(id);
        QVERIFY(ann);
        // The form is an Argon2id text with 65536 KiB of memory, two passes and one lane. The 22
        // characters are an unpadded 16-byte salt, as 22 times 6 bits hold 128, and the 43 are a
        // 32-byte hash.
        const QRegularExpression form(
            QStringLiteral("^\\$argon2id\\$v=19\\$m=65536,t=2,p=1\\$[A-Za-z0-9+/]{22}\\$[A-Za-z0-9+/]{43}$"));

        QCOMPARE(ann->ChangePassword(QStringLiteral("Secret1")), 1);
        const QString first = storedPassword(id);
        QVERIFY2(form.match(first).hasMatch(), qPrintable(first));
        QCOMPARE(ann->ChangePassword(QStringLiteral("Secret1")), 1);
        const QString second = storedPassword(id);
        QVERIFY2(form.match(second).hasMatch(), qPrintable(second));
        QVERIFY(first != second);   // a new salt every time
        QCOMPARE(ann->verifyUserPassword(QStringLiteral("Secret1")), 1);
        QCOMPARE(ann->verifyUserPassword(QStringLiteral("Secret2")), -1);
        // The first text is put back over the second: it still verifies, so the salt is taken from
        // the stored text and not from what the last change left in the object.
        QVERIFY(run(QStringLiteral("UPDATE KS_sysUsers SET loginPassword='%1' WHERE ID=%2").arg(first).arg(id)).ok);
        QCOMPARE(ann->verifyUserPassword(QStringLiteral("Secret1")), 1);

        // The database's own administrator is stored by the same rule.
        dbUser *admin = nullptr;
        for (dbUser *user : allUsersByID()) {
            if (user->loginName == QLatin1String("admin"))
                admin = user;
        }
        QVERIFY(admin);
        // The password depends on the engine: empty for SQLite, and for PostgreSQL one with quotes
        // and a blank. An empty password is thus stored as a digest as well, and the login name
        // does not open the account.
        QCOMPARE(admin->verifyUserPassword(adminPassword(engine)), 1);
        QCOMPARE(admin->verifyUserPassword(QStringLiteral("admin")), -1);
        QVERIFY(form.match(storedPassword(admin->ID)).hasMatch());
        QCOMPARE(errors.count(), 0);
    }

    void verifyUserPassword_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("tried");
        QTest::addColumn<int>("expected");
        // This form is built from a password and a given salt and holds one colon. The rows take
        // it apart by removing the colon, adding a second one or keeping the first 32 characters,
        // and each of these must be refused.
        const QString secret = dbUser::StoredPasswordForm(QStringLiteral("Secret1"), QStringLiteral("0123456789ABCDEF"));
        QTest::newRow("the right password") << secret << QStringLiteral("Secret1") << 1;
        QTest::newRow("one letter in the other case") << secret << QStringLiteral("secret1") << -1;
        QTest::newRow("stored without colon") << QString(secret).remove(QLatin1Char(':')) << QStringLiteral("Secret1")
                                              << -1;
        // An empty column is no password at all: it refuses even an empty entry. An account with
        // an empty password holds a digest of the empty text instead, and that one accepts the
        // empty entry.
        QTest::newRow("empty stored, empty tried") << QString() << QString() << -1;
        QTest::newRow("empty stored, password tried") << QString() << QStringLiteral("Secret1") << -1;
        QTest::newRow("empty password tried") << secret << QString() << -1;
        QTest::newRow("empty password stored and tried")
            << dbUser::StoredPasswordForm(QString(), QStringLiteral("00000000000000AA")) << QString() << 1;
        QTest::newRow("digest only") << secret.left(32) << QStringLiteral("Secret1") << -1;
        QTest::newRow("two colons") << secret + QStringLiteral(":X") << QStringLiteral("Secret1") << -1;
        // The same function has to tell two stored forms apart, so the Argon2id text is tried
        // whole, with a wrong password and with its last character missing.
        const QString argon = dbUser::HashUserPassword(QStringLiteral("Secret1"));
        QTest::newRow("new form, the right password") << argon << QStringLiteral("Secret1") << 1;
        QTest::newRow("new form, another password") << argon << QStringLiteral("Secret2") << -1;
        QTest::newRow("new form, cut short") << argon.left(argon.size() - 1) << QStringLiteral("Secret1") << -1;
        QTest::newRow("new form of the empty password") << dbUser::HashUserPassword(QString()) << QString() << 1;
    }
    void verifyUserPassword()
    {
        QFETCH(QString, stored);
        QFETCH(QString, tried);
        QFETCH(int, expected);
        QVERIFY(openEngine(QStringLiteral("sqlite"), true));
        const int id = addUser(QStringLiteral("pw"));
        QVERIFY(run(QStringLiteral("UPDATE KS_sysUsers SET loginPassword='%1' WHERE ID=%2").arg(stored).arg(id)).ok);
        // A bare object with nothing but the identifier is enough, so the answer has to come from
        // the row in the table. The login name pw is repeated in the reused database, and the
        // identifier keeps the rows apart.
        dbUser user;
        user.ID = id;
        QCOMPARE(user.verifyUserPassword(tried), expected);
    }

    void passwordChangeAsksTwiceUntilTheEntriesAgree_data() { TestPg::addEngineRows(); }
    void passwordChangeAsksTwiceUntilTheEntriesAgree()
    {
        QFETCH(QString, engine);
        OPEN_DATABASE(engine);
        dbUser *ann = loadedUser(addUser(QStringLiteral("ann")));
        QVERIFY(ann);
        PromptResponder prompts;
        // Answers are used in the order they are queued. The first round differs only in the case
        // of one letter and leads to the mismatch message, so the requests 0, 1 and 2 belong to
        // it; the second round gives 3, 4 and the success message at 5.
        prompts.answer(ibrOkValue, QStringLiteral("first"));
        prompts.answer(ibrOkValue, QStringLiteral("firsT"));
        prompts.answer(ibrOk);  // the mismatch message
        prompts.answer(ibrOkValue, QStringLiteral("  new one  "));
        prompts.answer(ibrOkValue, QStringLiteral("new one"));
        prompts.answer(ibrOk);  // the success message
        QCOMPARE(ann->RequestChangeUserPassword(), 1);
        QCOMPARE(prompts.unexpected(), 0);
        QCOMPARE(prompts.asked().size(), 6);
        for (int i : {0, 1, 3, 4}) {
            const PromptRequest &input = prompts.asked().at(i);
            QCOMPARE(input.kind, PromptKind::PasswordInput);
            QCOMPARE(input.inputBoxWidth, 1800);
            QCOMPARE(input.context.toInt(), 25);
            QCOMPARE(input.defaultText, QString());
            const bool firstOfRound = i == 0 || i == 3;
            QCOMPARE(input.title, firstOfRound ? QStringLiteral("Change Login Password") : QStringLiteral("Verify NEW Password"));
            QCOMPARE(input.message, firstOfRound ? QStringLiteral("Enter NEW password:") : QStringLiteral("    Retype password:"));
        }
        const PromptRequest &mismatch = prompts.asked().at(2);
        QCOMPARE(mismatch.kind, PromptKind::MessageBox);
        QCOMPARE(mismatch.message, QStringLiteral("Failed to change password. \r\nEntries do not match! Please try again"));
        QCOMPARE(mismatch.title, QStringLiteral("Change Password"));
        QCOMPARE(mismatch.msgType, 2);
        const PromptRequest &done = prompts.asked().at(5);
        QCOMPARE(done.message, QStringLiteral("Password changed successfully."));
        QCOMPARE(done.title, QStringLiteral("Password Changed"));
        // The blanks around the entry were cut before it was compared and stored.
        // verifyUserPassword does not trim what it is given, so the entry with its blanks is
        // refused.
        QCOMPARE(ann->verifyUserPassword(QStringLiteral("new one")), 1);
        QCOMPARE(ann->verifyUserPassword(QStringLiteral("  new one  ")), -1);
    }

    void passwordChangeEnds_data()
    {
        QTest::addColumn<QList<int>>("results");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("verifies");   // the password that verifies afterwards
        // Each row pairs results and texts by index, so a message box that is only confirmed still
        // needs an empty text in its place. For a cancel the result is -2 and the old password
        // stays.
        QTest::newRow("cancel at the first entry") << QList<int>{ibrCancel} << QStringList{QString()} << -2
                                                   << QStringLiteral("old");
        QTest::newRow("cancel at the second entry") << QList<int>{ibrOkValue, ibrCancel}
                                                    << QStringList{QStringLiteral("x"), QString()} << -2
                                                    << QStringLiteral("old");
        QTest::newRow("cancel after a mismatch") << QList<int>{ibrOkValue, ibrOkValue, ibrOk, ibrCancel}
                                                 << QStringList{QStringLiteral("a"), QStringLiteral("b"), QString(), QString()}
                                                 << -2 << QStringLiteral("old");
        // Empty entries are accepted: two of them agree and make the password empty. Three blanks
        // are trimmed to the same empty text and so match the empty second entry.
        QTest::newRow("two empty entries") << QList<int>{ibrOkEmpty, ibrOkEmpty, ibrOk}
                                           << QStringList{QString(), QString(), QString()} << 1 << QString();
        QTest::newRow("blanks only") << QList<int>{ibrOkValue, ibrOkEmpty, ibrOk}
                                     << QStringList{QStringLiteral("   "), QString(), QString()} << 1 << QString();
    }
    void passwordChangeEnds()
    {
        QFETCH(QList<int>, results);
        QFETCH(QStringList, texts);
        QFETCH(int, expected);
        QFETCH(QString, verifies);
        QVERIFY(openEngine(QStringLiteral("sqlite")));
        dbUser *ann = loadedUser(addUser(QStringLiteral("ann")));
        QVERIFY(ann);
        QCOMPARE(ann->ChangePassword(QStringLiteral("old")), 1);
        PromptResponder prompts;
        for (int i = 0; i < results.size(); ++i)
            prompts.answer(results.at(i), texts.at(i));
        QCOMPARE(ann->RequestChangeUserPassword(), expected);
        QCOMPARE(prompts.unexpected(), 0);
        // No answer may be left over: in the row with the mismatch this shows that the second
        // round was really asked.
        QCOMPARE(prompts.pending(), 0);
        QCOMPARE(ann->verifyUserPassword(verifies), 1);
    }

    void passwordChangeThatFailsSaysSo()
    {
        QVERIFY(openEngine(QStringLiteral("sqlite")));
        TraceCounter errors;
        dbUser unsaved;   // no row to change
        PromptResponder prompts;
        prompts.answer(ibrOkValue, QStringLiteral("pw"));
        prompts.answer(ibrOkValue, QStringLiteral("pw"));
        prompts.answer(ibrOk);
        // The result is -2 as after a cancel; the last message and the reported error are what
        // tell a failed write from a cancelled entry.
        QCOMPARE(unsaved.RequestChangeUserPassword(), -2);
        QCOMPARE(prompts.asked().last().message, QStringLiteral("Failed to change password"));
        QCOMPARE(prompts.asked().last().title, QStringLiteral("Change Password"));
        QCOMPARE(prompts.asked().last().msgType, 2);
        QCOMPARE(errors.count(), 1);
    }

    // ---- messages ----------------------------------------------------------------------------

    void sendMessageWritesTwoCopies_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("toSelf");
        // Writing to oneself is a case of its own because both copies then have the same owner and
        // only msgBox tells them apart.
        QTest::newRow("sqlite, to another") << QStringLiteral("sqlite") << false;
        QTest::newRow("sqlite, to oneself") << QStringLiteral("sqlite") << true;
        QTest::newRow("postgres, to another") << QStringLiteral("postgres") << false;
        QTest::newRow("postgres, to oneself") << QStringLiteral("postgres") << true;
    }
    void sendMessageWritesTwoCopies()
    {
        QFETCH(QString, engine);
        QFETCH(bool, toSelf);
        OPEN_DATABASE(engine);
        ManualClock clock(at(QStringLiteral("20240315101500")));
        setClock(&clock);
        const int senderID = addUser(QStringLiteral("ann"));
        const int recipientID = toSelf ? senderID : addUser(QStringLiteral("bob"));
        currentDatabase().ReloadAllUsers(false);
        // SendMessage is called on the recipient; the sender is the current user, so he has to be
        // set first.
        setCurrentUser(GetUserByID(senderID, false));
        dbUser *recipient = GetUserByID(recipientID, false);
        QVERIFY(recipient);

        // The quotes in the text check that it reaches the table unchanged. The second argument
        // ends up in msgExpireTime and the last one, true, as priority 1.
        QCOMPARE(recipient->SendMessage(QStringLiteral("Call 'me' back"), 90, 0, true), 1);
        // Ordered by msgBox downwards, so the sender's copy with msgBox 1 comes first and the
        // recipient's with 0 second. They differ in msgBox and msgOwnerID only; both name the
        // sender as creator and modifier.
        const QList<QStringList> copies = rows(QStringLiteral(
            "SELECT msgFromUserID, msgToUserID, msgPriority, msgExpireTime, msgText, msgOwnerID, msgBox, sysCreatedBy, "
            "sysCreatedOn, sysModifiedBy, sysModifiedOn FROM KS_sysMessages ORDER BY msgBox DESC"));
        const QString from = QString::number(senderID), to = QString::number(recipientID);
        const QString now = QStringLiteral("20240315101500");
        QCOMPARE(copies,
                 (QList<QStringList>{
                     {from, to, QStringLiteral("1"), QStringLiteral("90"), QStringLiteral("Call 'me' back"), from,
                      QStringLiteral("1"), from, now, from, now},
                     {from, to, QStringLiteral("1"), QStringLiteral("90"), QStringLiteral("Call 'me' back"), to,
                      QStringLiteral("0"), from, now, from, now}}));

        QCOMPARE(recipient->SendMessage(QStringLiteral("later"), 5, 0, false), 1);
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM KS_sysMessages WHERE msgText='later' AND msgPriority=0")),
                 QStringLiteral("2"));
    }

    void sendMessageFailureLeavesNoCopy_data() { TestPg::addEngineRows(); }
    void sendMessageFailureLeavesNoCopy()
    {
        QFETCH(QString, engine);
        OPEN_DATABASE(engine);
        const int annID = addUser(QStringLiteral("ann"));
        const int bobID = addUser(QStringLiteral("bob"));
        currentDatabase().ReloadAllUsers(false);
        setCurrentUser(GetUserByID(annID, false));
        QVERIFY(refuseInboxInserts(engine));
        TraceCounter errors;
        QCOMPARE(GetUserByID(bobID, false)->SendMessage(QStringLiteral("lost"), 5, 0, false), -3);
        // The trigger would let the sender's copy in, so an empty table shows that the two copies
        // are kept or given up together.
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM KS_sysMessages")), QStringLiteral("0"));
        QVERIFY(errors.count() >= 1);
    }

    // ---- online state ------------------------------------------------------------------------

    void onlineStateWrite_data() { TestPg::addEngineRows(); }
    void onlineStateWrite()
    {
        QFETCH(QString, engine);
        OPEN_DATABASE(engine);
        ManualClock clock(at(QStringLiteral("20240315101500")));
        setClock(&clock);
        const int id = addUser(QStringLiteral("ann"), true, QString(), 0);
        dbUser *ann = loadedUser(id);
        ann->prefOnlineStatus = 2;
        setCurrentUser(ann);
        QCOMPARE(currentUserID(), id);
        QCOMPARE(ann->updateUserOnlineStatusOnDB(), 1);
        QCOMPARE(rows(QStringLiteral("SELECT onlineStatus, lastCheckOutTime FROM KS_sysUsers WHERE ID=%1").arg(id)),
                 (QList<QStringList>{{QStringLiteral("2"), QStringLiteral("20240315101500")}}));
        // Shutdown switches the running flag off before it writes the user offline.
        clock.advance(3);
        // With the flag off, 0 is written although prefOnlineStatus is still 2. The clock is 3
        // seconds further, so 101503 proves that the check-out time is written again too.
        setAppRunning(false);
        QCOMPARE(ann->updateUserOnlineStatusOnDB(), 1);
        QCOMPARE(rows(QStringLiteral("SELECT onlineStatus, lastCheckOutTime FROM KS_sysUsers WHERE ID=%1").arg(id)),
                 (QList<QStringList>{{QStringLiteral("0"), QStringLiteral("20240315101503")}}));
    }

    // ---- group memberships and rights --------------------------------------------------------

    void groupMembership_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("groupID");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("written");
        for (const QString &engine : {QStringLiteral("sqlite"), QStringLiteral("postgres")}) {
            const QByteArray e = engine.toLatin1();
            // 14,40 contains the digit 4 twice but not the group 4, so the list must be compared
            // number by number; the new group goes to the end. A group that is already listed
            // leaves the row unwritten.
            QTest::newRow(e + ", 4 added to 14,40") << engine << true << QStringLiteral("14,40") << 4
                                                    << QStringLiteral("14,40,4") << true;
            QTest::newRow(e + ", 4 added to 1,4,7") << engine << true << QStringLiteral("1,4,7") << 4
                                                    << QStringLiteral("1,4,7") << false;
            QTest::newRow(e + ", 4 added to none") << engine << true << QString() << 4 << QStringLiteral("4") << true;
            // Only the first match is taken out: 3,5,3 becomes 5,3. In 13,35 no entry equals 3, so
            // nothing is written, and removing the only entry leaves an empty list.
            QTest::newRow(e + ", 3 removed from 3,5,3") << engine << false << QStringLiteral("3,5,3") << 3
                                                        << QStringLiteral("5,3") << true;
            QTest::newRow(e + ", 3 removed from 13,35") << engine << false << QStringLiteral("13,35") << 3
                                                        << QStringLiteral("13,35") << false;
            QTest::newRow(e + ", 5 removed from 5") << engine << false << QStringLiteral("5") << 5 << QString() << true;
        }
    }
    void groupMembership()
    {
        QFETCH(QString, engine);
        QFETCH(bool, adding);
        QFETCH(QString, before);
        QFETCH(int, groupID);
        QFETCH(QString, after);
        QFETCH(bool, written);
        REUSE_DATABASE(engine);
        ManualClock clock(at(QStringLiteral("20240315101500")));
        setClock(&clock);
        // The row is inserted at 10:15:00 and the change happens 60 seconds later, so
        // sysModifiedOn shows whether it was written: 101600 after an update, still 101500 without
        // one. The clock has to be set before the insert.
        const int id = addUser(QStringLiteral("ann"), true, before);
        dbUser *ann = loadedUser(id);
        clock.advance(60);
        // The group needs an identifier only; no row with it has to exist. The call gives 1 also
        // when the list stays as it was.
        dbUserGroup group;
        group.ID = groupID;
        QCOMPARE(adding ? ann->addToUserGroup(&group) : ann->removeFromUserGroup(&group), 1);
        QCOMPARE(memberships(id), after);
        QCOMPARE(modifiedOn(id), written ? QStringLiteral("20240315101600") : QStringLiteral("20240315101500"));
        // The object keeps its list until the next load.
        QCOMPARE(ann->userGroupMemberships, before);
    }

    void globalRightsComeFromActiveGroups_data()
    {
        QTest::addColumn<QString>("memberships");
        QTest::addColumn<QString>("granted");   // one "1"/"0" per code 0 to 7
        // The characters stand for the codes 0 to 7 of CheckGlobalAccessRight. The rights add up
        // over the active groups in the list, and the inactive group 2 gives nothing although its
        // text grants everything.
        QTest::newRow("no groups") << QString() << QStringLiteral("00000000");
        QTest::newRow("reader") << QStringLiteral("1") << QStringLiteral("10000000");
        QTest::newRow("inactive group that grants all") << QStringLiteral("2") << QStringLiteral("00000000");
        QTest::newRow("reader and inactive") << QStringLiteral("2,1") << QStringLiteral("10000000");
        QTest::newRow("editor and reader") << QStringLiteral("1,3") << QStringLiteral("11110000");
        QTest::newRow("exporter") << QStringLiteral("4") << QStringLiteral("00000101");
        // An unknown identifier ends the check with an error: group 3 behind it would grant four
        // rights, but none is given.
        QTest::newRow("unknown group first") << QStringLiteral("99,3") << QStringLiteral("00000000");
    }
    void globalRightsComeFromActiveGroups()
    {
        QFETCH(QString, memberships);
        QFETCH(QString, granted);
        struct Group {
            int id;
            bool active;
            const char *rights;
        };
        // The vector owns the groups and the cache gets plain pointers to them, so it has to stay
        // in scope as long as the cache refers to them.
        std::vector<std::unique_ptr<dbUserGroup>> groups;
        allUserGroupsByID().Clear();
        // The record rights start at the eleventh character, in the order read, create, update,
        // delete, activity, protect, import, export. The codes swap create and update. Group 4 has
        // its ones at positions 16 and 18, protect and export, which are the codes 5 and 7 and
        // give 00000101.
        for (const Group &g : {Group{1, true, "0000000000100000"}, Group{2, false, "211111000011111111"},
                               Group{3, true, "000000000011110000"}, Group{4, true, "000000000000000101"}}) {
            auto group = std::make_unique<dbUserGroup>();
            group->ID = g.id;
            group->isActive = g.active;
            group->ugOptionSet = QString::fromLatin1(g.rights);
            group->DecodeOptionSet();
            allUserGroupsByID().Add(group.get(), QString::number(g.id));
            groups.push_back(std::move(group));
        }
        TraceCounter errors;
        dbUser user;
        user.userGroupMemberships = memberships;
        QString answers;
        for (int code = 0; code <= 7; ++code)
            answers += user.CheckGlobalAccessRight(code) ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(answers, granted);
        QVERIFY(!user.CheckGlobalAccessRight(8));
        QVERIFY(!user.CheckGlobalAccessRight(-1));
        QCOMPARE(errors.count() > 0, memberships.startsWith(QLatin1String("99")));
        // Emptied before the vector goes out of scope and destroys the groups.
        allUserGroupsByID().Clear();
    }

    void rightsStrings_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("rights");   // rightsSignature
        QTest::addColumn<QString>("kept");     // ugOptionSet after decoding
        QTest::addColumn<QString>("built");
        const QString zeros28(28, QLatin1Char('0'));
        // A short text is filled with zeros to 30 characters on decoding: 21 keeps its two digits
        // and gets 28 zeros.
        QTest::newRow("21") << QStringLiteral("21") << QStringLiteral("21000000000000") << QStringLiteral("21") + zeros28
                            << QStringLiteral("21") + zeros28;
        QTest::newRow("empty") << QString() << QStringLiteral("00000000000000") << QString(30, QLatin1Char('0'))
                               << QString(30, QLatin1Char('0'));
        // The nines at positions 7 to 10 and 19 to 30 belong to no right. Decoding leaves them in
        // ugOptionSet, while BuildOptionSet writes zeros there.
        QTest::newRow("reserved positions zeroed") << QStringLiteral("211111999911111111999999999999")
                                                   << QStringLiteral("21111111111111")
                                                   << QStringLiteral("211111999911111111999999999999")
                                                   << QStringLiteral("211111000011111111000000000000");
        // Only the character 1 sets a flag, so 2 and T count as not granted. The first position is
        // no flag but a number, which is why it is built as 1 here and as 2 in the first row.
        QTest::newRow("2 and T are no flags") << QStringLiteral("12T2T00000T2T2T2T2") << QStringLiteral("10000000000000")
                                              << QStringLiteral("12T2T00000T2T2T2T2000000000000")
                                              << QStringLiteral("1") + QString(29, QLatin1Char('0'));
        QTest::newRow("a letter for the management right") << QStringLiteral("X1") << QStringLiteral("01000000000000")
                                                           << QStringLiteral("X1") + zeros28
                                                           << QStringLiteral("01") + zeros28;
        QTest::newRow("longer than 30") << QStringLiteral("1000000000100000000000000000001111")
                                        << QStringLiteral("10000010000000")
                                        << QStringLiteral("1000000000100000000000000000001111")
                                        << QStringLiteral("10000000001") + QString(19, QLatin1Char('0'));
        QTest::newRow("every record right") << QStringLiteral("0000000000111111110000")
                                            << QStringLiteral("00000011111111")
                                            << QStringLiteral("000000000011111111") + QString(12, QLatin1Char('0'))
                                            << QStringLiteral("000000000011111111") + QString(12, QLatin1Char('0'));
    }
    void rightsStrings()
    {
        QFETCH(QString, stored);
        QFETCH(QString, rights);
        QFETCH(QString, kept);
        QFETCH(QString, built);
        dbUserGroup group;
        group.ugOptionSet = stored;
        group.DecodeOptionSet();
        QCOMPARE(rightsSignature(group), rights);
        QCOMPARE(group.ugOptionSet, kept);
        QCOMPARE(group.BuildOptionSet(), built);
        // Checked a second time because BuildOptionSet must return its text without changing
        // ugOptionSet.
        QCOMPARE(group.ugOptionSet, kept);
    }

    void groupAnswersRecordActions()
    {
        dbUserGroup group;
        // Ones at the positions 11, 13, 15 and 17 grant read, update, activity and import. As
        // codes these are 0, 1, 4 and 6, because update is the third record position but code 1.
        group.ugOptionSet = QStringLiteral("0000000000") + QStringLiteral("10101010");
        group.DecodeOptionSet();
        // Codes: 0 read, 1 update, 2 create, 3 delete, 4 activity, 5 protect, 6 import, 7 export.
        const QList<bool> expected = {true, true, false, false, true, false, true, false};
        for (int code = 0; code <= 7; ++code)
            QCOMPARE(group.CheckUserGroupAccessRight(code), expected.at(code));
        QVERIFY(!group.CheckUserGroupAccessRight(8));
        QVERIFY(!group.CheckUserGroupAccessRight(-1));
        // The flags are changed after decoding while ugOptionSet keeps the old text, so the result
        // below shows that the text is built from the flags.
        group.allowAuthControl = 2;
        group.recRead = group.recUpdate = group.recActivate = group.recImport = false;
        QCOMPARE(group.BuildOptionSet(), QStringLiteral("2") + QString(29, QLatin1Char('0')));
        group.groupName = QStringLiteral("Sales & Service");
        // With true an ampersand is doubled, as Qt takes a single one in a label for a shortcut
        // mark.
        QCOMPARE(group.getTitleName(true), QStringLiteral("Sales && Service"));
        QCOMPARE(group.getTitleName(false), QStringLiteral("Sales & Service"));
    }

    void deletingAGroup_data() { TestPg::addEngineRows(); }
    void deletingAGroup()
    {
        QFETCH(QString, engine);
        OPEN_DATABASE(engine);
        TraceCounter errors;
        const int builtInID = one(QStringLiteral("SELECT ID FROM KS_sysUserGroups")).toInt();
        const QString b = QString::number(builtInID);
        const int salesID = addGroup(QStringLiteral("Sales"), true, QStringLiteral("1"));
        const QString s = QString::number(salesID);
        const int annID = addUser(QStringLiteral("ann"), true, s + QLatin1Char(',') + b);
        const int bobID = addUser(QStringLiteral("bob"), true, b + QLatin1Char(',') + s + QLatin1Char(',') + b);
        const int carlID = addUser(QStringLiteral("carl"), true, s);
        // Two directives for the built-in group, one for Sales, and below one for the account ann:
        // four in all, of which two must be left after the deletion.
        for (int groupID : {builtInID, salesID, builtInID})
            QVERIFY(addRow(12, {QStringLiteral("authAuthority"), QStringLiteral("authUserGroupID")}, {8, groupID}));
        QVERIFY(addRow(12, {QStringLiteral("authAuthority"), QStringLiteral("authUserID")}, {7, annID}));
        currentDatabase().ReloadAllUsers(false);
        currentDatabase().ReloadAllUserGroups();
        const QString adminMemberships = memberships(allUsersByID().at(0)->ID);

        // The built-in group leaves every list and loses its directives, but keeps its row.
        QCOMPARE(GetUserGroupByID(builtInID, false)->DeleteUserGroupFromDB(), 1);
        QCOMPARE(memberships(annID), s);
        // bob listed the built-in group twice. From b,s,b only the first b goes, which leaves s,b.
        QCOMPARE(memberships(bobID), s + QLatin1Char(',') + b);
        QCOMPARE(memberships(carlID), s);
        QCOMPARE(count(QStringLiteral("SELECT ID FROM KS_sysUserGroups WHERE ID=%1").arg(builtInID)), 1);
        QCOMPARE(count(QStringLiteral("SELECT ID FROM KS_sysAccessRights WHERE authUserGroupID=%1").arg(builtInID)), 0);
        QCOMPARE(count(QStringLiteral("SELECT ID FROM KS_sysAccessRights")), 2);
        // The first loaded account is the administrator; he was in the built-in group alone, so
        // his list must now be empty.
        QVERIFY(adminMemberships == b);
        QCOMPARE(memberships(allUsersByID().at(0)->ID), QString());

        // A group that no loaded account lists: its directives and its row go, no account changes.
        const int unusedID = addGroup(QStringLiteral("Unused"), false, QString());
        QVERIFY(addRow(12, {QStringLiteral("authAuthority"), QStringLiteral("authUserGroupID")}, {8, unusedID}));
        const QList<QStringList> accountsBefore = rows(QStringLiteral("SELECT ID, userGroupMemberships, sysModifiedOn FROM KS_sysUsers ORDER BY ID"));
        dbUserGroup unused;
        unused.ID = unusedID;
        unused.groupName = QStringLiteral("Unused");
        QCOMPARE(unused.DeleteUserGroupFromDB(), 1);
        QCOMPARE(count(QStringLiteral("SELECT ID FROM KS_sysUserGroups WHERE ID=%1").arg(unusedID)), 0);
        QCOMPARE(count(QStringLiteral("SELECT ID FROM KS_sysAccessRights WHERE authUserGroupID=%1").arg(unusedID)), 0);
        QCOMPARE(rows(QStringLiteral("SELECT ID, userGroupMemberships, sysModifiedOn FROM KS_sysUsers ORDER BY ID")),
                 accountsBefore);
        QCOMPARE(errors.count(), 0);
    }

    // ---- deleting an account -----------------------------------------------------------------

    void deletingAnAccount_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("viewFails");
        QTest::newRow("sqlite") << QStringLiteral("sqlite") << false;
        QTest::newRow("sqlite, a view cannot be deleted") << QStringLiteral("sqlite") << true;
        QTest::newRow("postgres") << QStringLiteral("postgres") << false;
        QTest::newRow("postgres, a view cannot be deleted") << QStringLiteral("postgres") << true;
    }
    void deletingAnAccount()
    {
        QFETCH(QString, engine);
        QFETCH(bool, viewFails);
        OPEN_DATABASE(engine);
        QVERIFY(addUserCatalogs());
        const int annID = addUser(QStringLiteral("ann"));
        const int bobID = addUser(QStringLiteral("bob"));
        const QString a = QString::number(annID), b = QString::number(bobID);
        // Task one names ann as agent and owner, task two as owner only, task three not at all, so
        // both kinds of reference are covered. The two-argument arg replaces all places in one
        // pass.
        QVERIFY(run(QStringLiteral("INSERT INTO KT_Tasks (KC_Title, KC_Agent, sysOwnerID, sysCreatedBy) VALUES "
                                   "('one', %1, %1, %2), ('two', %2, %1, %2), ('three', %2, %2, %2)").arg(a, b)).ok);
        QVERIFY(run(QStringLiteral("INSERT INTO KT_Notes (KC_Reviewer) VALUES (%1), (%2)").arg(a, b)).ok);
        QVERIFY(addRow(12, {QStringLiteral("authAuthority"), QStringLiteral("authUserID")}, {7, annID}));
        QVERIFY(addRow(12, {QStringLiteral("authAuthority"), QStringLiteral("authUserID")}, {7, bobID}));
        QList<int> annViews;
        for (const QString &name : {QStringLiteral("Mine"), QStringLiteral("Also mine")}) {
            annViews << addRow(7, {QStringLiteral("viewName"), QStringLiteral("viewType"), QStringLiteral("userID")},
                               {name, 2, annID});
            QVERIFY(annViews.last());
            QVERIFY(addRow(10, {QStringLiteral("viewID"), QStringLiteral("itemID")}, {annViews.last(), 1}));
        }
        const int bobView = addRow(7, {QStringLiteral("viewName"), QStringLiteral("viewType"), QStringLiteral("userID")},
                                   {QStringLiteral("His"), 2, bobID});
        QVERIFY(addRow(10, {QStringLiteral("viewID"), QStringLiteral("itemID")}, {bobView, 1}));
        setCurrentUserID(bobID);
        // Only the message bob sent to himself has nothing to do with ann, so it is the only one
        // that may be left.
        for (const auto &[from, to] : {std::pair{annID, bobID}, std::pair{bobID, annID}, std::pair{bobID, bobID}})
            QVERIFY(addRow(13, {QStringLiteral("msgFromUserID"), QStringLiteral("msgToUserID")}, {from, to}));
        // The rows of table code 6 name no user in their values; what ties them to an account is
        // sysCreatedBy, which the insert takes from the current user. So the user is switched
        // before each of the two inserts and stays bob afterwards, who is not the one to be
        // deleted.
        setCurrentUserID(annID);
        QVERIFY(addRow(6, {QStringLiteral("parentColumnID")}, {1}));
        setCurrentUserID(bobID);
        QVERIFY(addRow(6, {QStringLiteral("parentColumnID")}, {2}));
        dbUser *ann = loadedUser(annID);
        QVERIFY(ann);

        // Sorted by ID so that the rows can be compared one to one with a later read. The order of
        // the statements matters as well, since the tasks are read again by index 0.
        const QStringList everything = {
            QStringLiteral("SELECT ID, KC_Agent, sysOwnerID FROM KT_Tasks ORDER BY ID"),
            QStringLiteral("SELECT ID, KC_Reviewer FROM KT_Notes ORDER BY ID"),
            QStringLiteral("SELECT ID, authUserID FROM KS_sysAccessRights ORDER BY ID"),
            QStringLiteral("SELECT ID, userID FROM KS_sysViews ORDER BY ID"),
            QStringLiteral("SELECT ID, viewID FROM KS_sysFilterItems ORDER BY ID"),
            QStringLiteral("SELECT ID, msgFromUserID, msgToUserID FROM KS_sysMessages ORDER BY ID"),
            QStringLiteral("SELECT ID, sysCreatedBy FROM KS_sysFieldSettings ORDER BY ID"),
            QStringLiteral("SELECT ID, loginName FROM KS_sysUsers ORDER BY ID")};
        QList<QList<QStringList>> before;
        for (const QString &sql : everything)
            before << rows(sql);

        TraceCounter errors;
        if (viewFails) {
            // The replaced step refuses ann's second view with -3 and accepts the first, so the
            // deletion as a whole fails. After that all eight selects must read as before, which
            // holds only if no part of the deletion is kept.
            const int refused = annViews.last();
            RegisterDeletionStep(DeletedObject::View, DeletionStep::ViewReportSections,
                                 [refused](int viewID) { return viewID == refused ? -3 : 1; });
            QVERIFY(ann->DeleteUserFromDB() != 1);
            // The steps are registered for the whole program, so the usual one is put back before
            // the comparisons, which leave the function at the first difference.
            RegisterReportDeletionSteps();
            for (int i = 0; i < everything.size(); ++i)
                QCOMPARE(rows(everything.at(i)), before.at(i));
            return;
        }
        QCOMPARE(ann->DeleteUserFromDB(), 1);
        QCOMPARE(errors.count(), 0);
        QCOMPARE(rows(everything.at(0)).size(), 3);
        for (const QStringList &task : rows(everything.at(0))) {
            QVERIFY(task.at(1) != a);
            QVERIFY(task.at(2) != a);
        }
        QCOMPARE(count(QStringLiteral("SELECT ID FROM KT_Notes WHERE KC_Reviewer=%1").arg(a)), 0);
        QCOMPARE(count(QStringLiteral("SELECT ID FROM KT_Notes WHERE KC_Reviewer=%1").arg(b)), 1);
        QCOMPARE(rows(QStringLiteral("SELECT authUserID FROM KS_sysAccessRights")), (QList<QStringList>{{b}}));
        QCOMPARE(rows(QStringLiteral("SELECT ID FROM KS_sysViews WHERE userID<>0")),
                 (QList<QStringList>{{QString::number(bobView)}}));
        QCOMPARE(rows(QStringLiteral("SELECT viewID FROM KS_sysFilterItems WHERE viewID<>0 AND viewID IN (%1, %2, %3)")
                          .arg(annViews.at(0)).arg(annViews.at(1)).arg(bobView)),
                 (QList<QStringList>{{QString::number(bobView)}}));
        QCOMPARE(rows(QStringLiteral("SELECT msgFromUserID, msgToUserID FROM KS_sysMessages")), (QList<QStringList>{{b, b}}));
        QCOMPARE(rows(QStringLiteral("SELECT sysCreatedBy FROM KS_sysFieldSettings")), (QList<QStringList>{{b}}));
        QCOMPARE(count(QStringLiteral("SELECT ID FROM KS_sysUsers WHERE ID=%1").arg(annID)), 0);
        // The caches are not touched.
        QVERIFY(GetUserByID(annID, false));
    }

    // ---- the loads ---------------------------------------------------------------------------

    void usersAndGroupsLoad_data() { TestPg::addEngineRows(); }
    void usersAndGroupsLoad()
    {
        QFETCH(QString, engine);
        OPEN_DATABASE(engine);
        TraceCounter errors;
        const int annID = addUser(QStringLiteral("ann"), true, QStringLiteral("3,1"), 2, QStringLiteral("20240315101500"));
        const int gusID = addUser(QStringLiteral("gus"), false);
        // The text has 13 characters with ones at positions 11 and 12, so the group may read and
        // create but not update, and it is filled to 30 characters by the load.
        const int clerksID = addGroup(QStringLiteral("Clerks"), false, QStringLiteral("0000000000110"));
        currentDatabase().ReloadAllUsers(false);
        currentDatabase().ReloadAllUserGroups();

        QCOMPARE(allUsersByID().Count(), 3);   // the administrator, ann and gus
        dbUser *ann = GetUserByID(annID, false);
        QVERIFY(ann);
        QCOMPARE(ann->loginName, QStringLiteral("ann"));
        QCOMPARE(ann->realName, QStringLiteral("ann & Co"));
        QVERIFY(ann->isActive);
        QCOMPARE(ann->userGroupMemberships, QStringLiteral("3,1"));
        // The check-out time is a number made of the fourteen digits, which needs 64 bits; the
        // logon time stays text.
        QCOMPARE(ann->lastCheckOutTime, Q_INT64_C(20240315101500));
        QCOMPARE(ann->lastLogonTime, QStringLiteral("20240101080000"));
        QCOMPARE(ann->onlineStatus, 2);
        QVERIFY(!GetUserByID(gusID, false)->isActive);
        QCOMPARE(allUserGroupsByID().Count(), 2);
        dbUserGroup *clerks = GetUserGroupByID(clerksID, false);
        QVERIFY(clerks);
        QVERIFY(!clerks->isActive);
        QCOMPARE(clerks->ugOptionSet, QStringLiteral("000000000011") + QString(18, QLatin1Char('0')));
        QVERIFY(clerks->recRead && clerks->recCreate && !clerks->recUpdate);
        QVERIFY(GetUserGroupByID(1, false)->isActive);
        QCOMPARE(GetUserGroupByID(1, false)->allowAuthControl, 2);

        // An account taken before a reload stays readable; the cache holds a new one.
        QVERIFY(run(QStringLiteral("UPDATE KS_sysUsers SET realName='Ann Archer' WHERE ID=%1").arg(annID)).ok);
        dbUserGroup *clerksBefore = clerks;
        currentDatabase().ReloadAllUsers(false);
        currentDatabase().ReloadAllUserGroups();
        QCOMPARE(ann->realName, QStringLiteral("ann & Co"));
        QCOMPARE(clerksBefore->groupName, QStringLiteral("Clerks"));
        QVERIFY(GetUserByID(annID, false) != ann);
        QCOMPARE(GetUserByID(annID, false)->realName, QStringLiteral("Ann Archer"));
        QCOMPARE(errors.count(), 0);
    }

    void userLoadRebindsTheCurrentUser_data() { TestPg::addEngineRows(); }
    void userLoadRebindsTheCurrentUser()
    {
        QFETCH(QString, engine);
        OPEN_DATABASE(engine);
        const int annID = addUser(QStringLiteral("ann"));
        QVERIFY(addRow(3, {QStringLiteral("configUserID"), QStringLiteral("configName"), QStringLiteral("configValue")},
                       {annID, QStringLiteral("onlineStatus"), QStringLiteral("3")}));
        // Before the login the fresh current user matches no account.
        currentDatabase().ReloadAllUsers(false);
        QCOMPARE(currentUser().ID, 0);
        QCOMPARE(currentUserID(), 0);

        dbUser *ann = GetUserByID(annID, false);
        setCurrentUser(ann);
        QCOMPARE(currentUserID(), annID);
        QCOMPARE(ann->prefOnlineStatus, 0);
        // With true the settings are read as well, so prefOnlineStatus goes from 0 to the stored
        // 3. No row holds the snooze minutes, so 10 is the value without a setting. The current
        // user is now the new object with the same identifier.
        currentDatabase().ReloadAllUsers(true);
        QVERIFY(&currentUser() != ann);
        QCOMPARE(currentUser().ID, annID);
        QCOMPARE(currentUser().prefOnlineStatus, 3);
        QCOMPARE(currentUser().prefAlrDefaultSnoozeMin, 10);
        QCOMPARE(currentUserID(), annID);

        // An account whose row went keeps the current user as he was.
        dbUser *bound = &currentUser();
        QVERIFY(run(QStringLiteral("DELETE FROM KS_sysUsers WHERE ID=%1").arg(annID)).ok);
        currentDatabase().ReloadAllUsers(false);
        // Compared by address: the current user is still the object from before this load,
        // although the cache no longer has it.
        QCOMPARE(&currentUser(), bound);
        QVERIFY(!allUsersByID().contains(QString::number(annID)));
    }

    void loadsRestThoughShutdownAndRestoreThePointer_data() { TestPg::addEngineRows(); }
    void loadsRestThoughShutdownAndRestoreThePointer()
    {
        QFETCH(QString, engine);
        OPEN_DATABASE(engine);
        currentDatabase().ReloadAllUsers(false);
        currentDatabase().ReloadAllUserGroups();
        // Added while the caches hold one account and one group. The loads with the flag off must
        // return without clearing or filling them, so the counts stay 1 and late appears only once
        // the flag is on.
        addUser(QStringLiteral("late"));
        addGroup(QStringLiteral("Late"), true, QString());
        setAppRunning(false);
        currentDatabase().ReloadAllUsers(false);
        currentDatabase().ReloadAllUserGroups();
        QCOMPARE(allUsersByID().Count(), 1);
        QCOMPARE(allUserGroupsByID().Count(), 1);
        setAppRunning(true);

        // The switch is global and saved here to be put back at the end. The depth before and
        // after a load has to be equal, or the load would leave the pointer changed.
        const bool pointerSwitch = mousePointerSwitch();
        setMousePointerSwitch(true);
        const int depth = mousePointerDepth();
        currentDatabase().ReloadAllUsers(false);
        QCOMPARE(mousePointerDepth(), depth);
        QCOMPARE(allUsersByID().Count(), 2);
        // A failed read loads nothing and still gives the pointer back.
        TraceCounter errors;
        // Renaming the table makes the read fail. The count of 0 shows that the old accounts do
        // not stay in the cache then. The changed database goes no further, because it was opened
        // without reuse and the next reusing test opens a new one.
        QVERIFY(run(QStringLiteral("ALTER TABLE KS_sysUsers RENAME TO KS_sysUsersGone")).ok);
        currentDatabase().ReloadAllUsers(false);
        QCOMPARE(mousePointerDepth(), depth);
        QCOMPARE(allUsersByID().Count(), 0);
        QVERIFY(errors.count() >= 1);
        setMousePointerSwitch(pointerSwitch);
    }

    void onlineStatesOfOtherUsers_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("checkOut");
        QTest::addColumn<QString>("now");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        for (const QString &engine : {QStringLiteral("sqlite"), QStringLiteral("postgres")}) {
            const QByteArray e = engine.toLatin1();
            // The limit is 60 seconds: at 60 the stored state 2 is still shown, at 61 state 1
            // turns into 9.
            QTest::newRow(e + ", 59 s") << engine << QStringLiteral("20240315115901") << QStringLiteral("20240315120000")
                                        << 1 << 1;
            QTest::newRow(e + ", 60 s") << engine << QStringLiteral("20240315115900") << QStringLiteral("20240315120000")
                                        << 2 << 2;
            QTest::newRow(e + ", 61 s") << engine << QStringLiteral("20240315115859") << QStringLiteral("20240315120000")
                                        << 1 << 9;
            // The age must be taken from real times and not from the digits: 11:59:58 to 12:00:01
            // is 3 seconds, though the digits differ by 4043, and 23:59:50 to 00:00:10 is 20
            // seconds over the end of a year.
            QTest::newRow(e + ", 11:59:58 at 12:00:01") << engine << QStringLiteral("20240315115958")
                                                        << QStringLiteral("20240315120001") << 3 << 3;
            QTest::newRow(e + ", 11:59:30 at 11:59:59") << engine << QStringLiteral("20240315115930")
                                                        << QStringLiteral("20240315115959") << 1 << 1;
            QTest::newRow(e + ", across midnight") << engine << QStringLiteral("20241231235950")
                                                   << QStringLiteral("20250101000010") << 1 << 1;
            // Offline has no age limit and stays 0 after months. A stored time of 0 counts as too
            // old, so state 1 is shown as 9.
            QTest::newRow(e + ", offline stays offline") << engine << QStringLiteral("20240101000000")
                                                         << QStringLiteral("20240315120000") << 0 << 0;
            QTest::newRow(e + ", never checked out") << engine << QStringLiteral("0") << QStringLiteral("20240315120000")
                                                     << 1 << 9;
        }
    }
    void onlineStatesOfOtherUsers()
    {
        QFETCH(QString, engine);
        QFETCH(QString, checkOut);
        QFETCH(QString, now);
        QFETCH(int, stored);
        QFETCH(int, shown);
        REUSE_DATABASE(engine);
        ManualClock clock(at(now));
        setClock(&clock);
        // ann's own check-out is years old with stored state 1, which would be 9 for another user;
        // for the current user her prefOnlineStatus 3 is shown.
        const int annID = addUser(QStringLiteral("ann"), true, QString(), 1, QStringLiteral("20200101000000"));
        const int bobID = addUser(QStringLiteral("bob"), true, QString(), stored, checkOut);
        currentDatabase().ReloadAllUsers(false);
        dbUser *ann = GetUserByID(annID, false);
        ann->prefOnlineStatus = 3;
        setCurrentUser(ann);
        dbUser *bob = GetUserByID(bobID, false);
        // A value that no row expects, so a refresh that left the object alone would be noticed.
        bob->onlineStatus = 7;
        TraceCounter errors;
        currentDatabase().RefreshUserStates();
        QCOMPARE(bob->onlineStatus, shown);
        QCOMPARE(bob->lastCheckOutTime, checkOut.toLongLong());
        // The current user shows his chosen state, never "Unknown".
        QCOMPARE(currentUser().onlineStatus, 3);
        QCOMPARE(errors.count(), 0);
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QV_TEST_MAIN(tst_users)
#include "tst_users.moc"
