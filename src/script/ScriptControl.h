#pragma once

#include <memory>

class ScriptEngine;
class scriptMath;

// Makes a new evaluation context for computed fields: a new expression engine (it speaks
// VBScript only) and a new scriptMath, added to the engine as the object "Math" with its
// members callable without the prefix, and initialised at depth 0. Outputs that were set before
// are replaced. Returns 1; on a failure -4, after tracing it, with the outputs holding what was
// made so far. The two may be released in either order.
int InitScriptControl(std::unique_ptr<ScriptEngine> &scriptEngine, std::unique_ptr<scriptMath> &mathObject);
