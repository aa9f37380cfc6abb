#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <any>
#include <functional>

class QWidget;

// The windows of other parts of the program that the command controller opens, keyed by form
// name ("frmExport", "frmPrintSettings" ...). The opener hands over the window's public
// variables by name; the registered factory builds a fresh window from them, shows it (modal
// over the owner, or modeless) and hands its result variables back, so that every opening
// starts from the window's defaults. A part of the program registers its window when it is
// loaded; tests register doubles that record what they were given.
class DialogRegistry
{
public:
    using Values = QHash<QString, std::any>;
    // Builds, shows and (when modal) waits for the window; the result variables.
    using Factory = std::function<Values(QWidget *owner, bool modal, const Values &handed)>;

    struct Outcome {
        bool opened = false;   // false: no window is registered under the name
        Values results;
    };

    // Registers (or replaces) the window of the form name; an empty factory removes it.
    static void registerForm(const QString &formName, Factory factory);
    static bool isRegistered(const QString &formName);
    // The form names that have a window registered, sorted.
    static QStringList formNames();

    // Opens the window of the form name. A form that is not registered opens nothing and
    // counts as closed without changes. A factory that throws counts the same.
    static Outcome open(const QString &formName, QWidget *owner, const Values &handed = {}, bool modal = true);

    // The value of the name, or fallback when it is missing or of another type.
    template <typename T>
    static T value(const Values &values, const QString &name, T fallback = T())
    {
        const auto found = values.constFind(name);
        if (found == values.constEnd())
            return fallback;
        if (const T *typed = std::any_cast<T>(&found.value()))
            return *typed;
        return fallback;
    }
};
