/*
 * Keeps the program's one current report template and the parts of it that need no database:
 * section lookups, defaults for new sections, checks of margins and label sizes, and the basic
 * report's page settings. currentReportTemplate() makes the object on first use and
 * RenewCurrentReportTemplate() swaps it; the two installed hooks ask for it at each call, so they
 * follow the swap. CreateSection() leaves entering the section in clSections to its caller, and
 * GetSection(), which scans that collection, supplies the column count and record limit for
 * further data sections. The template shares the design-object cache with other objects, so its
 * destructor withdraws its own items.
 */
#include "reports/dbReportTemplate.h"

#include "common/CollectionHelpers.h"
#include "common/LocaleValues.h"
#include "common/NumberHelpers.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/DesignObjectsReloadedHook.h"
#include "reports/PageMetrics.h"
#include "reports/ReportLengths.h"
#include "reports/dbPrintSection.h"
#include "schema/ModelCaches.h"
#include "schema/dbDesObject.h"
#include "system/Registry.h"

#include <cmath>

namespace {
// Numbers for TraceProcedure: the traced methods pass theirs on entry, and a failure report passes
// it negated, with a detail code and the source line.
enum {
    procSectionOfCurrentTemplate = 23101,
    procSourceTable = 23120,
    procColumnCount = 23121,
    procCreateSection = 23122,
    procValidateDimensions = 23123,
    procLoadDefaultReportProperties = 23124,
    procSaveDefaultReportProperties = 23125,
};

// Loading and saving share these names. Changing one cuts off the value stored under the old name,
// so the next load takes the fallback instead.
const QString settingDevice = QStringLiteral("PrintDeviceName");
const QString settingPaper = QStringLiteral("PrintPaperSize");
const QString settingOrientation = QStringLiteral("PrintOrientation");
const QString settingMarginLeft = QStringLiteral("PrintPageMarginLeft");
const QString settingMarginTop = QStringLiteral("PrintPageMarginTop");
const QString settingMarginRight = QStringLiteral("PrintPageMarginRight");
const QString settingMarginBottom = QStringLiteral("PrintPageMarginBottom");
const QString settingFontName = QStringLiteral("PrintFontName");
const QString settingFontSize = QStringLiteral("PrintFontSize");
const QString settingDrawGrid = QStringLiteral("PrintDrawGrid");
const QString settingPageNumberPos = QStringLiteral("PrintPageNumberPos");

// The labels that fit along one side: (room + spacing) / (spacing + label), rounded down; 0
// when the divisor is not above 0.
int fittingCount(float room, float spacing, float label)
{
    // n labels have n - 1 gaps between them, so n * label + (n - 1) * spacing must not exceed
    // room; solved for n this is the quotient below. Room 19.5, spacing 0.5 and label 6 give 20 /
    // 6.5 = 3.07, hence 3.
    const float divisor = spacing + label;
    // The negated test also catches a NaN divisor, which "divisor <= 0" would let through to the
    // conversion to int.
    if (!(divisor > 0))
        return 0;
    return int(std::floor((room + spacing) / divisor));
}

// Every current template made: each lives until the program ends (never destroyed, so no exit
// order matters for the caches it refers to).
std::vector<std::unique_ptr<dbReportTemplate>> &retiredTemplates()
{
    // The list holds the current template too, not just the replaced ones. When the vector grows
    // it moves the pointers, not the templates, so references handed out earlier stay valid.
    static auto *retired = new std::vector<std::unique_ptr<dbReportTemplate>>();
    return *retired;
}

dbReportTemplate *&currentTemplatePointer()
{
    static dbReportTemplate *current = nullptr;
    return current;
}

} // namespace

dbReportTemplate::dbReportTemplate() = default;

dbReportTemplate::~dbReportTemplate()
{
    // The cache must not keep pointers to the items that go with this template.
    KeyedCollection<dbDesObject *> &cache = allDesObjectsByID();
    // The body runs before m_ownedSections is destroyed, so sections and items can still be read.
    // Matching the key alone is not enough: another object may by now be cached under the same
    // identifier, and its entry has to stay.
    for (dbPrintSection *section : clSections) {
        for (int i = 0; i < section->clItems.Count(); ++i) {
            const QString key = section->clItems.keyAt(i);
            if (cache.value(key) == section->clItems.at(i))
                cache.RemoveByKey(key);
        }
    }
}

dbReportTemplate &currentReportTemplate()
{
    // A reference to the shared pointer, so that the assignment below changes the current template
    // for later callers as well.
    dbReportTemplate *&current = currentTemplatePointer();
    if (!current) {
        retiredTemplates().push_back(std::make_unique<dbReportTemplate>());
        current = retiredTemplates().back().get();
    }
    return *current;
}

dbReportTemplate &RenewCurrentReportTemplate()
{
    // The new object starts without sections. The cache is not touched: items of the replaced
    // template may stay in it until the next load removes them, and they remain valid because that
    // template lives on.
    retiredTemplates().push_back(std::make_unique<dbReportTemplate>());
    currentTemplatePointer() = retiredTemplates().back().get();
    return *currentTemplatePointer();
}

void RegisterPrintSectionLookup()
{
    // Sections are found by key, so a section's key in clSections has to be the text of its ID: 57
    // is looked up as "57". A section whose ID changes must be entered again.
    setPrintSectionLookup([](int sectionID) -> dbPrintSection * {
        dbPrintSection *section = currentReportTemplate().clSections.value(QString::number(sectionID));
        if (!section)
            TraceProcedure(-procSectionOfCurrentTemplate, 5, __LINE__,
                           QStringLiteral("The report template holds no section %1").arg(sectionID));
        return section;
    });
    setDesignObjectsReloadedHook([] { currentReportTemplate().RegisterItemsInCache(); });
}

void dbReportTemplate::RegisterItemsInCache() const
{
    KeyedCollection<dbDesObject *> &cache = allDesObjectsByID();
    for (const dbPrintSection *section : clSections) {
        for (int i = 0; i < section->clItems.Count(); ++i)
            cache.Add(section->clItems.at(i), section->clItems.keyAt(i));
    }
}

// ---- lookups -----------------------------------------------------------------------------------

dbTable *dbReportTemplate::SourceTable() const
{
    TraceProcedure(procSourceTable);
    return GetTableByID(lSourceTableID, false);
}

dbPrintSection *dbReportTemplate::GetSection(int reqSectionType) const
{
    for (dbPrintSection *section : clSections) {
        if (section->secType == reqSectionType)
            return section;
    }
    return nullptr;
}

bool dbReportTemplate::SectionExists(int reqSectionType) const
{
    return GetSection(reqSectionType) != nullptr;
}

int dbReportTemplate::ColumnCount() const
{
    TraceProcedure(procColumnCount);
    const dbPrintSection *data = GetSection(rstData);
    return data ? data->optColumnCount : 1;
}

int dbReportTemplate::MaxRecordsPerPage() const
{
    const dbPrintSection *data = GetSection(rstData);
    return data ? data->optMaxRecPerPage : 0;
}

float dbReportTemplate::prefPrintWidth() const
{
    // The paper size comes from the current page metrics, not from lPaperCode, so the metrics have
    // to match this template beforehand. A page 21 wide with margins of 2 and 2 gives 17.
    return pageMetrics().pageWidth - prefMarginLeft - prefMarginRight;
}

float dbReportTemplate::prefPrintHeight() const
{
    return pageMetrics().pageHeight - prefMarginTop - prefMarginBottom;
}

// ---- option string -----------------------------------------------------------------------------

void dbReportTemplate::DecodeOptionSet(QString &sSourceOptionSet)
{
    // Positions count from 1 here, while BuildOptionSet() writes the same digit at index 0. "2"
    // becomes "2000000000" and gives 2; a leading 7 is limited to 2.
    sSourceOptionSet = PadRight(sSourceOptionSet, QStringLiteral("0"), 10);
    lPaperOrientation = LimitValue(OptionNumberAt(sSourceOptionSet, 1, 1), 1, 2);
}

QString dbReportTemplate::BuildOptionSet() const
{
    QString options(10, QLatin1Char('0'));
    // An orientation still at its initial 0 is written as "0", which DecodeOptionSet() reads back
    // as 1.
    const QString orientation = QString::number(lPaperOrientation);
    options[0] = orientation.at(0);
    return options;
}

// ---- sections ----------------------------------------------------------------------------------

dbPrintSection *dbReportTemplate::CreateSection(int reqSecType)
{
    TraceProcedure(procCreateSection);
    auto section = std::make_unique<dbPrintSection>();
    section->parentReportID = ID;
    section->optHideOnFirstPage = false;
    section->optStartWithNewPage = false;
    section->optKeepTogether = true;
    // The type selects the defaults but is not stored in secType here. A type without a case keeps
    // the height and column count of a newly constructed section.
    switch (reqSecType) {
    case rstPageHeader:
        // Page header and footer start as high as the top and bottom margin, so the margins must
        // be set before these sections are created.
        section->secHeight = prefMarginTop;
        section->optColumnCount = 1;
        break;
    case rstPageFooter:
        section->secHeight = prefMarginBottom;
        section->optColumnCount = 1;
        break;
    case rstReportHeader:
    case rstReportFooter:
        section->secHeight = 3;
        section->optColumnCount = 1;
        break;
    case rstData:
    case rstSubRecords:
        section->secHeight = 3;
        // Taken from the first data section already in clSections. The new section is not in there
        // yet, so a template's first data section starts with 1 column and limit 0.
        section->optColumnCount = ColumnCount();
        section->optMaxRecPerPage = MaxRecordsPerPage();
        break;
    default:
        break;
    }
    m_ownedSections.push_back(std::move(section));
    return m_ownedSections.back().get();
}

// ---- dimension checks --------------------------------------------------------------------------

bool dbReportTemplate::ValidateDimensions(QString &sErrorInfo) const
{
    TraceProcedure(procValidateDimensions);
    const PageMetrics &page = pageMetrics();
    const float W = page.pageWidth;
    const float H = page.pageHeight;
    const QString lineBreak = QStringLiteral("\r\n");
    if (bModeLabelPrint) {
        // Labels may run up to the strip the printer cannot reach, so prefMarginRight plays no
        // part. Width 21, left margin 1 and 0.5 unprintable leave 19.5 cm; with the three columns
        // that fit there, a total of 4 is refused.
        const int fitCols = fittingCount(W - prefMarginLeft - page.unprintableRight, dLabelSpacingX, dLabelWidth);
        if (lLabelTotCols > fitCols || lLabelTotCols < 1)
            sErrorInfo = QString::number(lLabelTotCols) + QStringLiteral(" columns cannot fit into available space!")
                         + lineBreak + QStringLiteral("Fixed to ") + QString::number(fitCols);
        const int fitRows = fittingCount(H - prefMarginTop - page.unprintableBottom, dLabelSpacingY, dLabelHeight);
        if (lLabelTotRows > fitRows || lLabelTotRows < 1)
            sErrorInfo = QString::number(lLabelTotRows) + QStringLiteral(" rows cannot fit into available space!")
                         + lineBreak + QStringLiteral("Fixed to ") + QString::number(fitRows);
        // One label and one gap must fit below the margin: with height 29.7, margin 2 and label
        // height 5, a spacing above 22.7 fails.
        if (dLabelSpacingY < 0 || dLabelSpacingY > H - prefMarginTop - dLabelHeight)
            sErrorInfo = QStringLiteral("Label spacing exceeds page limits!");
        if (dLabelSpacingX < 0 || dLabelSpacingX > W - prefMarginLeft - dLabelWidth)
            sErrorInfo = QStringLiteral("Label spacing exceeds page limits!");
        if (dLabelHeight < 0.1f || dLabelHeight > H - prefMarginTop)
            sErrorInfo = QStringLiteral("Invalid label height!");
        if (dLabelWidth < 0.1f || dLabelWidth > W - prefMarginLeft)
            sErrorInfo = QStringLiteral("Invalid label width!");
    }
    // The margin rules apply to freeform pages too. They run last, so their message replaces one
    // about labels.
    if (prefMarginTop < page.printerOffsetY || prefMarginTop > H)
        sErrorInfo = QStringLiteral("Invalid top margin!");
    if (prefMarginLeft < page.printerOffsetX || prefMarginLeft > W)
        sErrorInfo = QStringLiteral("Invalid left margin!");
    return sErrorInfo.isEmpty();
}

// ---- the basic report's settings ---------------------------------------------------------------

void dbReportTemplate::LoadDefaultReportPropertiesFromRegistry()
{
    TraceProcedure(procLoadDefaultReportProperties);
    const PrinterDescription printer = currentPrinterDescription();
    const auto whole = [](const QString &name, const QString &fallback) {
        return LeadingWholeNumber(GetPrefSetting(name, fallback));
    };
    // The font size goes through this reader as well, although it is in points, because it is a
    // float like the margins.
    const auto length = [](const QString &name, const QString &fallback) {
        return float(ReadSettingLength(GetPrefSetting(name, fallback)));
    };
    sDeviceName = GetPrefSetting(settingDevice, printer.deviceName);
    lPaperCode = whole(settingPaper, QString::number(printer.paperCode));
    lPaperOrientation = whole(settingOrientation, QStringLiteral("1"));
    prefMarginLeft = length(settingMarginLeft, QStringLiteral("2"));
    prefMarginTop = length(settingMarginTop, QStringLiteral("2"));
    prefMarginRight = length(settingMarginRight, QStringLiteral("2"));
    prefMarginBottom = length(settingMarginBottom, QStringLiteral("2"));
    prefFontName = GetPrefSetting(settingFontName, QStringLiteral("Arial"));
    prefFontSize = length(settingFontSize, QStringLiteral("10"));
    if (prefFontSize == 0)
        prefFontSize = 10;
    prefDrawGrid = whole(settingDrawGrid, QStringLiteral("12"));
    prefPageNumberPos = whole(settingPageNumberPos, QStringLiteral("0"));
    // Taken from the locale at each load, which is why saving has no counterpart for it.
    prefFontCharset = localeValues().interfaceCharset;
}

void dbReportTemplate::SaveDefaultReportPropertiesToRegistry() const
{
    TraceProcedure(procSaveDefaultReportProperties);
    SavePrefSetting(settingDevice, sDeviceName);
    SavePrefSetting(settingPaper, QString::number(lPaperCode));
    SavePrefSetting(settingOrientation, QString::number(lPaperOrientation));
    SavePrefSetting(settingMarginLeft, SettingLengthText(prefMarginLeft));
    SavePrefSetting(settingMarginTop, SettingLengthText(prefMarginTop));
    SavePrefSetting(settingMarginRight, SettingLengthText(prefMarginRight));
    SavePrefSetting(settingMarginBottom, SettingLengthText(prefMarginBottom));
    SavePrefSetting(settingFontName, prefFontName);
    SavePrefSetting(settingFontSize, SettingLengthText(prefFontSize));
    SavePrefSetting(settingPageNumberPos, QString::number(prefPageNumberPos));
    SavePrefSetting(settingDrawGrid, QString::number(prefDrawGrid));
}
