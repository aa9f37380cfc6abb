/*
 * Runs a set of process-wide services for as long as one window object exists. The constructor
 * fills the icon stores, prepares the timer and installs the hook for printer text heights, and
 * registers the object last; the destructor withdraws what would otherwise point into it. Text
 * measurements go to the shared measuring functions, or to measureOnPrinter, which keeps its font
 * in m_printerFont from one call to the next. Timer ticks go to a handler stored outside the
 * object, so it can be registered before the window is built.
 */
#include "app/frmHiddenTools.h"

#include "app/DdeSenderLabel.h"
#include "common/AppRunning.h"
#include "common/BugReportSender.h"
#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "files/dbFile.h"
#include "ui/CurrentPrinter.h"
#include "ui/ImageStore.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"

#include <QLabel>
#include <QPrinter>
#include <QTimer>

namespace {

// Each number is traced as it stands on entry. Where a method gives up, it traces the same number
// negated, together with an error code and the source line.
enum : int {
    procCalculateTextWidth = 61241,
    procCalculateTextHeight = 61242,
    procSetFontToSystemDefault = 61243,
    procTimerGlobal = 61244,
    procLoad = 61245,
    procUnload = 61246
};

constexpr int printerTextLimit = 500;
constexpr int globalIntervalMs = 1000;

// Not an owner: the constructor sets it and the destructor resets it.
frmHiddenTools *loadedWindow = nullptr;

// The handler is a function-local static, built on first use, so registering it does not depend on
// the order in which source files are initialised. It is returned by reference so that the setter
// can assign to it.
std::function<void(int)> &globalTickHandler()
{
    static std::function<void(int)> handler;
    return handler;
}

} // namespace

// A key is also the file name of its picture: "lock" here loads :/icons/16/lock.png, and "lock" in
// the 32 pixel list loads :/icons/32/lock.png. A new key therefore needs a resource of the same
// name in the matching folder.
const QStringList &frmHiddenTools::iconKeys16px()
{
    static const QStringList keys = {
        "brasquin", "hand", "warning", "info", "dw-arrow-blue-trans", "dw-arrow-red-trans",
        "down-arrow-red", "leftarrow", "rightarrow", "uparrow2", "downarrow2", "uparrow3",
        "downarrow3", "sort-az", "sort-za", "browse", "browse2", "tvfolderoff", "tvfolderon",
        "favfolder", "folderoff", "folderon", "folderontv", "viewglobal", "viewprivate", "resizeH2",
        "resizeV2", "resizeH", "resizeV", "resizeNWSE", "resizeNESW", "drag", "freeze2", "freeze",
        "fire", "lockXXX", "lock", "unlock", "recycle", "refresh", "message16", "messenger32",
        "dialog", "home", "new-document", "pages", "edit-document", "saved-document", "subdocument",
        "table", "save1", "save2", "saveandclose16", "saveandnew16", "saveandclose36",
        "saveandnew36", "delete", "copy", "paste", "pipette", "paintcan", "print", "target", "image",
        "settings", "settings-disabled", "xicon16", "xicon14", "xicon14-disabled", "bell",
        "bell-disabled", "clock", "exit", "export", "dtmenu", "barcode", "pimicon"};
    return keys;
}

const QStringList &frmHiddenTools::iconKeys32px()
{
    static const QStringList keys = {
        "info", "info2", "warning", "critical", "question-right", "question-left", "catalog-green",
        "catalog-blue", "catalog-red", "catalog", "sxcx", "noimage", "calendar-old", "calendar",
        "magnify", "magichat", "config", "palette", "document", "freeze", "lock", "recycle"};
    return keys;
}

frmHiddenTools::frmHiddenTools(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    TraceProcedure(procLoad);
    setObjectName(QStringLiteral("frmHiddenTools"));
    setWindowTitle(QStringLiteral("Toolbox"));
    resize(TwipsToPixels(5910), TwipsToPixels(3195));

    m_timerGlobal = new QTimer(this);
    m_timerGlobal->setObjectName(QStringLiteral("timerGlobal"));
    m_timerGlobal->setInterval(globalIntervalMs);
    // Only connected here; nothing ticks until a caller starts the timer through timerGlobal().
    connect(m_timerGlobal, &QTimer::timeout, this, &frmHiddenTools::timerGlobalTimeout);

    // The sample labels show the fonts of the size codes; lblSizeTest is the measuring label.
    const struct {
        const char *name;
        const char *caption;
        int sizeCode;
    } samples[] = {{"lblFontSmall", "Font Sample Small", 2},
                   {"lblFontMedium", "Font Sample Medium", 3},
                   {"lblFontLarge", "Font Sample Large", 4},
                   {"lblFontXLarge", "Font Sample XL", 5}};
    // Counted in pixels, unlike the window size above, which is converted from twips. A label 16
    // pixels high at 8 puts the next one at 8 + 16 + 4 = 28.
    int top = 8;
    for (const auto &sample : samples) {
        auto *label = ShownText::newLabel(QLatin1String(sample.caption), this);
        label->setObjectName(QLatin1String(sample.name));
        label->setFont(FontForSizeCode(sample.sizeCode));
        // Has to come after setFont and before height() is read, or the next label would be placed
        // by the size of the wrong font.
        label->adjustSize();
        label->move(8, top);
        top += label->height() + 4;
    }
    auto *sizeTest = ShownText::newLabel(this);
    sizeTest->setObjectName(QStringLiteral("lblSizeTest"));
    QFont sizeTestFont(QStringLiteral("MS Sans Serif"));
    sizeTestFont.setPointSizeF(9.75);
    sizeTest->setFont(sizeTestFont);
    sizeTest->move(8, top);

    // The starting font for printer measurements, the same size code as the "Large" sample. It
    // holds until a measurement brings its own font information.
    m_printerFont = FontForSizeCode(4);
    fillIconStores();
    // The lambda keeps a pointer to this object, so the destructor must remove it. The current
    // printer is looked up at each call, so a change of printer takes effect without installing
    // the hook again.
    setPrinterTextHeightHook([this](const QString &text, const FontSource &fontInfo, int scaleUnit) {
        return measureOnPrinter(currentPrinter(), text, &fontInfo, scaleUnit, true);
    });
    setEnabled(false);
    // Comes last, so hiddenTools() does not hand out a window whose stores and hook are still
    // being set up.
    loadedWindow = this;
}

frmHiddenTools::~frmHiddenTools()
{
    TraceProcedure(procUnload);
    // The test matters if a second window was built meanwhile: destroying the older one must not
    // unregister the newer.
    if (loadedWindow == this)
        loadedWindow = nullptr;
    m_timerGlobal->stop();
    // An empty function replaces the lambda holding this pointer; a later height measurement would
    // otherwise call into a destroyed object.
    setPrinterTextHeightHook({});
    lblDDE().setLinkMode(DdeSenderLabel::linkNone);
    imgIconStore16px().clear();
    imgIconStore32px().clear();
    bugReportSender().cancelRunningRequests();
}

void frmHiddenTools::fillIconStores()
{
    // QPixmap yields a null pixmap for a picture it cannot load, and that is not reported here.
    for (const QString &key : iconKeys16px())
        imgIconStore16px().setImage(key, QPixmap(QStringLiteral(":/icons/16/%1.png").arg(key)));
    for (const QString &key : iconKeys32px())
        imgIconStore32px().setImage(key, QPixmap(QStringLiteral(":/icons/32/%1.png").arg(key)));
    // Stored files show it for a picture that cannot be had.
    setNoImagePictureSource([] { return imgIconStore32px().image(QStringLiteral("noimage")).toImage(); });
}

void frmHiddenTools::setGlobalTickHandler(std::function<void(int step)> handler)
{
    // Replaces the previous handler. An empty function switches the periodic work off, since
    // timerGlobalTimeout tests for it.
    globalTickHandler() = std::move(handler);
}

void frmHiddenTools::timerGlobalTimeout()
{
    TraceProcedure(procTimerGlobal);
    if (!bAppRunning() || !globalTickHandler())
        return;
    // The step is the set interval in whole seconds, not the time really elapsed: 1000 ms gives 1
    // and 2500 ms gives 3. Ticks skipped above are not made up later.
    globalTickHandler()(qRound(m_timerGlobal->interval() / 1000.0));
}

double frmHiddenTools::CalculateTextWidth(const QString &sTest, const FontSource &fontInfo, int reqScaleUnit)
{
    TraceProcedure(procCalculateTextWidth);
    return GetTextWidth(sTest, fontInfo, reqScaleUnit);
}

double frmHiddenTools::CalculateTextWidth(const QString &sTest, const QWidget *control, int reqScaleUnit)
{
    TraceProcedure(procCalculateTextWidth);
    if (!control) {
        TraceProcedure(-procCalculateTextWidth, 91, __LINE__, QStringLiteral("No control to measure on."));
        return 0;
    }
    return MeasureTextWidth(sTest, control->font(), control, reqScaleUnit);
}

double frmHiddenTools::CalculateTextWidth(const QString &sTest, QPrinter *printer, int reqScaleUnit)
{
    TraceProcedure(procCalculateTextWidth);
    // Without font information the text is measured in whatever m_printerFont holds, so the result
    // depends on the last measurement that applied a font. A text of 600 characters gives the
    // width of its first 500.
    return measureOnPrinter(printer ? printer : currentPrinter(), sTest.left(printerTextLimit), nullptr,
                            reqScaleUnit, false);
}

double frmHiddenTools::CalculateTextHeight(const QString &sTest, const FontSource &fontInfo, int reqScaleUnit,
                                           int targetObjectType)
{
    TraceProcedure(procCalculateTextHeight);
    return GetTextHeight(sTest, fontInfo, reqScaleUnit, targetObjectType);
}

void frmHiddenTools::SetFontToSystemDefault(QWidget *targetObject, int sysFontSize)
{
    TraceProcedure(procSetFontToSystemDefault);
    if (!targetObject) {
        TraceProcedure(-procSetFontToSystemDefault, 91, __LINE__, QStringLiteral("No control to set the font of."));
        return;
    }
    // Works on a copy, and setFont is called only if applyTo reports success, so an unsupported
    // size code does not touch the control.
    QFont font = targetObject->font();
    if (FontSource(sysFontSize).applyTo(font))
        targetObject->setFont(font);
}

// The printer is measured at its own resolution; it is not changed. Font information, when
// given, is applied to the printer's font first.
double frmHiddenTools::measureOnPrinter(QPrinter *printer, const QString &text, const FontSource *fontInfo,
                                        int scaleUnit, bool height)
{
    // Lets a failure be traced under the measurement the caller asked for, as both share this
    // method.
    const int proc = height ? procCalculateTextHeight : procCalculateTextWidth;
    if (!printer || !printer->isValid()) {
        TraceProcedure(-proc, 482, __LINE__, QStringLiteral("No printer is available."));
        return 0;
    }
    // Changes the member, not a copy: the font stays in force for later width measurements on the
    // printer.
    if (fontInfo)
        fontInfo->applyTo(m_printerFont);
    return height ? MeasureTextHeight(text, m_printerFont, printer, scaleUnit)
                  : MeasureTextWidth(text, m_printerFont, printer, scaleUnit);
}

frmHiddenTools *hiddenTools()
{
    return loadedWindow;
}
