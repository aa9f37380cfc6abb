/*
 * Hands out import objects from a replaceable factory, falling back to one that does nothing.
 */
#include "templates/ApplicationTemplateImport.h"

namespace {

// Loads nothing and imports nothing.
class NoTemplateImport : public ApplicationTemplateImport
{
public:
    int LoadApplicationTemplate(const QString &, bool) override { return 0; }
    int ImportApplicationTemplate() override { return 0; }
};

// The local static is built on first use, so a factory can be installed even during static
// initialization.
ApplicationTemplateImportFactory &installedFactory()
{
    static ApplicationTemplateImportFactory factory;
    return factory;
}

} // namespace

void setApplicationTemplateImport(ApplicationTemplateImportFactory factory)
{
    installedFactory() = std::move(factory);
}

std::unique_ptr<ApplicationTemplateImport> NewApplicationTemplateImport()
{
    // Calling an empty std::function would throw; a factory that returns null also ends at the
    // default.
    if (installedFactory()) {
        if (std::unique_ptr<ApplicationTemplateImport> made = installedFactory()())
            return made;
    }
    return std::make_unique<NoTemplateImport>();
}
