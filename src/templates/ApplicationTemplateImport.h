#pragma once

#include <QString>

#include <functional>
#include <memory>

// What the template import command of the catalog tree needs of the template document: load a
// chosen file, then import it. The command makes one object per run. The template service
// installs the real one at start-up; while none is installed the load fails without a word and
// the import gives 0, as for an unreadable file.
class ApplicationTemplateImport
{
public:
    virtual ~ApplicationTemplateImport() = default;
    // Reads the template file. 1 loaded; any other value failed, and unless suppressErrors the
    // user was told "Could not load application template." with "File error." or "Invalid
    // template data.".
    virtual int LoadApplicationTemplate(const QString &path, bool suppressErrors) = 0;
    // Imports the loaded template through the progress window; the window's result (1 every
    // section imported, anything else failed or completed with errors; 0 when nothing ran).
    virtual int ImportApplicationTemplate() = 0;
};

using ApplicationTemplateImportFactory = std::function<std::unique_ptr<ApplicationTemplateImport>()>;

// Installs the factory of the import objects; an empty one restores the default that loads
// nothing.
void setApplicationTemplateImport(ApplicationTemplateImportFactory factory);
// A new import object for one command run: the installed one's, or the default. Never null.
std::unique_ptr<ApplicationTemplateImport> NewApplicationTemplateImport();
