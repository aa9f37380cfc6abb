// The two programs as processes: start, orderly end on SIGTERM, Vespo's argument check.

#include "TestMain.h"

#include <QElapsedTimer>
#include <QProcess>

#include <csignal>

class tst_app : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void quorvelEndsCleanlyOnTerminate()
    {
        QProcess quorvel;
        quorvel.setProgram(QvTest::binFolder() + QStringLiteral("/quorvel"));
        quorvel.start();
        QVERIFY2(quorvel.waitForStarted(10000), qPrintable(quorvel.errorString()));
        QTest::qWait(1500);
        QCOMPARE(quorvel.state(), QProcess::Running);
        ::kill(pid_t(quorvel.processId()), SIGTERM);
        QVERIFY(quorvel.waitForFinished(15000));
        QCOMPARE(quorvel.exitStatus(), QProcess::NormalExit);
        QCOMPARE(quorvel.exitCode(), 0);
    }

    void vespoWithoutTaskEndsAfterASecond_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList();
        QTest::newRow("unknown task") << QStringList{QStringLiteral("/task:sync")};
        QTest::newRow("stray word") << QStringList{QStringLiteral("hello")};
    }

    void vespoWithoutTaskEndsAfterASecond()
    {
        QFETCH(QStringList, arguments);
        QProcess vespo;
        QElapsedTimer timer;
        timer.start();
        vespo.start(QvTest::binFolder() + QStringLiteral("/vespo"), arguments);
        QVERIFY(vespo.waitForFinished(10000));
        QCOMPARE(vespo.exitCode(), 0);
        QVERIFY(timer.elapsed() >= 900);
    }
};

QV_TEST_MAIN(tst_app)
#include "tst_app.moc"
