#pragma once

#include "system/SecretStore.h"

#include <functional>

class QString;

// The desktop's keyring as the secret store: QtKeychain keeps the secrets (the Secret Service of
// GNOME Keyring and others, or KWallet), under the service name "Quorvel". A Secret Service whose
// keyring is locked is asked to unlock it with its own prompt; while it stays locked (the prompt
// was declined or could not be shown) the answer is Locked, never NotFound, and a removal that
// leaves a copy there is never reported as done. Unavailable means that this desktop has no
// keyring at all (no session bus, none registered or started on demand).
//
// Every call to the keyring waits through one guard: at most answerTimeoutMs for an answer, and
// promptTimeoutMs while the keyring's own prompt waits for the user; the user's input to the
// program's windows is held back meanwhile. A keyring that does not answer in time counts as
// locked for the rest of the run, and nothing waits for it again; a prompt that was declined or
// could not be shown is not shown again in the run (what needs it answers Locked at once), while
// what needs no unlocking (a removal where the keyring holds no copy) still goes.
class KeychainService : public SecretService
{
public:
    static constexpr int answerTimeoutMs = 5000;
    static constexpr int promptTimeoutMs = 120000;

    // A new run: the keyring is waited for and may show its prompt again.
    static void NewRun();
    // How long a call waits for an answer: answerTimeoutMs, unless a test sets a shorter time.
    static void setAnswerTimeout(int ms);

    Result read(const QString &key, QString *value) override;
    Result write(const QString &key, const QString &value) override;
    Result remove(const QString &key) override;

    // The guard: `start` begins an asynchronous call and is handed what to call once the answer
    // is there. True when it came within limitMs; false also without an event loop (then nothing
    // is started).
    static bool WaitForKeyring(const std::function<void(const std::function<void()> &answered)> &start, int limitMs);
};
