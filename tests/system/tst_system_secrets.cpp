#include "PrivateSessionBus.h"
#include "TestMain.h"

#include "common/AppRunning.h"
#include "data/connection/dbConnection.h"
#include "system/Registry.h"
#include "system/SecretStore.h"

#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

#include <cstdlib>

// Where the remembered secrets are kept: the desktop's secret service when one answers, else
// the settings file as protected values; a value kept the old way moves to the service at its
// next save. The service itself is tried against a private D-Bus session with a keyring this test
// starts, where the machine has them.
namespace {

const QString pref = QStringLiteral("Pref");
const QString pass = QStringLiteral("defaultPass");

QString rawSetting(const QString &branch, const QString &name)
{
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    return settings.value(branch + QLatin1Char('/') + name).toString();
}

// A secret service held in memory, answering or not.
struct MemoryService : SecretService {
    QHash<QString, QString> kept;
    bool answers = true;
    Result read(const QString &key, QString *value) override
    {
        if (!answers)
            return Unavailable;
        if (!kept.contains(key))
            return NotFound;
        *value = kept.value(key);
        return Done;
    }
    Result write(const QString &key, const QString &value) override
    {
        if (!answers)
            return Unavailable;
        kept.insert(key, value);
        return Done;
    }
    Result remove(const QString &key) override
    {
        if (!answers)
            return Unavailable;
        kept.remove(key);
        return Done;
    }
};

} // namespace

class tst_system_secrets : public QObject
{
    Q_OBJECT

    PrivateSessionBus m_bus;
    QProcess m_keyring;
    QString m_skipReason;

    // A private D-Bus session with an unlocked keyring of its own; the reason when there is none.
    QString startKeyring()
    {
        const QString keyringProgram = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
        if (keyringProgram.isEmpty())
            return QStringLiteral("No gnome-keyring-daemon on this machine");
        if (const QString reason = m_bus.start(); !reason.isEmpty())
            return reason;
        m_keyring.setProcessChannelMode(QProcess::MergedChannels);
        m_keyring.start(keyringProgram,
                        {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        if (!m_keyring.waitForStarted(5000))
            return QStringLiteral("gnome-keyring-daemon did not start");
        m_keyring.write("keyring-password");
        m_keyring.closeWriteChannel();
        // The keyring is ready once it takes a secret: it answers reads on the bus a little
        // before its default collection is made and unlocked.
        for (int i = 0; i < 100; ++i) {
            if (secretService().write(QStringLiteral("probe"), QStringLiteral("probe")) == SecretService::Done
                && secretService().remove(QStringLiteral("probe")) == SecretService::Done)
                return QString();
            QTest::qWait(100);
        }
        return QStringLiteral("The keyring did not answer: ") + QString::fromLocal8Bit(m_keyring.readAll());
    }

private slots:
    void initTestCase()
    {
        setAppRunning(true);
    }

    void cleanupTestCase()
    {
        // The keyring ends before its bus, which ends with the test object.
        if (m_keyring.state() != QProcess::NotRunning) {
            m_keyring.terminate();
            if (!m_keyring.waitForFinished(3000))
                m_keyring.kill();
            m_keyring.waitForFinished(3000);
        }
    }

    // Without a secret service the settings file keeps the secret, enciphered, and gives it
    // back; an empty value removes it.
    void withoutSecretServiceTheSettingsFileKeepsIt()
    {
        MemoryService none;
        none.answers = false;
        setSecretService(&none);
        QCOMPARE(SaveSecretSetting(pass, QStringLiteral("my secret"), pref, 32), 1);
        QVERIFY(!lastSecretInSecretService());
        const QString stored = rawSetting(pref, pass);
        QVERIFY(!stored.isEmpty());
        QVERIFY(!stored.contains(QStringLiteral("secret")));
        QCOMPARE(GetSecretSetting(pass, pref), QStringLiteral("my secret"));
        QCOMPARE(QFile::permissions(settingsFilePath()) & QFileDevice::Permissions(0x0077), QFileDevice::Permissions());
        QCOMPARE(SaveSecretSetting(pass, QString(), pref, 32), 1);
        QVERIFY(rawSetting(pref, pass).isEmpty());
        QCOMPARE(GetSecretSetting(pass, pref, QStringLiteral("none")), QStringLiteral("none"));
        setSecretService(nullptr);
    }

    // A value kept the old way is read from the settings file until its next save, which moves
    // it to the secret service and removes the file's copy; the service is asked first.
    void oldValueMovesToTheSecretServiceAtItsNextSave()
    {
        MemoryService service;
        service.answers = false;
        setSecretService(&service);
        const QString branch = dbConnection::regProfileBranch();
        QCOMPARE(SaveSecretSetting(QStringLiteral("RemoteDBPass"), QStringLiteral("server secret"), branch, 16), 1);
        // A later run, where the service answers.
        service.answers = true;
        setSecretService(&service);
        QCOMPARE(GetSecretSetting(QStringLiteral("RemoteDBPass"), branch), QStringLiteral("server secret"));
        QVERIFY(!lastSecretInSecretService());
        QCOMPARE(SaveSecretSetting(QStringLiteral("RemoteDBPass"), QStringLiteral("server secret"), branch, 16), 1);
        QVERIFY(lastSecretInSecretService());
        QCOMPARE(service.kept.value(branch + QStringLiteral("/RemoteDBPass")), QStringLiteral("server secret"));
        QVERIFY(rawSetting(branch, QStringLiteral("RemoteDBPass")).isEmpty());
        QCOMPARE(GetSecretSetting(QStringLiteral("RemoteDBPass"), branch), QStringLiteral("server secret"));
        QVERIFY(lastSecretInSecretService());
        // The connection reads it from there.
        dbConnection conn;
        conn.ReloadSavedConnectionInfo();
        QCOMPARE(conn.sRemotePass, QStringLiteral("server secret"));
        setSecretService(nullptr);
    }

    // The desktop's secret service through a keyring of this test's own.
    void secretServiceKeepsTheSecret()
    {
        setSecretService(nullptr);
        m_skipReason = startKeyring();
        setSecretService(nullptr);  // asked afresh now that it answers
        if (!m_skipReason.isEmpty())
            QSKIP(qPrintable(m_skipReason));
        QCOMPARE(SaveSecretSetting(pass, QStringLiteral("kept in the keyring"), pref, 32), 1);
        QVERIFY(lastSecretInSecretService());
        QVERIFY(rawSetting(pref, pass).isEmpty());
        QString value;
        QCOMPARE(secretService().read(QStringLiteral("Pref/defaultPass"), &value), SecretService::Done);
        QCOMPARE(value, QStringLiteral("kept in the keyring"));
        QCOMPARE(GetSecretSetting(pass, pref), QStringLiteral("kept in the keyring"));
        QCOMPARE(SaveSecretSetting(pass, QString(), pref, 32), 1);
        QCOMPARE(secretService().read(QStringLiteral("Pref/defaultPass"), &value), SecretService::NotFound);
    }
};

QV_TEST_MAIN(tst_system_secrets)
#include "tst_system_secrets.moc"
