// dbDatabase: the full reload of the model after a change of the schema.

#include "data/model/dbDatabase.h"

#include "common/MessageBox.h"
#include "common/PromptInterface.h"
#include "common/ShutdownHook.h"
#include "common/Trace.h"
#include "common/AppRunning.h"
#include "data/model/ReloadStepFault.h"
#include "schema/ModelCaches.h"
#include "users/UserLookup.h"

#include <functional>
#include <stdexcept>

namespace {

constexpr int procReloadDatabaseObjects = 6191;

// The status the program ends with when the user gives up after a failure of the reload.
constexpr int exitStatusDatabaseFailure = 1;

// Tells the user that the reload itself failed; true when he chose Retry. Cancel, closing the box
// or a box that cannot be shown all give false.
bool userRetriesAfterReloadFailure()
{
    const QString message = QStringLiteral("Critical structural failure encountered, database inconsistent!")
                            + QStringLiteral("\n\n")
                            + QStringLiteral("Please contact your software vendor for detailed investigation of the problem");
    return ShowMessageBox(message, 2, 4, QStringLiteral("Database Failure"), ibrCancel, false, false) == ibrRetry;
}

} // namespace

void dbDatabase::ReloadDatabaseObjects()
{
    TraceProcedure(procReloadDatabaseObjects);
    if (!bAppRunning())
        return;

    // Each loader reports and absorbs its own failures and leaves its cache as far as it got; the
    // order lets each find in memory what it hangs its objects on. The system-table bindings are
    // replaced by the structure load, which unbinds every code before it binds the new rows.
    const std::pair<ReloadStep, std::function<void()>> steps[] = {
        {ReloadStep::Teardown, [this] { RetireModelCaches(); }},
        {ReloadStep::TableStructures, [this] { ReloadTableStructures(); }},
        {ReloadStep::OptionLists, [this] { ReloadOptionLists(); }},
        // A date placement takes its default format from its field's kind: after the fields.
        {ReloadStep::DesignObjects, [this] { ReloadDesignObjects(); }},
        {ReloadStep::DataMenus, [this] { ReloadDataMenus(); }},
        {ReloadStep::UserGroups, [this] { ReloadAllUserGroups(); }},
        // Rebinds the current user to his new object and resolves his rights again.
        {ReloadStep::Users, [this] { ReloadAllUsers(true); }},
        // Views hang on catalogs, fields and menus; personal ones belong to the current user.
        {ReloadStep::TableViews, [this] { ReloadTableViews(); }},
        {ReloadStep::UserAlarms, [this] { ReloadUserAlarms(false); }},
        {ReloadStep::MathColumnCleanUp, [this] { CleanUpAllMathColumns(); }},
    };

    // After the user chose to go on once, later failures of the same run pass without a word.
    bool failuresSilenced = false;
    for (const auto &[step, run] : steps) {
        try {
            if (reloadStepFaults(step))
                throw std::runtime_error("reload step failed");
            run();
        } catch (...) {
            if (failuresSilenced)
                continue;
            if (!userRetriesAfterReloadFailure()) {
                // The model is inconsistent: no orderly shutdown that might still write through it.
                EndApplicationImmediately(exitStatusDatabaseFailure);
                return;
            }
            failuresSilenced = true;
        }
    }
}

void dbDatabase::RetireModelCaches()
{
    // The objects stay alive, with their references to each other, for whoever still holds one;
    // holders rebind by identifier once the new objects are loaded.
    for (const auto &table : m_tables.items())
        m_retired.push_back(table);
    for (const auto &column : m_columns.items())
        m_retired.push_back(column);
    for (const auto &user : m_users.items())
        m_retired.push_back(user);
    for (const auto &menu : m_menus.items())
        m_retired.push_back(menu);
    m_tables.clear();
    m_columns.clear();
    m_users.clear();
    m_menus.clear();
    allTablesByID().Clear();
    allColumnsByID().Clear();
    allUsersByID().Clear();
    allMenusByID().Clear();
    columnIDList = QStringLiteral("/");
}
