/*
 * Forwards loading and importing to the one service member, so the import works on what the load
 * left there; Install registers a factory that makes a fresh object.
 */
#include "templates/TemplateServiceImport.h"

int TemplateServiceImport::LoadApplicationTemplate(const QString &path, bool suppressErrors)
{
    return m_service.LoadApplicationTemplate(path, suppressErrors);
}

int TemplateServiceImport::ImportApplicationTemplate()
{
    return m_service.ImportApplicationTemplate();
}

void TemplateServiceImport::Install()
{
    setApplicationTemplateImport([] { return std::make_unique<TemplateServiceImport>(); });
}
