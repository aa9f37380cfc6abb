#include "PrivateKeyring.h"
#include "PromptResponder.h"
#include "TestMain.h"

#include "common/AppRunning.h"
#include "data/connection/dbConnection.h"
#include "system/Registry.h"
#include "system/KeychainService.h"
#include "system/SecretStore.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>

#include <QSettings>

// Where the remembered secrets are kept: the desktop's keyring when there is one, else the
// settings file as protected values; a value kept the old way moves to the keyring at its next
// save. The keyring itself is tried against a private D-Bus session with a GNOME keyring this
// test starts, where the machine has one: open, and locked with its prompt declined.
namespace {

const QString pref = QStringLiteral("Pref");
const QString pass = QStringLiteral("defaultPass");

QString rawSetting(const QString &branch, const QString &name)
{
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    return settings.value(branch + QLatin1Char('/') + name).toString();
}

QStringList settingsKeys()
{
    return QSettings(settingsFilePath(), QSettings::IniFormat).allKeys();
}

// A secret service held in memory, answering or not.
struct MemoryService : SecretService {
    QHash<QString, QString> kept;
    bool answers = true;
    int calls = 0;
    Result read(const QString &key, QString *value) override
    {
        ++calls;
        if (!answers)
            return Unavailable;
        if (!kept.contains(key))
            return NotFound;
        *value = kept.value(key);
        return Done;
    }
    Result write(const QString &key, const QString &value) override
    {
        ++calls;
        if (!answers)
            return Unavailable;
        kept.insert(key, value);
        return Done;
    }
    Result remove(const QString &key) override
    {
        ++calls;
        if (!answers)
            return Unavailable;
        kept.remove(key);
        return Done;
    }
};

// A keyring on the session bus that takes every call and never answers.
class SilentKeyring : public QDBusVirtualObject
{
public:
    int calls = 0;
    QString introspect(const QString &) const override { return QString(); }
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override
    {
        ++calls;
        return true;
    }
};

} // namespace

class tst_system_secrets : public QObject
{
    Q_OBJECT

    PrivateKeyring m_keyring;
    std::optional<QString> m_keyringMissing;

    // The keyring of the test, started when a test first needs it (the session bus must not be
    // used before); the reason when there is none.
    QString keyring()
    {
        if (!m_keyringMissing)
            m_keyringMissing = m_keyring.start();
        return *m_keyringMissing;
    }

private slots:
    void initTestCase()
    {
        setAppRunning(true);
    }

    void cleanup()
    {
        setSecretService(nullptr);
        QFile::remove(settingsFilePath());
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

    // A service that answered "none here" is not asked again in the run: each question could
    // wait for it.
    void aServiceThatIsNotThereIsAskedOnce()
    {
        MemoryService none;
        none.answers = false;
        setSecretService(&none);
        QCOMPARE(SaveSecretSetting(pass, QStringLiteral("one"), pref, 32), 1);
        QCOMPARE(SaveSecretSetting(pass, QString(), pref, 32), 1);
        QCOMPARE(GetSecretSetting(pass, pref), QString());
        QCOMPARE(none.calls, 1);
    }

    // A keyring that does not answer is waited for once in the run: it counts as a locked one
    // (the secret is neither read nor put in the settings file, the user is told once), and no
    // later question of the run waits for it again.
    void silentKeyringIsWaitedForOnce()
    {
        if (const QString missing = m_keyring.startBus(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        // The stand-in answers on a connection of its own, gone with the test.
        struct StandIn {
            SilentKeyring keyring;
            QDBusConnection bus = QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                                                                QStringLiteral("silent-keyring"));
            ~StandIn()
            {
                QDBusConnection::disconnectFromBus(QStringLiteral("silent-keyring"));
                KeychainService::setAnswerTimeout(0);
            }
        } standIn;
        QVERIFY(standIn.bus.registerVirtualObject(QStringLiteral("/org/freedesktop/secrets"), &standIn.keyring,
                                                  QDBusConnection::SubPath));
        QVERIFY(standIn.bus.registerService(QStringLiteral("org.freedesktop.secrets")));
        KeychainService::setAnswerTimeout(300);
        setSecretService(nullptr);
        PromptResponder responder;
        responder.answer(ibrOk);
        QCOMPARE(GetSecretSetting(pass, pref, QStringLiteral("none")), QStringLiteral("none"));
        QVERIFY(lastSecretLocked());
        // The first question may send the keyring a few messages while it waits; none after it.
        const int asked = standIn.keyring.calls;
        QVERIFY(asked >= 1);
        QCOMPARE(SaveSecretSetting(pass, QStringLiteral("typed"), pref, 32), -1);
        QCOMPARE(SaveSecretSetting(pass, QString(), pref, 32), -1);
        QTest::qWait(100);
        QCOMPARE(standIn.keyring.calls, asked);
        QCOMPARE(settingsKeys(), QStringList());
        QCOMPARE(responder.asked().size(), 1);
    }

    // The desktop's keyring, open: it keeps the secret, the settings file holds none, and a
    // removal leaves no copy.
    void openKeyringKeepsTheSecret()
    {
        if (const QString missing = keyring(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QCOMPARE(SaveSecretSetting(pass, QStringLiteral("kept in the keyring"), pref, 32), 1);
        QVERIFY(lastSecretInSecretService());
        QVERIFY(rawSetting(pref, pass).isEmpty());
        QCOMPARE(m_keyring.secret(QStringLiteral("Pref/defaultPass")), QStringLiteral("kept in the keyring"));
        QCOMPARE(GetSecretSetting(pass, pref), QStringLiteral("kept in the keyring"));
        QVERIFY(!lastSecretLocked());
        QCOMPARE(SaveSecretSetting(pass, QString(), pref, 32), 1);
        QCOMPARE(m_keyring.copies(QStringLiteral("Pref/defaultPass")), 0);
        QString value;
        QCOMPARE(secretService().read(QStringLiteral("Pref/defaultPass"), &value), SecretService::NotFound);
    }

    // A locked keyring whose prompt is declined is no missing one: its secret is not read from
    // the settings file, a new one is not remembered and nothing reaches the settings file, a
    // removal is not reported done, and the user is told once. Each step is a run of its own.
    void lockedKeyringKeepsNothingElsewhere()
    {
        if (const QString missing = keyring(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        const QString key = QStringLiteral("Pref/defaultPass");
        QCOMPARE(SaveSecretSetting(pass, QStringLiteral("before the lock"), pref, 32), 1);
        // An older copy the settings file kept before there was a keyring.
        QCOMPARE(SaveRegistrySetting(pass, QStringLiteral("older copy"), pref, ProtectedValuePassPhrase(), 32), 1);
        QVERIFY(m_keyring.lock());

        PromptResponder responder;
        setSecretService(nullptr);
        QCOMPARE(GetSecretSetting(pass, pref, QStringLiteral("none")), QStringLiteral("none"));
        QVERIFY(lastSecretLocked());
        QVERIFY(!lastSecretInSecretService());

        QFile::remove(settingsFilePath());
        setSecretService(nullptr);
        QCOMPARE(SaveSecretSetting(pass, QStringLiteral("typed while locked"), pref, 32), -1);
        QVERIFY(lastSecretLocked());
        QCOMPARE(SaveSecretSetting(QStringLiteral("RemoteDBPass"), QStringLiteral("server secret"),
                                   dbConnection::regProfileBranch(), 16),
                 -1);
        // What needs no unlocking still goes: the keyring holds no copy of this one to remove.
        QCOMPARE(SaveSecretSetting(QStringLiteral("RemoteDBPass"), QString(), dbConnection::regProfileBranch(), 16), 1);
        QCOMPARE(settingsKeys(), QStringList());
        QCOMPARE(responder.asked().size(), 1);
        QCOMPARE(responder.asked().constFirst().title, QStringLiteral("Keyring Locked"));
        QCOMPARE(responder.asked().constFirst().message,
                 QStringLiteral("The desktop's keyring stays locked, so the password is not remembered this time.\r\n"
                                "It is remembered once the keyring is unlocked."));

        setSecretService(nullptr);
        QCOMPARE(SaveSecretSetting(pass, QString(), pref, 32), -1);
        QCOMPARE(m_keyring.copies(key), 1);
        QCOMPARE(responder.asked().size(), 2);
        QCOMPARE(responder.asked().constLast().message,
                 QStringLiteral("The desktop's keyring stays locked, so the password kept there could not be "
                                "removed.\r\nUnlock the keyring and try again."));

        // Unlocked again, it gives back what it kept, and nothing else was written.
        QVERIFY(m_keyring.unlock());
        setSecretService(nullptr);
        QCOMPARE(GetSecretSetting(pass, pref), QStringLiteral("before the lock"));
        QCOMPARE(m_keyring.copies(dbConnection::regProfileBranch() + QStringLiteral("/RemoteDBPass")), 0);
        QCOMPARE(SaveSecretSetting(pass, QString(), pref, 32), 1);
        QCOMPARE(m_keyring.copies(key), 0);
    }
};

QV_TEST_MAIN(tst_system_secrets)
#include "tst_system_secrets.moc"
