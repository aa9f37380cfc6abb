#pragma once

#include "templates/TemplateElement.h"
#include "templates/TemplateIdentifierMaps.h"

#include <QDomDocument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <memory>

class dbTable;
class ProgressReporter;

// The application template service. An instance holds one template document: built from
// chosen catalogs by the export (PrepareExportApplicationTemplate, then
// SaveApplicationTemplate writes it) or read from a "*.kstp" file (LoadApplicationTemplate),
// with the version, title and description of the document's root. Every user makes an
// instance of its own: the import command one per run, the gallery one per listed template,
// the export dialog one per export. The export only reads the model; nothing here changes the
// database but the import worker.
class xmlService
{
public:
    xmlService();
    ~xmlService();
    xmlService(const xmlService &) = delete;
    xmlService &operator=(const xmlService &) = delete;

    // The root's "version", "title" and "description" of the last document that loaded; the
    // description with CR LF line breaks. Empty until a load succeeded; a failed load keeps them.
    QString sVersion;
    QString sTitle;
    QString sDescription;

    // Reads a template file, plain (it begins with "<?xml version=", any letter case) or
    // enciphered under the template pass phrase, into the document. 1 loaded; 0 failed, and
    // unless bSupressErrors the user is told "Could not load application template." with
    // "File error." (a missing, empty or unreadable file, or a folder: the document stays as it
    // was) or "Invalid template data." (text that is not UTF-8, not well-formed, or holds a
    // document type declaration; or one that no template can be, found before the document is
    // built: over 32 MiB, nested deeper than 16 elements, or with a value longer than 65535
    // characters; the document is then empty).
    int LoadApplicationTemplate(const QString &sReqFilePath, bool bSupressErrors);
    // Imports the loaded document through the progress window (task 23, captioned with the
    // title, not cancellable) under the busy pointer; the import worker's result, 0 when the
    // worker did not run.
    int ImportApplicationTemplate();
    // Reads a plain XML file by path (its own encoding declaration applies) and its root's
    // three texts, without the line-break step. 1, or -1 with the parse report in the trace.
    int LoadXMLFile(const QString &sReqFilePath);
    // The "titleName" of every catalog of the document, in document order; an empty list for
    // a document without catalogs. ok is false (and the list empty) when the document has no
    // root or no "Catalogs" element.
    QStringList GetCatalogNames(bool *ok = nullptr) const;
    // Writes the document built by PrepareExportApplicationTemplate to the path, as one tag a
    // line (TemplateWriter), after parsing the text back. Through a save file, so a failed
    // write leaves an earlier file whole. 1 written; 0 nothing written (no built document, a
    // text that does not parse, or a file that cannot be written).
    int SaveApplicationTemplate(const QString &sExportPath);
    // Builds the document of the catalogs, in the order given, with the title and description
    // trimmed. 1 built; -1 the build failed (the document then has no root).
    int PrepareExportApplicationTemplate(const QList<dbTable *> &clExportCatalogs, const QString &sTitle,
                                         const QString &sDesc);
    // The import of the loaded document into the open database, called back by the progress
    // window (TemplateImporter does the work). 1 when every section succeeded; -1 when the
    // catalogs could not be read (nothing imported) or an element failed and the import went
    // on; 0 an unexpected failure before the primary fields were set.
    int ProgressImportCatalogTemplate(ProgressReporter &progress);

    // The identifier maps of the last import.
    const TemplateIdentifierMaps &identifierMaps() const { return m_maps; }

    // The document as last loaded, or parsed back by the last save (empty otherwise).
    const QDomDocument &document() const { return xmlDoc; }
    // The text of an attribute as every reader of the document takes it: empty when the element
    // has no such attribute; a value without CR LF has each LF (or, with no LF, each CR) made
    // CR LF.
    static QString ReadTemplateAttribute(const QDomElement &element, const QString &attributeName);
    // A section of the document ("Catalogs", "Columns", ...): the first element of that name
    // anywhere below the root, in document order; a null element when there is none.
    static QDomElement TemplateSection(const QDomElement &root, const QString &name);

private:
    // Adds one "Pref" element holding the setting as its one attribute.
    static void AddPrefElement(TemplateElement &parent, const QString &key, const QString &value);
    // Parses the text into a new document; false, leaving the new document empty, when the
    // text is not well-formed or holds a document type declaration.
    bool parseDocument(const QByteArray &content, QString *report = nullptr);
    void readRootTexts();

    QDomDocument xmlDoc;
    std::unique_ptr<TemplateElement> m_built;
    // The identifier maps of the last import, made new at its start.
    TemplateIdentifierMaps m_maps;
    // The answer to the catalog clash question: map template catalogs onto existing catalogs of
    // the same name.
    bool bUpdateExisting = false;   // the document of the last build; null when none
};

Q_DECLARE_METATYPE(xmlService *)
