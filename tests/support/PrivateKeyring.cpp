/*
 * Runs gnome-keyring-daemon on a private bus and talks to it through the Secret Service interface,
 * so that a test can lock, unlock and read a login keyring. start() brings up the bus, then the
 * daemon, hands over the password and polls until the keyring is open. The D-Bus calls go through
 * ask(), which blocks; a failed call leaves its callers with default values, such as an empty list
 * or path. lock() and unlock() ignore the reply and ask for the locked state afterwards.
 */
#include "PrivateKeyring.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>

namespace {

const QString secretsName = QStringLiteral("org.freedesktop.secrets");
const QString secretsPath = QStringLiteral("/org/freedesktop/secrets");
const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString loginKeyring = QStringLiteral("/org/freedesktop/secrets/collection/login");
// Used twice: start() gives it to the daemon, and unlock() must present the same bytes.
const QByteArray keyringPassword = "keyring-password";

using StringMap = QMap<QString, QString>;
using PathList = QList<QDBusObjectPath>;

// A secret as the Secret Service hands it over: (session, parameters, value, content type).
struct TransferredSecret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

// The order of the fields fixes the D-Bus signature, here (oayays): an object path, two byte
// arrays and a string. The reading operator must keep the same order.
QDBusArgument &operator<<(QDBusArgument &argument, const TransferredSecret &secret)
{
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, TransferredSecret &secret)
{
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

using SecretsByItem = QMap<QDBusObjectPath, TransferredSecret>;

} // namespace

// These macros specialise a Qt template and must stand at global scope, before the types are first
// registered or put into a QVariant. That is why the unnamed namespace is closed and opened again
// around them.
Q_DECLARE_METATYPE(TransferredSecret)
Q_DECLARE_METATYPE(SecretsByItem)

namespace {

// QtDBus can only marshal custom types it has been told of; without this, calls that carry these
// lists, maps or secrets could not be sent or read.
void registerTypes()
{
    qDBusRegisterMetaType<StringMap>();
    qDBusRegisterMetaType<PathList>();
    qDBusRegisterMetaType<TransferredSecret>();
    qDBusRegisterMetaType<SecretsByItem>();
}

// The first call makes Qt connect to the session bus and keep that connection, so the private bus
// address must be set by then. It waits up to five seconds; a failure comes back as an error
// message, not as a reply.
QDBusMessage ask(const QString &path, const QString &interface, const QString &method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(secretsName, path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 5000);
}

// A session that hands secrets over as they are (the "plain" algorithm).
QDBusObjectPath plainSession()
{
    // The reply holds the algorithm's output first and the session's path second, hence value(1).
    const QDBusMessage reply = ask(secretsPath, serviceInterface, QStringLiteral("OpenSession"),
                                   {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
    return qvariant_cast<QDBusObjectPath>(reply.arguments().value(1));
}

// SearchItems answers with two lists, unlocked items first and locked ones second. An item must
// match both attributes. Pass null for locked when only readable items matter.
PathList itemsOf(const QString &key, PathList *locked)
{
    const QDBusMessage reply =
        ask(secretsPath, serviceInterface, QStringLiteral("SearchItems"),
            {QVariant::fromValue(StringMap{{QStringLiteral("server"), QStringLiteral("Quorvel")},
                                           {QStringLiteral("user"), key}})});
    if (locked)
        *locked = qdbus_cast<PathList>(reply.arguments().value(1));
    return qdbus_cast<PathList>(reply.arguments().value(0));
}

} // namespace

PrivateKeyring::~PrivateKeyring()
{
    // The keyring ends before its bus, which ends with the member.
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(3000))
        m_daemon.kill();
    // Returns at once if the daemon has already ended; after kill() it collects the process before
    // the members are destroyed.
    m_daemon.waitForFinished(3000);
}

QString PrivateKeyring::startBus()
{
    // Makes a second call harmless, so start() can follow a test's own startBus().
    if (m_busStarted)
        return QString();
    if (const QString reason = m_bus.start(PrivateSessionBus::OnDemand::Nothing); !reason.isEmpty())
        return reason;
    m_busStarted = true;
    registerTypes();
    return QString();
}

QString PrivateKeyring::start()
{
    // Looked for before the bus is started, so a machine without the daemon keeps its session bus
    // address unchanged.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    if (program.isEmpty())
        return QStringLiteral("No gnome-keyring-daemon on this machine");
    if (const QString reason = startBus(); !reason.isEmpty())
        return reason;
    // Puts the daemon's error output into the text that the last return statement reports.
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    // A test that crashes leaves no keyring behind.
    m_daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_daemon.start(program, {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                             QStringLiteral("--components=secrets")});
    if (!m_daemon.waitForStarted(5000))
        return QStringLiteral("gnome-keyring-daemon did not start");
    // The daemon reads the password from standard input up to its end, so the channel must be
    // closed. No newline is sent, as it would count as part of the password.
    m_daemon.write(keyringPassword);
    m_daemon.closeWriteChannel();
    // Ready once its login keyring is the default one and open: the daemon answers on the bus
    // a little before.
    for (int i = 0; i < 100; ++i) {
        // A hundred rounds with a pause of 100 ms give the daemon about ten seconds, plus the time
        // the calls take.
        const QDBusMessage alias =
            ask(secretsPath, serviceInterface, QStringLiteral("ReadAlias"), {QStringLiteral("default")});
        if (qvariant_cast<QDBusObjectPath>(alias.arguments().value(0)).path() == loginKeyring && !loginLocked())
            return QString();
        QTest::qWait(100);
    }
    return QStringLiteral("The keyring did not open: ") + QString::fromLocal8Bit(m_daemon.readAll());
}

bool PrivateKeyring::loginLocked() const
{
    // Anything but a proper reply counts as locked, so start() goes on polling while the daemon
    // cannot answer yet. Get wraps the property in a variant, which is unpacked before the boolean
    // is read.
    const QDBusMessage reply = ask(loginKeyring, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                   {QStringLiteral("org.freedesktop.Secret.Collection"), QStringLiteral("Locked")});
    return reply.type() != QDBusMessage::ReplyMessage
           || qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant().toBool();
}

bool PrivateKeyring::lock()
{
    ask(secretsPath, serviceInterface, QStringLiteral("Lock"),
        {QVariant::fromValue(PathList{QDBusObjectPath(loginKeyring)})});
    return loginLocked();
}

bool PrivateKeyring::unlock()
{
    // GNOME Keyring's own way for its keyring manager, which takes the password without a prompt.
    const TransferredSecret password{plainSession(), QByteArray(), keyringPassword, QStringLiteral("text/plain")};
    ask(secretsPath, QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
        QStringLiteral("UnlockWithMasterPassword"),
        {QVariant::fromValue(QDBusObjectPath(loginKeyring)), QVariant::fromValue(password)});
    return !loginLocked();
}

int PrivateKeyring::copies(const QString &key) const
{
    PathList locked;
    const PathList unlocked = itemsOf(key, &locked);
    // One unlocked and one locked copy make 2, so a result above 1 shows that the secret was
    // stored twice.
    return int(unlocked.size() + locked.size());
}

QString PrivateKeyring::secret(const QString &key) const
{
    const PathList unlocked = itemsOf(key, nullptr);
    if (unlocked.isEmpty())
        return QString();
    const QDBusMessage reply = ask(secretsPath, serviceInterface, QStringLiteral("GetSecrets"),
                                   {QVariant::fromValue(unlocked), QVariant::fromValue(plainSession())});
    // The map is ordered by item path, so with several copies the one with the lowest path is
    // returned.
    const SecretsByItem secrets = qdbus_cast<SecretsByItem>(reply.arguments().value(0));
    return secrets.isEmpty() ? QString() : QString::fromUtf8(secrets.first().value);
}
