/*
 * Builds the engine and math object pair for computed fields, turning any exception raised on the
 * way into a trace entry and a failure code.
 */
#include "script/ScriptControl.h"

#include "common/Trace.h"
#include "script/ScriptEngine.h"
#include "script/scriptMath.h"

#include <exception>

namespace {
const int kProcInitScriptControl = 82010;
}

int InitScriptControl(std::unique_ptr<ScriptEngine> &scriptEngine, std::unique_ptr<scriptMath> &mathObject)
{
    TraceProcedure(kProcInitScriptControl);
    try {
        scriptEngine = std::make_unique<ScriptEngine>();
        mathObject = std::make_unique<scriptMath>();
        // The engine gets a bare pointer here; ownership stays with the caller's mathObject.
        scriptEngine->AddObject(mathObject.get());
        mathObject->Init(0);
        return 1;
    } catch (const std::exception &ex) {
        TraceProcedure(-kProcInitScriptControl, 7, 0, QString::fromLocal8Bit(ex.what()));
    } catch (...) {
        TraceProcedure(-kProcInitScriptControl, 51, 0, QStringLiteral("Unexpected error"));
    }
    return -4;
}
