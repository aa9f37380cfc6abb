// qvexpr "expression": evaluates the expression in a fresh context with no record bound and
// prints "<TypeName>: <value>" (the value as CStr gives it, "." as the decimal symbol) or
// "error: <description>".

#include "system/LocaleValues.h"
#include "values/ScriptConvert.h"
#include "values/ScriptEngine.h"
#include "values/scriptMath.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        out << "usage: qvexpr \"expression\"\n";
        return 2;
    }
    LocaleValues locale = localeValues();
    locale.localeDecimal = QStringLiteral(".");
    setLocaleValues(locale);

    ScriptEngine engine;
    scriptMath math;
    engine.AddObject(&math);
    math.Init(0);
    const ScriptEvalResult result = engine.Eval(arguments.at(1));
    if (!result.ok) {
        out << "error: " << result.description << "\n";
        return 1;
    }
    QString text, error;
    if (result.value.isNull())
        text = QStringLiteral("Null");
    else if (!scriptToText(result.value, text, error))
        text = error;
    out << result.value.typeName() << ": " << text << "\n";
    if (math.bErrorFlag)
        out << "recorded: " << math.sErrorDesc << "\n";
    return 0;
}
