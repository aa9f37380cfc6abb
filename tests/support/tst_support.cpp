// The test harness itself: a private environment, the scripted user and the server.

#include "PromptResponder.h"
#include "TestMain.h"
#include "TestPg.h"
#include "common/ManualClock.h"

#include <QStandardPaths>

class tst_support : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Both ways of asking Qt for a place in the home are checked, since code may store files
    // through either of them.
    void homeIsPrivate()
    {
        const QString home = QvTest::homeFolder();
        QVERIFY(home.startsWith(QDir::tempPath()));
        QCOMPARE(QDir::homePath(), home);
        QVERIFY(QStandardPaths::writableLocation(QStandardPaths::ConfigLocation).startsWith(home));
    }

    void scriptedUserAnswersInOrder()
    {
        PromptResponder user;
        user.answer(ibrNo);
        PromptRequest request;
        request.message = QStringLiteral("Save changes?");
        request.buttonSet = 3;
        QCOMPARE(promptInterface().ask(request).result, int(ibrNo));
        QCOMPARE(user.unexpected(), 0);
        // Queue empty: the default button answers and the request counts as unexpected.
        request.defaultButton = ibrCancel;
        QCOMPARE(promptInterface().ask(request).result, int(ibrCancel));
        QCOMPARE(user.unexpected(), 1);
        QCOMPARE(user.asked().size(), 2);
        QCOMPARE(user.asked().first().message, QStringLiteral("Save changes?"));
    }

    // One call moves the wall time and the tick counter together: 23:59:30 plus 45 s is 00:00:15
    // on 29 February, as 2024 is a leap year, and 50 ticks become 95.
    void manualClockMovesTogether()
    {
        ManualClock clock(QDateTime(QDate(2024, 2, 28), QTime(23, 59, 30)), 50.0);
        setClock(&clock);
        clock.advance(45.0);
        QCOMPARE(currentClock().now(), QDateTime(QDate(2024, 2, 29), QTime(0, 0, 15)));
        QCOMPARE(currentClock().tickSeconds(), 95.0);
        // The clock is a local of this slot, so it is uninstalled before it goes out of scope;
        // null brings real time back.
        setClock(nullptr);
        QVERIFY(currentClock().now().date().year() > 2020);
    }

    void postgresServerAnswers()
    {
        QV_REQUIRE_PG();
        QString error;
        const TestPg::Params p = TestPg::freshDatabase(QStringLiteral("qv_tst_support"), &error);
        // freshDatabase reports a failure by an empty database name, with the reason in error.
        QVERIFY2(!p.database.isEmpty(), qPrintable(error));
        {
            // The connection and its query live in a block of their own: Qt wants the objects that
            // use a connection gone before removeDatabase is called for its name.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("probe"));
            db.setHostName(p.host);
            db.setPort(p.port);
            db.setUserName(p.user);
            db.setPassword(p.password);
            db.setDatabaseName(p.database);
            QVERIFY2(db.open(), qPrintable(db.lastError().text()));
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("SHOW server_version_num")));
            QVERIFY(q.next());
            // PostgreSQL writes its version as major times 10000 plus minor, so this asks for 15
            // or later.
            QVERIFY(q.value(0).toInt() >= 150000);
            // Case-insensitive comparison on the server relies on lower() folding every letter.
            QVERIFY(q.exec(QStringLiteral("SELECT lower('ÄRGER Ö')")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("ärger ö"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    }
};

QV_TEST_MAIN(tst_support)
#include "tst_support.moc"
