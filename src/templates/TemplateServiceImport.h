#pragma once

#include "templates/ApplicationTemplateImport.h"
#include "templates/xmlService.h"

// The template import of the catalog tree's command over a fresh template service: the load
// and the import of one command run on one xmlService.
class TemplateServiceImport : public ApplicationTemplateImport
{
public:
    int LoadApplicationTemplate(const QString &path, bool suppressErrors) override;
    int ImportApplicationTemplate() override;

    const xmlService &service() const { return m_service; }

    // Installs this import for the command (the start-up code calls it).
    static void Install();

private:
    xmlService m_service;
};
