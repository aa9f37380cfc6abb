/*
 * Keeps one process-wide map from object and step to a function. Registering changes the map, and
 * a run walks it in key order.
 */
#include "data/model/DeletionSteps.h"

#include "common/StatusCode.h"

#include <map>
#include <utility>

namespace {

// Ordered by object, then by step: the order the steps run in.
using StepKey = std::pair<DeletedObject, DeletionStep>;

std::map<StepKey, DeletionStepFunction> &registeredSteps()
{
    // Created on first use, so a step can be registered even during static initialisation.
    static std::map<StepKey, DeletionStepFunction> steps;
    return steps;
}

} // namespace

void RegisterDeletionStep(DeletedObject object, DeletionStep step, DeletionStepFunction run)
{
    if (run)
        registeredSteps()[{object, step}] = std::move(run);
    else
        registeredSteps().erase({object, step});
}

int RunDeletionSteps(DeletedObject object, int objectID)
{
    for (const auto &[key, run] : registeredSteps()) {
        if (key.first != object)
            continue;
        const int result = run(objectID);
        if (result != statusDone)
            return result;
    }
    return statusDone;
}
