#include "system/KeychainService.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <algorithm>
#include <memory>

// Receives the Secret Service's word that its prompt has ended.
class SecretPromptWatch : public QObject
{
    Q_OBJECT

public:
    std::function<void(bool dismissed)> onCompleted;

public slots:
    void Completed(bool dismissed, const QDBusVariant &result)
    {
        Q_UNUSED(result)
        if (onCompleted)
            onCompleted(dismissed);
    }
};

namespace {

const QString keychainName = QStringLiteral("Quorvel");

const QString secretsName = QStringLiteral("org.freedesktop.secrets");
const QString secretsPath = QStringLiteral("/org/freedesktop/secrets");
const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString collectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");
const QString promptInterface = QStringLiteral("org.freedesktop.Secret.Prompt");
const QString completedSignal = QStringLiteral("Completed");
const char *const completedSlot = SLOT(Completed(bool, QDBusVariant));
const QString noObject = QStringLiteral("/");
const QStringList walletNames = {QStringLiteral("org.kde.kwalletd5"), QStringLiteral("org.kde.kwalletd6")};

// What the run learnt of the keyring.
struct RunState {
    bool silent = false;          // a call got no answer in time
    bool promptDeclined = false;  // its unlock prompt was declined or could not be shown
    int answerLimitMs = KeychainService::answerTimeoutMs;
};

RunState &run()
{
    static RunState state;
    return state;
}

using StringMap = QMap<QString, QString>;
using PathList = QList<QDBusObjectPath>;

// Where the secrets of a key stand in a Secret Service.
enum class Lock { Open, Locked };

void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<StringMap>();
        qDBusRegisterMetaType<PathList>();
        return true;
    }();
    Q_UNUSED(registered)
}

// A call on the session bus through the guard: its reply, or an invalid message when none came
// in time (and the keyring is silent from then on).
QDBusMessage call(const QDBusMessage &message)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || run().silent)
        return QDBusMessage();
    const int limitMs = run().answerLimitMs;
    registerTypes();
    auto reply = std::make_shared<QDBusMessage>();
    const bool inTime = KeychainService::WaitForKeyring(
        [&bus, &message, reply, limitMs](const std::function<void()> &done) {
            auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, limitMs));
            QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                             [reply, done](QDBusPendingCallWatcher *finished) {
                                 *reply = finished->reply();
                                 finished->deleteLater();
                                 done();
                             });
        },
        limitMs);
    // The bus's own time limit ends the call with "no reply" at about the time the guard's does:
    // either way the keyring did not answer.
    const bool noReply = inTime && reply->type() == QDBusMessage::ErrorMessage
                         && reply->errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply");
    if (!inTime || noReply) {
        run().silent = true;
        return QDBusMessage();
    }
    return *reply;
}

bool answered(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ReplyMessage;
}

QDBusMessage secretsCall(const QString &path, const QString &interface, const QString &method)
{
    return QDBusMessage::createMethodCall(secretsName, path, interface, method);
}

QDBusMessage busCall(const QString &method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), method);
}

bool nameOwned(const QString &name)
{
    QDBusMessage ask = busCall(QStringLiteral("NameHasOwner"));
    ask << name;
    const QDBusMessage reply = call(ask);
    return answered(reply) && reply.arguments().value(0).toBool();
}

// Owned now, or started by the bus when first asked.
bool nameServed(const QString &name, const QStringList &startedOnDemand)
{
    return nameOwned(name) || startedOnDemand.contains(name);
}

QStringList startedOnDemand()
{
    return call(busCall(QStringLiteral("ListActivatableNames"))).arguments().value(0).toStringList();
}

QStringList pathsOf(const QVariant &argument)
{
    QStringList paths;
    for (const QDBusObjectPath &path : qdbus_cast<PathList>(argument))
        paths << path.path();
    return paths;
}

QString pathOf(const QVariant &argument)
{
    return qvariant_cast<QDBusObjectPath>(argument).path();
}

// The keyring's items that hold the secret of the key, unlocked and locked; false without an
// answer. The attributes are those QtKeychain gives a secret in a Secret Service.
bool findItems(const QString &key, QStringList *unlocked, QStringList *locked)
{
    QDBusMessage search = secretsCall(secretsPath, serviceInterface, QStringLiteral("SearchItems"));
    search << QVariant::fromValue(StringMap{{QStringLiteral("server"), keychainName},
                                            {QStringLiteral("user"), key},
                                            {QStringLiteral("type"), QStringLiteral("plaintext")}});
    const QDBusMessage reply = call(search);
    if (!answered(reply) || reply.arguments().size() < 2)
        return false;
    *unlocked = pathsOf(reply.arguments().at(0));
    *locked = pathsOf(reply.arguments().at(1));
    return true;
}

// Shows the Secret Service's prompt and waits for the user's answer: Open when it was not
// dismissed. A prompt left unanswered is dismissed after the guard's time for it.
Lock runPrompt(const QString &prompt)
{
    SecretPromptWatch watch;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(secretsName, prompt, promptInterface, completedSignal, &watch, completedSlot);
    auto dismissed = std::make_shared<bool>(true);
    const bool ended = KeychainService::WaitForKeyring(
        [&](const std::function<void()> &done) {
            watch.onCompleted = [dismissed, done](bool wasDismissed) {
                *dismissed = wasDismissed;
                done();
            };
            QDBusMessage show = secretsCall(prompt, promptInterface, QStringLiteral("Prompt"));
            show << QString();
            auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(show, run().answerLimitMs), &watch);
            QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &watch,
                             [done](QDBusPendingCallWatcher *finished) {
                                 // A prompt that cannot be shown ends here.
                                 if (finished->isError())
                                     done();
                                 finished->deleteLater();
                             });
        },
        KeychainService::promptTimeoutMs);
    watch.onCompleted = nullptr;
    bus.disconnect(secretsName, prompt, promptInterface, completedSignal, &watch, completedSlot);
    if (!ended)
        call(secretsCall(prompt, promptInterface, QStringLiteral("Dismiss")));
    if (!ended || *dismissed) {
        run().promptDeclined = true;
        return Lock::Locked;
    }
    return Lock::Open;
}

// Asks the Secret Service to unlock the objects, through its own prompt when it shows one; once
// the user declined it, not again in the run.
Lock unlock(const QStringList &paths)
{
    if (run().promptDeclined)
        return Lock::Locked;
    PathList objects;
    for (const QString &path : paths)
        objects << QDBusObjectPath(path);
    QDBusMessage ask = secretsCall(secretsPath, serviceInterface, QStringLiteral("Unlock"));
    ask << QVariant::fromValue(objects);
    const QDBusMessage reply = call(ask);
    if (!answered(reply))
        return Lock::Locked;
    const QString prompt = pathOf(reply.arguments().value(1));
    if (prompt.isEmpty() || prompt == noObject)
        return pathsOf(reply.arguments().value(0)).size() == paths.size() ? Lock::Open : Lock::Locked;
    return runPrompt(prompt);
}

// Opens the items that hold the key's secret; Open also when there are none.
Lock openItems(const QString &key)
{
    QStringList unlocked, locked;
    if (!findItems(key, &unlocked, &locked))
        return Lock::Locked;
    if (locked.isEmpty())
        return Lock::Open;
    if (unlock(locked) != Lock::Open || !findItems(key, &unlocked, &locked))
        return Lock::Locked;
    return locked.isEmpty() ? Lock::Open : Lock::Locked;
}

// Opens the keyring a new secret goes to (the default collection).
Lock openDefaultCollection()
{
    QDBusMessage alias = secretsCall(secretsPath, serviceInterface, QStringLiteral("ReadAlias"));
    alias << QStringLiteral("default");
    const QDBusMessage reply = call(alias);
    if (!answered(reply))
        return Lock::Locked;
    const QString collection = pathOf(reply.arguments().value(0));
    // No keyring yet: QtKeychain's store makes one, and the service's prompt names it.
    if (collection.isEmpty() || collection == noObject)
        return Lock::Open;
    QDBusMessage property = QDBusMessage::createMethodCall(secretsName, collection,
                                                           QStringLiteral("org.freedesktop.DBus.Properties"),
                                                           QStringLiteral("Get"));
    property << collectionInterface << QStringLiteral("Locked");
    const QDBusMessage state = call(property);
    if (!answered(state))
        return Lock::Locked;
    if (!qvariant_cast<QDBusVariant>(state.arguments().value(0)).variant().toBool())
        return Lock::Open;
    return unlock({collection});
}

// Which keyring this desktop has.
enum class Keyring { None, SecretService, Wallet };

Keyring desktopKeyring()
{
    if (!QDBusConnection::sessionBus().isConnected())
        return Keyring::None;
    const QStringList onDemand = startedOnDemand();
    // On KDE's desktops QtKeychain keeps the secrets in KWallet where it runs.
    const bool kde = qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QLatin1String("KDE"), Qt::CaseInsensitive);
    const bool wallet = std::any_of(walletNames.begin(), walletNames.end(),
                                    [&](const QString &name) { return nameServed(name, onDemand); });
    if (kde && wallet)
        return Keyring::Wallet;
    if (nameServed(secretsName, onDemand))
        return Keyring::SecretService;
    return wallet ? Keyring::Wallet : Keyring::None;
}

SecretService::Result resultOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return SecretService::Done;
    case QKeychain::EntryNotFound:
        return SecretService::NotFound;
    case QKeychain::NoBackendAvailable:
        return SecretService::Unavailable;
    default:
        // Access denied, or another failure of a keyring that is there: a secret it should keep
        // is not put elsewhere.
        return SecretService::Locked;
    }
}

// Runs a QtKeychain job through the guard. A job deletes itself once it has finished, also after
// its caller stopped waiting.
SecretService::Result runJob(QKeychain::Job *job, QString *value = nullptr)
{
    if (!QCoreApplication::instance()) {
        delete job;
        return SecretService::Unavailable;
    }
    if (run().silent) {
        delete job;
        return SecretService::Locked;
    }
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    struct Outcome {
        QKeychain::Error error = QKeychain::OtherError;
        QString value;
    };
    auto outcome = std::make_shared<Outcome>();
    const bool inTime = KeychainService::WaitForKeyring(
        [job, outcome](const std::function<void()> &done) {
            QObject::connect(job, &QKeychain::Job::finished, job, [outcome, done](QKeychain::Job *finished) {
                outcome->error = finished->error();
                if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finished))
                    outcome->value = read->textData();
                done();
            });
            job->start();
        },
        run().answerLimitMs);
    if (!inTime) {
        run().silent = true;
        return SecretService::Locked;
    }
    if (value && outcome->error == QKeychain::NoError)
        *value = outcome->value;
    return resultOf(outcome->error);
}

} // namespace

void KeychainService::NewRun()
{
    const int limit = run().answerLimitMs;
    run() = RunState();
    run().answerLimitMs = limit;
}

void KeychainService::setAnswerTimeout(int ms)
{
    run().answerLimitMs = ms > 0 ? ms : answerTimeoutMs;
}

bool KeychainService::WaitForKeyring(const std::function<void(const std::function<void()> &answered)> &start,
                                     int limitMs)
{
    if (!QCoreApplication::instance())
        return false;
    auto done = std::make_shared<bool>(false);
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    start([done, waiting] {
        *done = true;
        if (waiting)
            waiting->quit();
    });
    if (!*done) {
        QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return *done;
}

SecretService::Result KeychainService::read(const QString &key, QString *value)
{
    if (run().silent)
        return Locked;
    const Keyring keyring = desktopKeyring();
    if (keyring == Keyring::None)
        return Unavailable;
    // A locked item reads as missing through QtKeychain: it is opened first, or counts as locked.
    if (keyring == Keyring::SecretService && openItems(key) != Lock::Open)
        return Locked;
    auto *job = new QKeychain::ReadPasswordJob(keychainName);
    job->setKey(key);
    return runJob(job, value);
}

SecretService::Result KeychainService::write(const QString &key, const QString &value)
{
    if (run().silent)
        return Locked;
    const Keyring keyring = desktopKeyring();
    if (keyring == Keyring::None)
        return Unavailable;
    if (keyring == Keyring::SecretService && openDefaultCollection() != Lock::Open)
        return Locked;
    auto *job = new QKeychain::WritePasswordJob(keychainName);
    job->setKey(key);
    job->setTextData(value);
    const Result result = runJob(job);
    return result == NotFound ? Locked : result;
}

SecretService::Result KeychainService::remove(const QString &key)
{
    if (run().silent)
        return Locked;
    const Keyring keyring = desktopKeyring();
    if (keyring == Keyring::None)
        return Unavailable;
    // QtKeychain reports a locked item as removed: it is opened first, and looked for after.
    if (keyring == Keyring::SecretService && openItems(key) != Lock::Open)
        return Locked;
    auto *job = new QKeychain::DeletePasswordJob(keychainName);
    job->setKey(key);
    const Result result = runJob(job);
    if (result != Done && result != NotFound)
        return result;
    if (keyring == Keyring::SecretService) {
        QStringList unlocked, locked;
        if (!findItems(key, &unlocked, &locked) || !unlocked.isEmpty() || !locked.isEmpty())
            return Locked;
    }
    return Done;
}

#include "KeychainService.moc"
