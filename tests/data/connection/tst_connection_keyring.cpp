// The server password of the maintenance dialog's connection page and the desktop's keyring,
// through the dialog's real widgets against a GNOME keyring on a private session bus that this
// test starts: a save keeps the password there and never in the settings file, "Reset!" leaves no
// copy of it there, and while the keyring stays locked nothing is written elsewhere and a reset
// is not reported done. Each state is saved as a picture under build/screenshots/connection/.

#include "PrivateKeyring.h"
#include "PromptResponder.h"
#include "TestMain.h"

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
    // remembered, the settings file never gets it, the user is told once, and "Reset!" is not
    // reported done while the keyring keeps its copy.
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
        QCOMPARE(titlesAsked(responder), (QStringList{QStringLiteral("Keyring Locked"), QStringLiteral("Error Save Settings")}));
        QVERIFY(!storedConnectionKeys().contains(serverPassword));
        snap(dialog.get(), QStringLiteral("keyring-locked-save"));

        responder.clear();
        responder.answer(ibrOk);
        responder.answer(ibrOk);
        QTest::mouseClick(c.cmdResetConnectionInfo, Qt::LeftButton);
        QCOMPARE(titlesAsked(responder), (QStringList{QStringLiteral("Reset"), QStringLiteral("Warning")}));
        QCOMPARE(responder.asked().constLast().message, QStringLiteral("Cannot update database connection information!"));
        QCOMPARE(storedText(serverPassword), QString());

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
    }
};

QV_TEST_MAIN(tst_connection_keyring)
#include "tst_connection_keyring.moc"
