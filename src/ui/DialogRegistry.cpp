/*
 * Keeps one table of window factories by form name and opens windows through it. `open` looks the
 * factory up, runs it and turns a missing factory or an exception into an outcome that is not
 * opened and has no results, so callers check one flag.
 */
#include "ui/DialogRegistry.h"

#include "common/Trace.h"

#include <exception>

namespace {

enum : int { procOpenDialog = 62120 };

// Created on first use, so registering works even during static initialisation of another source
// file.
QHash<QString, DialogRegistry::Factory> &factories()
{
    static QHash<QString, DialogRegistry::Factory> registered;
    return registered;
}

} // namespace

void DialogRegistry::registerForm(const QString &formName, Factory factory)
{
    if (factory)
        factories().insert(formName, std::move(factory));
    else
        factories().remove(formName);
}

bool DialogRegistry::isRegistered(const QString &formName)
{
    return factories().contains(formName);
}

QStringList DialogRegistry::formNames()
{
    QStringList names = factories().keys();
    names.sort();
    return names;
}

DialogRegistry::Outcome DialogRegistry::open(const QString &formName, QWidget *owner, const Values &handed,
                                             bool modal)
{
    Outcome outcome;
    // A copy: the window may register or remove factories while it is shown.
    const Factory factory = factories().value(formName);
    if (!factory)
        return outcome;
    try {
        outcome.results = factory(owner, modal, handed);
        // Set only after the factory has returned, so a throw leaves it false.
        outcome.opened = true;
    } catch (const std::exception &e) {
        TraceProcedure(-procOpenDialog, 91, __LINE__, formName + QStringLiteral(": ") + QString::fromLocal8Bit(e.what()));
        outcome.results.clear();
    } catch (...) {
        TraceProcedure(-procOpenDialog, 91, __LINE__, formName + QStringLiteral(": unexpected failure."));
        outcome.results.clear();
    }
    return outcome;
}
