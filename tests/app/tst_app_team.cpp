// A team's day on one server: two users' programs, each in a process and home of its own, on one
// database of the test server, each started as a user starts it and logged on in its login
// window. The administrator sends Bob a message in the composer; Bob's program shows it in a
// pop-up within one message poll, his Message Box lists it, and opening the pop-up marks it read.
// A reminder the administrator sets a moment ahead pops up in his program within a tick of its
// time, with its sound; Snooze moves it on by the default snooze time, and a second one is
// dismissed. Then the server goes away under Bob's idle program for a few seconds, and the
// administrator's next message still reaches him. The pop-ups and windows are saved under
// build/screenshots/team/.
//
// The two programs meet through files in a folder they share: Bob's says when he is logged on,
// the administrator's when the message is sent.

#include "RecordingSoundPlayer.h"
#include "StartupFixture.h"
#include "TestMain.h"
#include "TestPg.h"
#include "TestConnection.h"
#include "WindowShots.h"

#include "app/GetInstallKey.h"
#include "app/Main.h"
#include "app/ShutdownApplication.h"
#include "common/AppRunning.h"
#include "data/connection/dbConnection.h"
#include "mainwindow/MsgPopUpRegistry.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmMsgPopUp.h"
#include "mainwindow/ucTabControl.h"
#include "notify/PopUpRules.h"
#include "notify/dbAlarm.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataTable.h"
#include "system/Registry.h"
#include "templates/SchemaCreator.h"
#include "ui/GuiPrompt.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <tuple>

using namespace StartupTest;

namespace {

const char roleVariable[] = "QV_TEAM_ROLE";
const char folderVariable[] = "QV_TEAM_FOLDER";
const char databaseVariable[] = "QV_TEAM_PGDB";
const QString messageText = QStringLiteral("Lunch at noon? The usual place.");
const QString bobPassword = QStringLiteral("bob's secret");
const QString secondMessageText = QStringLiteral("Server is back. Still on for lunch?");
// The message poll runs on every third tick of the one-second timer; a little more is allowed
// for the statement and a busy machine.
constexpr qint64 pollPeriodMs = 3000;
constexpr qint64 slackMs = 1500;

void snap(QWidget *widget, const QString &name)
{
    QvTest::snap(widget, QStringLiteral("team"), name);
}

QString sharedFile(const QString &name)
{
    return qEnvironmentVariable(folderVariable) + QLatin1Char('/') + name;
}

// Tells the other program something: the file appears whole, with its text.
void tell(const QString &name, const QString &text = QString())
{
    QFile file(sharedFile(name + QStringLiteral(".part")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    QVERIFY(QFile::rename(file.fileName(), sharedFile(name)));
}

// Waits, with the program running, for the other program to tell that (a minute at most); false
// when nothing came. Its text goes to `text`.
bool awaitWord(const QString &name, QString *text = nullptr)
{
    QFile file(sharedFile(name));
    QDeadlineTimer deadline(60000);
    while (!file.exists() && !deadline.hasExpired())
        QTest::qWait(50);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (text)
        *text = QString::fromUtf8(file.readAll());
    return true;
}

// The shown pop-up of that kind (69 a reminder, 70 a message) and identifier (any when 0).
frmMsgPopUp *shownPopUp(int imType, int imID = 0)
{
    for (frmMsgPopUp *popUp : MsgPopUpRegistry::instance().popUps()) {
        if (popUp->imType == imType && (imID == 0 || popUp->imID == imID) && popUp->isVisible() && popUp->curPhase >= 2)
            return popUp;
    }
    return nullptr;
}

// The first value of a query on the program's connection.
QString valueOf(const QString &sql)
{
    const SqlResult result = currentConnection().Execute(sql, false);
    return result.ok && result.rowCount() > 0 ? result.value(0, 0).toString() : QString();
}

// The program as its user starts it: the saved connection of the home points at the team's
// database, the login window takes the name and the password.
frmMain *logOn(const QString &login, const QString &password)
{
    // The installation key, which protects the saved values, as the start reads it.
    setInstallKey(GetInstallKey());
    dbConnection &conn = currentConnection();
    TestConnection::pointAtServer(conn, TestPg::params());
    conn.sRemoteDBName = qEnvironmentVariable(databaseVariable);
    if (conn.SaveConnectionInfo() != 1)
        return nullptr;
    drive({{loginWindow(), [login, password](QWidget *window) {
                typeLogin(window, login, password);
                press(window, "cmdOk");
            }}});
    Main();
    return bLoginSucceeded() ? loadedMainWindow() : nullptr;
}

// Ends the program when a case leaves early, before the windows go with the process.
struct ProgramEnd {
    ~ProgramEnd()
    {
        if (bAppRunning())
            ShutdownApplication();
    }
};

// A custom reminder of the current user for that moment, without lead time, written as the
// reminder settings dialog writes one (which puts it into the due queue).
int setReminder(const QDateTime &at, const QString &text)
{
    dbAlarm alarm;
    alarm.alrIsCustom = true;
    alarm.alrStatus = 1;
    alarm.alrUserID = currentUser().ID;
    alarm.alrEventDateTime = alarm.alrFireDateTime = at.toString(QStringLiteral("yyyyMMddhhmmss"));
    alarm.alrDescription = text;
    return alarm.WriteToDatabase() == 1 ? alarm.ID : 0;
}

// Writes the text to Bob in the composer the command bar opens, and sends it.
void sendToBob(frmMain *main, const QString &message, const QString &shot = QString())
{
    auto *messenger = main->findChild<QToolButton *>(QStringLiteral("cmdMessenger"));
    QVERIFY(messenger && messenger->isEnabled());
    messenger->click();
    QWidget *composer = waitForShownWindow(QStringLiteral("frmMsgSender"));
    QVERIFY(composer);
    auto *recipient = composer->findChild<QComboBox *>(QStringLiteral("cmbRecipient"));
    QVERIFY(recipient);
    const int bob = recipient->findText(QStringLiteral("Bob Baker"));
    QVERIFY(bob >= 0);
    recipient->setCurrentIndex(bob);
    QWidget *text = composer->findChild<QWidget *>(QStringLiteral("txtMsgText"));
    QVERIFY(text);
    text->setFocus();
    QTest::keyClicks(text, message);
    auto *send = composer->findChild<QPushButton *>(QStringLiteral("cmdSendMessage"));
    QVERIFY(send && send->isEnabled());
    if (!shot.isEmpty())
        snap(composer, shot);
    send->click();
}

} // namespace

class tst_app_team : public QObject
{
    Q_OBJECT

private slots:
    void messagesAndReminders();

private:
    void bobsDay();
    void administratorsDay();
};

void tst_app_team::messagesAndReminders()
{
    if (isOwnProcessRun()) {
        if (qEnvironmentVariable(roleVariable) == QLatin1String("bob"))
            bobsDay();
        else
            administratorsDay();
        return;
    }
    QV_REQUIRE_PG();
    // The team's database, made as the schema creator makes one, with a second account.
    const QString name = QStringLiteral("qv_team_") + QString::number(QCoreApplication::applicationPid());
    QVERIFY(TestConnection::openNewServer(name));
    SchemaCreator creator;
    QVERIFY2(creator.CreateEmptyDatabase(QStringLiteral("adminpw")) == 1, qPrintable(creator.lastError()));
    QVERIFY(currentConnection()
                .Execute(QStringLiteral("INSERT INTO KS_sysUsers (loginName, realName, loginPassword, isActive, "
                                        "userGroupMemberships) VALUES ('bob', 'Bob Baker', '%1', 1, '1')")
                             .arg(dbUser::HashUserPassword(bobPassword)),
                         false)
                .ok);
    currentConnection().DisconnectDB();

    QTemporaryDir shared;
    QTemporaryDir adminHome(QDir::tempPath() + QStringLiteral("/qvteam-admin-XXXXXX"));
    QTemporaryDir bobHome(QDir::tempPath() + QStringLiteral("/qvteam-bob-XXXXXX"));
    QVERIFY(shared.isValid() && adminHome.isValid() && bobHome.isValid());
    QProcess admin;
    QProcess bob;
    for (auto [process, role, home] : {std::tuple{&bob, "bob", &bobHome}, std::tuple{&admin, "admin", &adminHome}}) {
        QProcessEnvironment extra;
        extra.insert(QString::fromLatin1(roleVariable), QString::fromLatin1(role));
        extra.insert(QString::fromLatin1(folderVariable), shared.path());
        extra.insert(QString::fromLatin1(databaseVariable), name);
        startOwnProcess(*process, home->path(), extra);
    }
    const bool bobEnded = bob.waitForFinished(120000);
    const bool adminEnded = admin.waitForFinished(120000);
    for (QProcess *process : {&bob, &admin}) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    const QString bobSaid = QString::fromLocal8Bit(bob.readAll());
    const QString adminSaid = QString::fromLocal8Bit(admin.readAll());
    const bool passed = bobEnded && bob.exitCode() == 0 && adminEnded && admin.exitCode() == 0;
    if (!passed) {
        qWarning("Bob's program:\n%s", qPrintable(bobSaid));
        qWarning("The administrator's program:\n%s", qPrintable(adminSaid));
    }
    QVERIFY2(passed, "a program failed (its output is above)");
}

void tst_app_team::bobsDay()
{
    ProgramEnd end;
    GuiPrompt::install();
    RecordingSoundPlayer sound;
    frmMain *main = logOn(QStringLiteral("bob"), bobPassword);
    QVERIFY(main && main->isVisible());
    QCOMPARE(currentUser().loginName, QStringLiteral("bob"));
    tell(QStringLiteral("bob-ready"));

    // The message pops up within one poll of its sending.
    QString sent;
    QVERIFY(awaitWord(QStringLiteral("sent"), &sent));
    const qint64 sentAt = sent.toLongLong();
    QVERIFY(sentAt > 0);
    QTRY_VERIFY_WITH_TIMEOUT(shownPopUp(PopUpRules::messageType), pollPeriodMs + slackMs + 2000);
    const qint64 shownAfter = QDateTime::currentMSecsSinceEpoch() - sentAt;
    QVERIFY2(shownAfter <= pollPeriodMs + slackMs, qPrintable(QStringLiteral("the pop-up came %1 ms after the message").arg(shownAfter)));
    frmMsgPopUp *popUp = shownPopUp(PopUpRules::messageType);
    QCOMPARE(popUp->imText, messageText);
    QCOMPARE(popUp->imMsgSender.realName, QStringLiteral("Administrator"));
    QCOMPARE(popUp->lblMessage()->text(), messageText);
    QVERIFY(!sound.waves.isEmpty() && sound.waves.last().endsWith(QStringLiteral("Media/notify.wav")));
    QTRY_VERIFY_WITH_TIMEOUT(!popUp->fadeRunning(), 3000);
    snap(popUp, QStringLiteral("bob-message-popup"));

    // The Message Box lists Bob's copy of it, and only that.
    QTreeWidget *tree = main->tviewData();
    QTreeWidgetItem *box = nullptr;
    for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i) {
        if (tree->topLevelItem(0)->child(i)->text(0) == QLatin1String("Message Box"))
            box = tree->topLevelItem(0)->child(i);
    }
    QVERIFY(box);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(box).center());
    ucTabControl *tabs = main->tbDataBrowser();
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ucDataTable *>(tabs->GetTabDataObject(0)), 5000);
    auto *list = qobject_cast<ucDataTable *>(tabs->GetTabDataObject(0));
    QTRY_COMPARE_WITH_TIMEOUT(list->rowCount(16), 1, 5000);
    FlexGrid *grid = list->gridControl();
    QStringList cells;
    for (int c = 0; c < grid->Cols(); ++c)
        cells << grid->TextMatrix(1, c).trimmed();
    QVERIFY2(cells.contains(messageText) && cells.contains(QStringLiteral("Bob Baker")), qPrintable(cells.join(QLatin1Char('|'))));
    QCOMPARE(main->statusPanelText(), QStringLiteral("1 record found. 1 record shown."));
    snap(main, QStringLiteral("bob-message-box"));

    // Opened from its pop-up, the message is read.
    const int messageID = popUp->imID;
    QTest::mouseClick(popUp->lblMessage(), Qt::LeftButton, {}, popUp->lblMessage()->rect().center());
    QTRY_COMPARE_WITH_TIMEOUT(popUp->curPhase, 5, 3000);
    QCOMPARE(popUp->txtFullMessage()->toPlainText(), messageText);
    QCOMPARE(valueOf(QStringLiteral("SELECT msgStatus FROM KS_sysMessages WHERE ID = %1").arg(messageID)), QStringLiteral("1"));
    QTest::qWait(200);   // the enlarging steps
    snap(popUp, QStringLiteral("bob-message-opened"));
    QPointer<frmMsgPopUp> opened(popUp);
    popUp->cmdMsgClose()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!opened || !opened->isVisible(), 3000);

    // Idle through an outage of the server: the message written after it pops up all the same,
    // the program having opened its connection again by itself.
    tell(QStringLiteral("bob-read"));
    QVERIFY(awaitWord(QStringLiteral("sent-again")));
    const auto secondShown = [] {
        frmMsgPopUp *shown = shownPopUp(PopUpRules::messageType);
        return shown && shown->imText == secondMessageText ? shown : nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(secondShown(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!secondShown()->fadeRunning(), 3000);
    QCOMPARE(secondShown()->imMsgSender.realName, QStringLiteral("Administrator"));
    snap(secondShown(), QStringLiteral("bob-message-after-outage"));
    tell(QStringLiteral("bob-got-it"));
    ShutdownApplication();
}

void tst_app_team::administratorsDay()
{
    ProgramEnd end;
    GuiPrompt::install();
    RecordingSoundPlayer sound;
    frmMain *main = logOn(QStringLiteral("admin"), QStringLiteral("adminpw"));
    QVERIFY(main && main->isVisible());
    QVERIFY(awaitWord(QStringLiteral("bob-ready")));

    // The message to Bob, written in the composer the command bar opens.
    sendToBob(main, messageText, QStringLiteral("admin-composer"));
    if (QTest::currentTestFailed())
        return;
    tell(QStringLiteral("sent"), QString::number(QDateTime::currentMSecsSinceEpoch()));
    QCOMPARE(valueOf(QStringLiteral("SELECT COUNT(*) FROM KS_sysMessages WHERE msgOwnerID = "
                                     "(SELECT ID FROM KS_sysUsers WHERE loginName = 'bob') AND msgBox = 0")),
             QStringLiteral("1"));

    // A reminder two seconds ahead pops up within a tick of its time, with its sound.
    const QDateTime due = QDateTime::currentDateTime().addSecs(2);
    const int first = setReminder(due, QStringLiteral("Call the printer man"));
    QVERIFY(first > 0);
    const int wavesBefore = int(sound.waves.size());
    QTRY_VERIFY_WITH_TIMEOUT(shownPopUp(PopUpRules::reminderType, first), 2000 + 2000 + slackMs);
    const qint64 late = due.msecsTo(QDateTime::currentDateTime());
    QVERIFY2(late >= -1000 && late <= 2000 + slackMs, qPrintable(QStringLiteral("the reminder came %1 ms after its time").arg(late)));
    frmMsgPopUp *popUp = shownPopUp(PopUpRules::reminderType, first);
    QCOMPARE(popUp->imText, QStringLiteral("Call the printer man"));
    QVERIFY(popUp->cmdAlrSnooze()->isVisible() && popUp->cmdAlrDismiss()->isVisible());
    QCOMPARE(int(sound.waves.size()), wavesBefore + 1);
    QVERIFY(sound.waves.last().endsWith(QStringLiteral("Media/notify.wav")));
    QTRY_VERIFY_WITH_TIMEOUT(!popUp->fadeRunning(), 3000);
    snap(popUp, QStringLiteral("admin-reminder-popup"));

    // Snooze: the reminder comes back after the default ten minutes, counted from this minute.
    QPointer<frmMsgPopUp> snoozed(popUp);
    const QDateTime pressed = QDateTime::currentDateTime();
    QTest::mouseClick(popUp->cmdAlrSnooze(), Qt::LeftButton, {}, QPoint(8, popUp->cmdAlrSnooze()->height() / 2));
    QTRY_VERIFY_WITH_TIMEOUT(!snoozed || !snoozed->isVisible(), 3000);
    const QString fireTime = valueOf(QStringLiteral("SELECT alrFireTime FROM KS_sysAlarms WHERE ID = %1").arg(first));
    QStringList expected;
    for (const QDateTime &at : {pressed, QDateTime::currentDateTime()})
        expected << at.addSecs(600).toString(QStringLiteral("yyyyMMddhhmm00"));
    QVERIFY2(expected.contains(fireTime), qPrintable(fireTime + QStringLiteral(" is not one of ") + expected.join(QLatin1Char(' '))));
    QCOMPARE(valueOf(QStringLiteral("SELECT alrStatus FROM KS_sysAlarms WHERE ID = %1").arg(first)), QStringLiteral("1"));

    // Dismiss: the second reminder is done with.
    const int second = setReminder(QDateTime::currentDateTime().addSecs(1), QStringLiteral("Water the plants"));
    QVERIFY(second > 0);
    QTRY_VERIFY_WITH_TIMEOUT(shownPopUp(PopUpRules::reminderType, second), 1000 + 2000 + slackMs);
    QPointer<frmMsgPopUp> dismissed(shownPopUp(PopUpRules::reminderType, second));
    QTRY_VERIFY_WITH_TIMEOUT(!dismissed->fadeRunning(), 3000);
    dismissed->cmdAlrDismiss()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dismissed || !dismissed->isVisible(), 3000);
    QCOMPARE(valueOf(QStringLiteral("SELECT alrStatus FROM KS_sysAlarms WHERE ID = %1").arg(second)), QStringLiteral("5"));
    // The snoozed one is not due again meanwhile.
    QVERIFY(!shownPopUp(PopUpRules::reminderType, first));
    snap(main, QStringLiteral("admin-after-reminders"));

    // The server goes away under Bob's idle program for a few seconds: his connection is cut
    // and his database takes no new one meanwhile (this program's connection stays).
    QVERIFY(awaitWord(QStringLiteral("bob-read")));
    const QString database = qEnvironmentVariable(databaseVariable);
    const QString ownBackend = valueOf(QStringLiteral("SELECT pg_backend_pid()"));
    QVERIFY(!ownBackend.isEmpty());
    dbConnection server;   // on the server's own database
    TestConnection::pointAtServer(server, TestPg::params());
    QCOMPARE(server.ConnectDB(false), 1);
    const auto allowConnections = [&](bool allow) {
        return server.Execute(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2")
                                  .arg(database, allow ? QStringLiteral("true") : QStringLiteral("false")),
                              false)
            .ok;
    };
    QVERIFY(allowConnections(false));
    const bool cut = server.Execute(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                                   "WHERE datname = '%1' AND pid <> %2")
                                        .arg(database, ownBackend),
                                    false)
                         .ok;
    QTest::qWait(5000);
    QVERIFY(allowConnections(true));
    server.DisconnectDB();
    QVERIFY(cut);
    // Back again, the administrator writes once more; Bob has not touched his program.
    sendToBob(main, secondMessageText);
    if (QTest::currentTestFailed())
        return;
    tell(QStringLiteral("sent-again"));
    QVERIFY(awaitWord(QStringLiteral("bob-got-it")));
    ShutdownApplication();
}

QV_TEST_MAIN(tst_app_team)
#include "tst_app_team.moc"
