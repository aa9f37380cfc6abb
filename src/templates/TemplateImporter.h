#pragma once

#include "templates/StoredDesignObjects.h"
#include "templates/TemplateIdentifierMaps.h"

#include <QDomElement>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class ProgressReporter;

// One import of a loaded template document into the open database, section by section in a
// fixed order, with the model reloaded between the sections so that each step finds what the
// earlier ones made. Every catalog, field, relationship, data menu, view, report and design
// object is written by its own writer of the model, each in its own transaction where it has
// one; an element that cannot be imported is reported ("Import Error") and leaves nothing of
// itself behind, and the import goes on with the next one. What was made before stays.
//
// Nothing in the document reaches a statement or a path except as a value: table and column
// names are made by MakeUniqueDBName (plain identifiers only), references are translated
// through the identifier maps, and every other attribute is stored as a quoted value.
class TemplateImporter
{
public:
    // root: the document's root element. The maps are emptied at the start of run();
    // bUpdateExisting receives the answer of the catalog clash question.
    TemplateImporter(const QDomElement &root, TemplateIdentifierMaps &maps, bool &bUpdateExisting,
                     ProgressReporter &progress);

    // The import worker. 1 every section succeeded; -1 the catalog section could not be read
    // (nothing else imported) or some element failed and the import went on; 0 an unexpected
    // failure before the primary fields were set.
    int run();

    // The section steps, each with its section element (a null element when the document has
    // none). 1, or -1 when an element failed (its message shown); the catalog step's -1 stops
    // the import.
    int ImportCatalogs(const QDomElement &section);
    int ImportFields(const QDomElement &section);
    int ImportRelationships(const QDomElement &section);
    int ImportMenus(const QDomElement &section);
    int ImportViews(const QDomElement &section);
    int ImportReports(const QDomElement &section);
    int ImportDesigns(const QDomElement &section, int lastDesignObjectID);

    // True when a catalog could not be created by the last ImportCatalogs.
    bool catalogFailed() const { return m_catalogFailed; }

private:
    // The section of that name anywhere below the root (xmlService::TemplateSection).
    QDomElement section(const QString &name) const;
    void step(const QString &info, double value);
    void setPrimaryAndSearchFields(const QDomElement &catalogs, int &result);
    int importView(const QDomElement &element);
    int importReport(const QDomElement &element);
    int importDesign(const QDomElement &element, int lastDesignObjectID);
    // The names given in this run, so that two new objects never get one name. The identifiers
    // of tables and columns are kept with those of the model in sets (see identifierKey).
    QString uniqueTableName(const QString &source);
    QString uniqueColumnName(const QString &source);
    QString uniqueCatalogName(const QString &source);
    QString uniqueFieldName(const QString &source, const class dbTable *catalog);

    QDomElement m_root;
    TemplateIdentifierMaps &m_maps;
    bool &m_bUpdateExisting;
    ProgressReporter &m_progress;
    bool m_catalogFailed = false;
    QSet<QString> m_takenTables;
    QSet<QString> m_takenColumns;
    QStringList m_givenCatalogNames;
    QHash<int, QStringList> m_givenFieldNames;   // by catalog identifier
    StoredDesignObjects m_storedDesigns;
};
