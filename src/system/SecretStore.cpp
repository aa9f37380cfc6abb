#include "system/SecretStore.h"

#include "common/Trace.h"
#include "system/Registry.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace {

enum : int { procGetSecretSetting = 9431, procSaveSecretSetting = 9432 };

const QString serviceName = QStringLiteral("Quorvel");
// How long a call waits for the secret service before the settings file serves instead.
constexpr int answerTimeoutMs = 5000;

SecretService::Result resultOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return SecretService::Done;
    case QKeychain::EntryNotFound:
        return SecretService::NotFound;
    default:
        return SecretService::Unavailable;
    }
}

// The desktop's secret service. A job deletes itself once it has finished, also after its caller
// stopped waiting; what it found goes to a state both share.
class KeychainService : public SecretService
{
public:
    Result read(const QString &key, QString *value) override
    {
        auto *job = new QKeychain::ReadPasswordJob(serviceName);
        job->setKey(key);
        const auto state = run(job, [job](State &s) { s.value = job->textData(); });
        if (state->result == Done)
            *value = state->value;
        return state->result;
    }
    Result write(const QString &key, const QString &value) override
    {
        auto *job = new QKeychain::WritePasswordJob(serviceName);
        job->setKey(key);
        job->setTextData(value);
        return run(job, {})->result;
    }
    Result remove(const QString &key) override
    {
        auto *job = new QKeychain::DeletePasswordJob(serviceName);
        job->setKey(key);
        const Result result = run(job, {})->result;
        return result == NotFound ? Done : result;
    }

private:
    struct State {
        bool finished = false;
        Result result = Unavailable;
        QString value;
    };

    static std::shared_ptr<State> run(QKeychain::Job *job, std::function<void(State &)> onDone)
    {
        auto state = std::make_shared<State>();
        if (!QCoreApplication::instance()) {
            delete job;
            return state;
        }
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        QEventLoop loop;
        QPointer<QEventLoop> waiting(&loop);
        QObject::connect(job, &QKeychain::Job::finished, job, [state, onDone, waiting](QKeychain::Job *done) {
            state->finished = true;
            state->result = resultOf(done->error());
            if (state->result == Done && onDone)
                onDone(*state);
            if (waiting)
                waiting->quit();
        });
        QTimer::singleShot(answerTimeoutMs, &loop, &QEventLoop::quit);
        job->start();
        if (!state->finished)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!state->finished)
            return std::make_shared<State>();  // no answer in time: unavailable
        return state;
    }
};

SecretService *&installedService()
{
    static SecretService *service = nullptr;
    return service;
}

bool lastInService = false;
// Set once the secret service did not answer: it is not asked again in this run (each question
// could wait for it), until another service is installed.
bool serviceSilent = false;

SecretService::Result ask(const std::function<SecretService::Result(SecretService &)> &call)
{
    if (serviceSilent)
        return SecretService::Unavailable;
    const SecretService::Result result = call(secretService());
    if (result == SecretService::Unavailable)
        serviceSilent = true;
    return result;
}

QString keyOf(const QString &branch, const QString &valueName)
{
    return branch.isEmpty() ? valueName : branch + QLatin1Char('/') + valueName;
}

} // namespace

SecretService &secretService()
{
    static KeychainService desktop;
    return installedService() ? *installedService() : desktop;
}

void setSecretService(SecretService *service)
{
    installedService() = service;
    serviceSilent = false;
}

bool lastSecretInSecretService()
{
    return lastInService;
}

QString GetSecretSetting(const QString &valueName, const QString &branch, const QString &defaultValue)
{
    TraceProcedure(procGetSecretSetting);
    QString value;
    if (ask([&](SecretService &s) { return s.read(keyOf(branch, valueName), &value); }) == SecretService::Done
        && !value.isEmpty()) {
        lastInService = true;
        return value;
    }
    lastInService = false;
    return GetRegistrySetting(valueName, defaultValue, branch, ProtectedValuePassPhrase(), true);
}

int SaveSecretSetting(const QString &valueName, const QString &value, const QString &branch, int padLength)
{
    TraceProcedure(procSaveSecretSetting);
    const QString key = keyOf(branch, valueName);
    if (value.isEmpty()) {
        const SecretService::Result removed = ask([&](SecretService &s) { return s.remove(key); });
        lastInService = removed == SecretService::Done;
        return DeleteRegistrySetting(valueName, branch);
    }
    if (ask([&](SecretService &s) { return s.write(key, value); }) == SecretService::Done) {
        lastInService = true;
        // The copy kept the old way goes; a value left there would outlive the one in the service.
        if (DeleteRegistrySetting(valueName, branch) != 1)
            TraceProcedure(-procSaveSecretSetting, 1, __LINE__,
                           QStringLiteral("The settings file still holds an older copy of %1").arg(valueName));
        return 1;
    }
    lastInService = false;
    return SaveRegistrySetting(valueName, value, branch, ProtectedValuePassPhrase(), padLength);
}
