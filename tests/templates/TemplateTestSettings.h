#pragma once

#include <QString>

// Fixed values for what a template's preference snapshot reads (locale, work area, program
// version and the preferences), so that an exported document is the same on every machine.
namespace TemplateTestSettings {

// Sets them all; decimal is the locale's decimal mark ("." or ",").
void apply(const QString &decimal = QStringLiteral("."));
// The folder of the checked-in template files.
QString fixtureFolder();

} // namespace TemplateTestSettings
