// The server password of the maintenance dialog's connection page and the desktop's keyring,
// through the dialog's real widgets against a GNOME keyring on a private session bus that this
// test starts: a save keeps the password there and never in the settings file, "Reset!" leaves no
// copy of it there; while the keyring stays locked a save keeps the other values and the typed
// password opens the server for the rest of the run, nothing is written elsewhere, and a reset
// changes nothing and says why. Each state is saved as a picture under
// build/screenshots/connection/.

#include "PrivateKeyring.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "TestPg.h"

#include "app/frmHiddenTools.h"
#include "data/connection/BackupSettings.h"
#include "data/connection/dbConnection.h"
#include "data/query/QueryResultCache.h"
#include "system/Environment.h"
#include "system/Registry.h"
#include "system/SecretStore.h"
#include "ui/DBConnectionControls.h"
#include "ui/frmDBConnection.h"
#include "users/CurrentUser.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

namespace {

const QString serverPassword = QStringLiteral("RemoteDBPass");

QString keyringKey()
{
    return dbConnection::regProfileBranch() + QLatin1Char('/') + serverPassword;
}

// What the settings file holds under the connection branch, as stored.
QStringList storedConnectionKeys()
{
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    settings.beginGroup(dbConnection::regProfileBranch());
    return settings.childKeys();
}

QString storedText(const QString &name)
{
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    return settings.value(dbConnection::regProfileBranch() + QLatin1Char('/') + name).toString();
}

QByteArray settingsFileBytes()
{
    QFile file(settingsFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void snap(QWidget *widget, const QString &name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/connection");
    QDir().mkpath(folder);
    QVERIFY(widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

// The password field gets and then loses the focus with a typed text in between.
void typePassword(QLineEdit *field, const QString &typed)
{
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(field, &in);
    field->setText(typed);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

QStringList titlesAsked(const PromptResponder &responder)
{
    QStringList titles;
    for (const PromptRequest &request : responder.asked())
        titles << request.title;
    return titles;
}

} // namespace

class tst_connection_keyring : public QObject
{
    Q_OBJECT

    PrivateKeyring m_keyring;
    QString m_keyringMissing;
    QTemporaryDir m_root;
    std::unique_ptr<frmHiddenTools> m_tools;

    std::unique_ptr<frmDBConnection> open()
    {
        auto dialog = std::make_unique<frmDBConnection>(30);
        dialog->show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return dialog;
    }

    // The server page with a host and the password typed, saved with the page's button.
    void saveServerSettings(frmDBConnection &dialog, const QString &host, const QString &password)
    {
        const DBConnectionControls &c = dialog.controls();
        c.cmbDBProviders->setCurrentIndex(1);
        c.txtHostName->clear();
        QTest::keyClicks(c.txtHostName, host);
        typePassword(c.txtPassword, password);
        QTest::mouseClick(c.cmdSaveConnectionInfo, Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_keyringMissing = m_keyring.start();
        m_tools = std::make_unique<frmHiddenTools>();
    }

    void cleanupTestCase() { m_tools.reset(); }

    void init()
    {
        if (!m_keyringMissing.isEmpty())
            QSKIP(qPrintable(m_keyringMissing));
        QVERIFY(m_keyring.unlock());
        setSecretService(nullptr);
        QFile::remove(settingsFilePath());
        static int round = 0;
        const QString dataRoot = m_root.path() + QStringLiteral("/data%1/").arg(++round);
        setDataRootFolder(dataRoot);
        QCOMPARE(CreateDataFolders(dataRoot), 1);
        setDbBackupFolder(QString());
        setLoginSucceeded(false);
        ResetCurrentUser();
        dbConnection &conn = currentConnection();
        conn.DisconnectDB();
        QueryResultCache::clear();
        conn.dbProvider = 1;
        conn.setLocalDataPath(dataRoot);
        conn.sLocalDBName = QStringLiteral("norbdb.ksdb");
    }

    // The typed server password goes to the keyring alone; "Reset!" removes it from there, so
    // that the page and the connection read none afterwards.
    void resetRemovesTheKeyringCopy()
    {
        auto dialog = open();
        const DBConnectionControls &c = dialog->controls();
        PromptResponder responder;
        saveServerSettings(*dialog, QStringLiteral("server.example"), QStringLiteral("server secret"));
        QCOMPARE(responder.asked().size(), 0);
        QCOMPARE(m_keyring.secret(keyringKey()), QStringLiteral("server secret"));
        QVERIFY(!storedConnectionKeys().contains(serverPassword));
        snap(dialog.get(), QStringLiteral("keyring-saved"));

        responder.answer(ibrOk);
        responder.answer(ibrOk);
        QTest::mouseClick(c.cmdResetConnectionInfo, Qt::LeftButton);
        QCOMPARE(titlesAsked(responder), (QStringList{QStringLiteral("Reset"), QStringLiteral("Warning")}));
        QVERIFY(dialog->conSettingsIsModified);
        QCOMPARE(m_keyring.copies(keyringKey()), 0);
        QCOMPARE(storedText(serverPassword), QString());
        setSecretService(nullptr);
        dbConnection reread;
        reread.ReloadSavedConnectionInfo();
        QCOMPARE(reread.sRemotePass, QString());
        snap(dialog.get(), QStringLiteral("keyring-reset"));
    }

    // A keyring locked at the start of the run, its unlock declined: the typed password is not
    // remembered and the settings file never gets it, while the other values are saved and shown
    // again and the user is told once that the password was not remembered; "Reset!" then
    // writes nothing at all while the keyring keeps its copy, and says so.
    void lockedKeyringKeepsTheSettingsFileFree()
    {
        {
            auto dialog = open();
            PromptResponder responder;
            saveServerSettings(*dialog, QStringLiteral("server.example"), QStringLiteral("kept before"));
            QCOMPARE(responder.asked().size(), 0);
        }
        QVERIFY(m_keyring.lock());
        setSecretService(nullptr);

        auto dialog = open();
        const DBConnectionControls &c = dialog->controls();
        PromptResponder responder;
        responder.answer(ibrOk);
        responder.answer(ibrOk);
        saveServerSettings(*dialog, QStringLiteral("other.example"), QStringLiteral("typed while locked"));
        QCOMPARE(titlesAsked(responder), QStringList{QStringLiteral("Keyring Locked")});
        QCOMPARE(responder.asked().constFirst().message,
                 QStringLiteral("The desktop's keyring stays locked, so the password is not remembered this time.\r\n"
                                "It is remembered once the keyring is unlocked."));
        QVERIFY(!storedConnectionKeys().contains(serverPassword));
        QCOMPARE(storedText(QStringLiteral("RemoteHostName")), QStringLiteral("other.example"));
        QCOMPARE(storedText(QStringLiteral("Provider")), QStringLiteral("2"));
        QVERIFY(dialog->conSettingsIsModified);
        // Read back: the page shows what was stored.
        QCOMPARE(c.txtHostName->text(), QStringLiteral("other.example"));
        QVERIFY(!c.cmdSaveConnectionInfo->isEnabled());
        snap(dialog.get(), QStringLiteral("keyring-locked-save"));

        responder.clear();
        responder.answer(ibrOk);
        responder.answer(ibrOk);
        const QByteArray before = settingsFileBytes();
        QTest::mouseClick(c.cmdResetConnectionInfo, Qt::LeftButton);
        QCOMPARE(titlesAsked(responder), (QStringList{QStringLiteral("Reset"), QStringLiteral("Keyring Locked")}));
        QCOMPARE(responder.asked().constLast().message,
                 QStringLiteral("The desktop's keyring stays locked, so nothing was reset: the server password kept "
                                "there could not be removed.\r\nUnlock the keyring and try again."));
        QCOMPARE(settingsFileBytes(), before);
        QCOMPARE(c.txtHostName->text(), QStringLiteral("other.example"));
        QCOMPARE(c.cmbDBProviders->currentData().toInt(), 2);
        snap(dialog.get(), QStringLiteral("keyring-locked-reset"));

        QVERIFY(m_keyring.unlock());
        QCOMPARE(m_keyring.secret(keyringKey()), QStringLiteral("kept before"));
        // Unlocked, the reset goes through.
        setSecretService(nullptr);
        responder.clear();
        responder.answer(ibrOk);
        responder.answer(ibrOk);
        QTest::mouseClick(c.cmdResetConnectionInfo, Qt::LeftButton);
        QCOMPARE(titlesAsked(responder), (QStringList{QStringLiteral("Reset"), QStringLiteral("Warning")}));
        QCOMPARE(responder.asked().constLast().message, QStringLiteral("Warning!\r\nNo database files found."));
        QCOMPARE(m_keyring.copies(keyringKey()), 0);
        QCOMPARE(storedText(QStringLiteral("Provider")), QStringLiteral("1"));
    }

    // A keyring whose unlock was declined at the start of the run: the server password the user
    // types on the connection page is not remembered, yet it is the one the connection and the
    // test use until the program ends, so that the server opens.
    void declinedKeyringLeavesTheTypedPasswordUsable()
    {
        QV_REQUIRE_PG();
        QString error;
        const TestPg::Params p = TestPg::freshDatabase(QStringLiteral("qv_keyring_typed"), &error);
        QVERIFY2(!p.database.isEmpty(), qPrintable(error));
        // A password an earlier run kept in the keyring, which is locked at this start.
        QCOMPARE(SaveSecretSetting(serverPassword, QStringLiteral("an older password"), dbConnection::regProfileBranch(), 16),
                 1);
        QVERIFY(m_keyring.lock());
        setSecretService(nullptr);
        // The start reads the server password: the keyring is asked to unlock, and declined.
        dbConnection atStart;
        atStart.ReloadSavedConnectionInfo();
        QVERIFY(lastSecretLocked());
        QCOMPARE(atStart.sRemotePass, QString());

        auto dialog = open();
        const DBConnectionControls &c = dialog->controls();
        PromptResponder responder;
        responder.answer(ibrOk);
        c.cmbDBProviders->setCurrentIndex(1);
        const struct {
            QLineEdit *field;
            QString text;
        } typed[] = {{c.txtHostName, p.host},
                     {c.txtPort, QString::number(p.port)},
                     {c.txtDBName, p.database},
                     {c.txtUsername, p.user}};
        for (const auto &t : typed) {
            t.field->clear();
            QTest::keyClicks(t.field, t.text);
        }
        typePassword(c.txtPassword, p.password);
        QTest::mouseClick(c.cmdSaveConnectionInfo, Qt::LeftButton);
        QCOMPARE(titlesAsked(responder), QStringList{QStringLiteral("Keyring Locked")});
        QVERIFY(dialog->conSettingsIsModified);
        QVERIFY(!storedConnectionKeys().contains(serverPassword));
        QVERIFY(m_keyring.unlock());
        QCOMPARE(m_keyring.secret(keyringKey()), QStringLiteral("an older password"));
        snap(dialog.get(), QStringLiteral("keyring-declined-typed-password"));

        // "Test Connection" with the values shown again after the save.
        responder.clear();
        responder.answer(ibrOk);
        QTest::mouseClick(c.cmdTestConnection, Qt::LeftButton);
        QCOMPARE(titlesAsked(responder), QStringList{QStringLiteral("Test Connection")});
        QCOMPARE(responder.asked().constFirst().message, QStringLiteral("Connection established successfully!"));

        // The connection's next pass reads the saved values: the server opens.
        dbConnection &conn = currentConnection();
        QCOMPARE(conn.ReloadSavedConnectionInfo(), 1);
        QCOMPARE(conn.dbProvider, 2);
        QCOMPARE(conn.ConnectDB(false), 1);
        conn.DisconnectDB();
        conn.dbProvider = 1;
        // A later run knows it no more: it reads what the keyring keeps.
        setSecretService(nullptr);
        dbConnection nextRun;
        nextRun.ReloadSavedConnectionInfo();
        QCOMPARE(nextRun.sRemotePass, QStringLiteral("an older password"));
    }
};

QV_TEST_MAIN(tst_connection_keyring)
#include "tst_connection_keyring.moc"
