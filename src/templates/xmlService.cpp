#include "templates/xmlService.h"

#include "common/FileHelpers.h"
#include "common/MessageBox.h"
#include "common/MousePointer.h"
#include "common/ProgressTaskRunner.h"
#include "common/Trace.h"
#include "system/Cipher.h"
#include "system/Registry.h"
#include "templates/TemplateImporter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace {

enum : int {
    procLoad = 29131,
    procImport = 29132,
    procLoadXmlFile = 29133,
    procCatalogNames = 29134,
    procSave = 29135,
    procAddPref = 29136,
    procReadAttribute = 29137,
    procImportWorker = 29138
};

const QString crlf = QStringLiteral("\r\n");

void showLoadFailure(const QString &reason)
{
    ShowMessageBox(QStringLiteral("Could not load application template.") + crlf + reason, 2, 0,
                   QStringLiteral("Error"));
}

// What a template document may hold at most, checked before its document is built (building a
// document of deep nesting or long values takes the program far longer than reading it): the
// format nests seven levels deep, and no value it carries is longer than the longest text a
// field stores (a Long Text, 65535 characters).
constexpr qint64 largestTemplateBytes = qint64(32) * 1024 * 1024;
constexpr int deepestTemplateElement = 16;
constexpr qsizetype longestTemplateAttribute = 65535;

// Reads the whole document through the scanner; why it is refused before it is built (a
// document type declaration, a nesting deeper or an attribute longer than a template has), or
// "" (then the scanner's own error, if any, tells whether it is well-formed).
QString refusalBeforeBuild(QXmlStreamReader &scan)
{
    int depth = 0;
    while (!scan.atEnd()) {
        switch (scan.readNext()) {
        case QXmlStreamReader::DTD:
            return QStringLiteral("The document holds a document type declaration.");
        case QXmlStreamReader::StartElement:
            if (++depth > deepestTemplateElement)
                return QStringLiteral("The document nests its elements deeper than a template does.");
            for (const QXmlStreamAttribute &attribute : scan.attributes()) {
                if (attribute.value().size() > longestTemplateAttribute)
                    return QStringLiteral("The document holds a value longer than any stored text.");
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return QString();
}

// The text of UTF-8 bytes; false for bytes that are not valid UTF-8.
bool decodeUtf8(const QByteArray &bytes, QString &text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decoder(bytes);
    return !decoder.hasError();
}

} // namespace

xmlService::xmlService() = default;
xmlService::~xmlService() = default;

QDomElement xmlService::TemplateSection(const QDomElement &root, const QString &name)
{
    return root.isNull() ? QDomElement() : root.elementsByTagName(name).item(0).toElement();
}

QString xmlService::ReadTemplateAttribute(const QDomElement &element, const QString &attributeName)
{
    TraceProcedure(procReadAttribute);
    if (element.isNull() || !element.hasAttribute(attributeName))
        return QString();
    QString value = element.attribute(attributeName);
    if (value.contains(crlf))
        return value;
    if (value.contains(QLatin1Char('\n')))
        return value.replace(QLatin1Char('\n'), crlf);
    return value.replace(QLatin1Char('\r'), crlf);
}

bool xmlService::parseDocument(const QByteArray &content, QString *report)
{
    xmlDoc = QDomDocument();
    if (content.size() > largestTemplateBytes) {
        if (report)
            *report = QStringLiteral("The document is larger than a template is.");
        return false;
    }
    QString text;
    if (!decodeUtf8(content, text)) {
        if (report)
            *report = QStringLiteral("The content is not UTF-8 text.");
        return false;
    }
    // Templates come from outside and the format has no document type: a declaration (and with
    // it any entity it could define) is refused before the document is built, and so is a
    // document no template can be.
    QXmlStreamReader scan(text);
    if (const QString refusal = refusalBeforeBuild(scan); !refusal.isEmpty()) {
        if (report)
            *report = refusal;
        return false;
    }
    if (scan.hasError()) {
        if (report)
            *report = QStringLiteral("Error #: %1: %2\r\nLine #: %3\r\nLine Position: %4\r\nPosition In File: %5")
                          .arg(int(scan.error()))
                          .arg(scan.errorString())
                          .arg(scan.lineNumber())
                          .arg(scan.columnNumber())
                          .arg(scan.characterOffset());
        return false;
    }
    QDomDocument parsed;
    if (!parsed.setContent(text)) {
        if (report)
            *report = QStringLiteral("The document could not be read.");
        return false;
    }
    xmlDoc = parsed;
    return true;
}

void xmlService::readRootTexts()
{
    const QDomElement root = xmlDoc.documentElement();
    sVersion = ReadTemplateAttribute(root, QStringLiteral("version"));
    sTitle = ReadTemplateAttribute(root, QStringLiteral("title"));
    sDescription = ReadTemplateAttribute(root, QStringLiteral("description"));
}

int xmlService::LoadApplicationTemplate(const QString &sReqFilePath, bool bSupressErrors)
{
    TraceProcedure(procLoad);
    QByteArray bytes;
    if (QFileInfo(sReqFilePath).size() > largestTemplateBytes) {
        // Not read at all: no template is that large.
        m_built.reset();
        xmlDoc = QDomDocument();
        if (!bSupressErrors)
            showLoadFailure(QStringLiteral("Invalid template data."));
        return 0;
    }
    if (sReqFilePath.isEmpty() || ReadFileBytes(sReqFilePath, bytes) != 1) {
        if (!bSupressErrors)
            showLoadFailure(QStringLiteral("File error."));
        return 0;
    }
    QByteArray content;
    if (bytes.left(14).toLower() == "<?xml version=") {
        content = bytes;
    } else {
        // The enciphered form: the RC4 cipher text of a plain file under the template pass
        // phrase. The bytes are deciphered as bytes, so that the UTF-8 check sees them.
        content = Rc4Transform(DeriveRc4Key(GetMD5Hex(TemplatePassPhraseSeed(), 32)), bytes);
    }
    m_built.reset();
    if (!parseDocument(content)) {
        if (!bSupressErrors)
            showLoadFailure(QStringLiteral("Invalid template data."));
        return 0;
    }
    readRootTexts();
    if (!sDescription.contains(crlf))
        sDescription.replace(QLatin1Char('\n'), crlf);
    return 1;
}

int xmlService::ImportApplicationTemplate()
{
    TraceProcedure(procImport);
    PushPopMousePointer(11);
    RegisterProgressTask(
        ptImportTemplate,
        [](ProgressReporter &progress, const ProgressTaskContext &context) {
            xmlService *service = context.targetObject.value<xmlService *>();
            return service ? service->ProgressImportCatalogTemplate(progress) : 0;
        },
        [](const ProgressTaskContext &context) {
            const xmlService *service = context.targetObject.value<xmlService *>();
            return service ? service->sTitle : QString();
        });
    const ProgressTaskOutcome outcome = RunProgressTask(ptImportTemplate, QVariant::fromValue(this));
    PushPopMousePointer(-1);
    return outcome.started ? outcome.retResult : 0;
}

int xmlService::ProgressImportCatalogTemplate(ProgressReporter &progress)
{
    TraceProcedure(procImportWorker);
    TemplateImporter importer(xmlDoc.documentElement(), m_maps, bUpdateExisting, progress);
    return importer.run();
}

int xmlService::LoadXMLFile(const QString &sReqFilePath)
{
    TraceProcedure(procLoadXmlFile);
    QFile file(sReqFilePath);
    if (QFileInfo(sReqFilePath).isDir() || QFileInfo(sReqFilePath).size() > largestTemplateBytes
        || !file.open(QIODevice::ReadOnly)) {
        TraceProcedure(procLoadXmlFile, 0, 0, QStringLiteral("The file could not be opened: ") + sReqFilePath);
        xmlDoc = QDomDocument();
        m_built.reset();
        return -1;
    }
    const QByteArray bytes = file.readAll();
    m_built.reset();
    xmlDoc = QDomDocument();
    // The file's own encoding declaration applies; what no template can be is refused as on
    // every load.
    QXmlStreamReader scan(bytes);
    QString report = refusalBeforeBuild(scan);
    if (report.isEmpty() && scan.hasError())
        report = QStringLiteral("Error #: %1: %2\r\nLine #: %3\r\nLine Position: %4\r\nPosition In File: %5\r\n"
                                "Document URL: %6")
                     .arg(int(scan.error()))
                     .arg(scan.errorString())
                     .arg(scan.lineNumber())
                     .arg(scan.columnNumber())
                     .arg(scan.characterOffset())
                     .arg(sReqFilePath);
    QDomDocument parsed;
    if (report.isEmpty() && !parsed.setContent(bytes))
        report = QStringLiteral("The document could not be read: ") + sReqFilePath;
    if (!report.isEmpty()) {
        TraceProcedure(procLoadXmlFile, 0, 0, report);
        return -1;
    }
    xmlDoc = parsed;
    readRootTexts();
    return 1;
}

QStringList xmlService::GetCatalogNames(bool *ok) const
{
    TraceProcedure(procCatalogNames);
    const QDomElement root = xmlDoc.documentElement();
    const QDomElement catalogs = TemplateSection(root, QStringLiteral("Catalogs"));
    if (catalogs.isNull()) {
        TraceProcedure(procCatalogNames, 0, 0, QStringLiteral("The template holds no catalog list."));
        if (ok)
            *ok = false;
        return QStringList();
    }
    QStringList names;
    const QDomNodeList items = catalogs.elementsByTagName(QStringLiteral("Catalog"));
    for (int i = 0; i < items.count(); ++i)
        names << ReadTemplateAttribute(items.item(i).toElement(), QStringLiteral("titleName"));
    if (ok)
        *ok = true;
    return names;
}

void xmlService::AddPrefElement(TemplateElement &parent, const QString &key, const QString &value)
{
    TraceProcedure(procAddPref);
    parent.appendChild(QStringLiteral("Pref")).setAttribute(key, value);
}

int xmlService::SaveApplicationTemplate(const QString &sExportPath)
{
    TraceProcedure(procSave);
    if (!m_built)
        return 0;
    PushPopMousePointer(11);
    const QByteArray text = TemplateWriter::write(*m_built);
    PushPopMousePointer(-1);
    QString report;
    if (!parseDocument(text, &report)) {
        TraceProcedure(procSave, 0, 0, report);
        return 0;
    }
    if (sExportPath.isEmpty() || QFileInfo(sExportPath).isDir()) {
        TraceProcedure(procSave, 0, 0, QStringLiteral("The template cannot be written to ") + sExportPath);
        return 0;
    }
    QSaveFile file(sExportPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        TraceProcedure(procSave, 0, 0, QStringLiteral("The template cannot be written to ") + sExportPath + QStringLiteral(": ")
                                            + file.errorString());
        return 0;
    }
    return 1;
}
