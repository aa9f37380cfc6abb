/*
 * Builds the About window, which also serves as the start-up splash. The constructor creates the
 * controls, then arrange() measures them in twips, lets AboutLayout compute the rectangles and
 * converts these back to pixels. ShowAsSplash() shows the window modeless and starts the timer
 * that closes it. Accepting, rejecting or closing the shown window ends in done(), which writes
 * the check box to the stored preference and to the loaded configuration. The home page link is a
 * label whose clicks arrive through eventFilter().
 */
#include "app/frmAbout.h"

#include "app/StartupSettings.h"
#include "common/GlobalConfig.h"
#include "common/GlobalConstants.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "ui/ShownText.h"
#include "ui/SurfaceColours.h"
#include "ui/TwipsConversion.h"
#include "common/qvApplication.h"
#include "system/Registry.h"
#include "system/ShellServices.h"
#include "ui/ImageStore.h"
#include "ui/WindowHelpers.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace {

enum : int {
    procLoad = 61261,
    procUnload = 61262,
    procLink = 61263
};

// In twips, like the widths given to addButton().
constexpr int buttonHeight = 420;

// The widget's own size in twips.
QRect twipsSize(const QWidget *widget)
{
    // The hint follows text and font, so both must be set before a control is measured. The
    // position stays 0, 0 for the layout to fill in.
    const QSize size = widget->sizeHint();
    return QRect(0, 0, size.width() * screenTwipsPerPixel, size.height() * screenTwipsPerPixel);
}

QFont makeFont(const QString &family, double points, bool bold = false, bool italic = false)
{
    QFont font(family);
    // Set as a fractional size, because 8.25 and 11.25 points would be cut as whole numbers.
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Gives the widget's text the colour, made readable on what lies under it (black is plain text:
// the desktop's text where that reads there).
void setTextColour(QWidget *widget, const QColor &colour, const QColor &under)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, SurfaceColours::readableColour(colour, under));
    widget->setPalette(palette);
}

// The colour a picture shows on the whole: the texts over it read against that.
QColor averageColour(const QPixmap &picture)
{
    // A null picture has no pixel to read, so white stands for the background then.
    if (picture.isNull())
        return QColor(Qt::white);
    // Smooth scaling down to 1 by 1 blends the whole picture into a single pixel, which serves as
    // its mean colour.
    return picture.toImage().scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
}

} // namespace

frmAbout::frmAbout(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint)
{
    TraceProcedure(procLoad);
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    // Set early, since the bold help header and the underlined link below derive their fonts from
    // font().
    setFont(makeFont(QStringLiteral("Arial"), 9));

    m_imgBG = addLabel(QStringLiteral("imgBG"), QString());
    m_imgBG->setPixmap(QPixmap(QStringLiteral(":/icons/about/background.png")));
    // Stretches the picture to whatever rectangle arrange() gives the label.
    m_imgBG->setScaledContents(true);

    m_image2 = addLabel(QStringLiteral("Image2"), QString());
    m_image2->setPixmap(QPixmap(QStringLiteral(":/icons/about/logo.png")));
    // The logo gets its place here because arrange() does not touch it; its position is in twips,
    // its size in pixels.
    m_image2->setGeometry(TwipsToPixels(600), TwipsToPixels(250), 64, 64);

    // The header lies on the window's own colour, the rest of the window on the picture.
    const QColor window = palette().color(QPalette::Window);
    // Taken from the label's pixmap, so the picture must have been set before.
    const QColor picture = averageColour(m_imgBG->pixmap());
    const QString product = currentApplication().sDisplayName();
    // The product name is shown by three labels, one in each colour. The colours are used as they
    // stand, without the readability correction of setTextColour().
    const QColor titleColours[3] = {QColor(0, 0, 192), Qt::white, QColor(128, 128, 128)};
    for (int i = 0; i < 3; ++i) {
        m_lblTopHeader[i] = addLabel(QStringLiteral("lblTopHeader%1").arg(i + 1), product);
        m_lblTopHeader[i]->setFont(makeFont(QStringLiteral("Times New Roman"), 24, true, true));
        QPalette title = m_lblTopHeader[i]->palette();
        title.setColor(QPalette::WindowText, titleColours[i]);
        m_lblTopHeader[i]->setPalette(title);
    }
    m_lblSubHeader = addLabel(QStringLiteral("lblSubHeader"), QStringLiteral("INFORMATION MANAGEMENT SYSTEM"));
    m_lblSubHeader->setFont(makeFont(QStringLiteral("Tahoma"), 11.25, true));
    setTextColour(m_lblSubHeader, QColor(192, 0, 0), window);
    m_lblVersion = addLabel(QStringLiteral("lblVersion"),
                            QStringLiteral("Version: ") + globalConstants().programVersion);

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("lineHeader"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // A plain frame line is drawn in the WindowText colour, so the helper for texts colours it
    // too.
    setTextColour(line, QColor(128, 128, 128), window);
    m_lineHeader = line;

    m_shpHelpBG = new QFrame(this);
    m_shpHelpBG->setObjectName(QStringLiteral("shpHelpBG"));
    // The rule is bound to the object name set above; under another name the box would lose its
    // fill and border.
    m_shpHelpBG->setStyleSheet(QStringLiteral(
        "#shpHelpBG { background-color: rgb(255, 255, 192); border: 1px solid rgb(128, 128, 255); }"));
    // Given a size by hand because arrange() takes the box as it stands and does not ask for a
    // hint.
    m_shpHelpBG->resize(TwipsToPixels(5400), TwipsToPixels(1650));
    // Created after the box: later siblings lie above earlier ones, so the box does not cover this
    // header or the buttons that follow.
    m_lblHelpHeader = addLabel(QStringLiteral("lblHelpHeader"), QStringLiteral("Help & Resources"));
    QFont headerFont = font();
    headerFont.setBold(true);
    m_lblHelpHeader->setFont(headerFont);
    setTextColour(m_lblHelpHeader, Qt::black, QColor(255, 255, 192));

    // The doubled ampersand shows as one "&"; a single one would mark a shortcut key, as it does
    // in "&Contact...".
    m_cmdHelpCenterLink = addButton(QStringLiteral("cmdHelpCenterLink"), QStringLiteral("Help && Support Center"), 3600);
    m_cmdHelpCenterLink->setToolTip(QStringLiteral("Open the help and support center of our web site in your browser"));
    m_cmdVideoLink = addButton(QStringLiteral("cmdVideoLink"), QStringLiteral("Watch Training Videos Online"), 3600);
    m_cmdVideoLink->setToolTip(QStringLiteral("Watch the training videos in your browser"));
    m_cmdVideoLink->hide();
    m_cmdContact = addButton(QStringLiteral("cmdContact"), QStringLiteral("&Contact..."), 2400);
    m_cmdContact->setToolTip(QStringLiteral("Write to us through the contact page of our web site"));

    const QString homePage = globalConstants().homePageAddress;
    m_lblHomePageLink = addLabel(QStringLiteral("lblHomePageLink"), homePage);
    QFont linkFont = font();
    linkFont.setUnderline(true);
    m_lblHomePageLink->setFont(linkFont);
    setTextColour(m_lblHomePageLink, QColor(0, 0, 255), picture);
    m_lblHomePageLink->setToolTip(QStringLiteral("Visit our home page"));
    // A label has no clicked signal, so its mouse events are caught in eventFilter().
    m_lblHomePageLink->installEventFilter(this);

    const QString smallPrint[2] = {
        QStringLiteral("Copyright \u00A9 Brasquin. All rights reserved."),
        QStringLiteral("This program is protected by copyright law and international treaties.")};
    for (int i = 0; i < 2; ++i) {
        m_lblSmallPrint[i] = addLabel(QStringLiteral("lblSmallPrint%1").arg(i + 1), smallPrint[i]);
        m_lblSmallPrint[i]->setFont(makeFont(QStringLiteral("MS Sans Serif"), 8.25));
        // Centring matters because arrange() gives these lines a fixed width instead of the width
        // of their text.
        m_lblSmallPrint[i]->setAlignment(Qt::AlignCenter);
        setTextColour(m_lblSmallPrint[i], Qt::black, picture);
    }

    m_chcShowOnStartup = new QCheckBox(QStringLiteral("Show this window on startup"), this);
    m_chcShowOnStartup->setObjectName(QStringLiteral("chcShowOnStartup"));
    m_chcShowOnStartup->setChecked(globalConfig().showSplashOnStartUp);
    m_chcShowOnStartup->setToolTip(QStringLiteral("Show this window each time the program starts"));
    setTextColour(m_chcShowOnStartup, Qt::black, picture);
    m_cmdExit = addButton(QStringLiteral("cmdExit"), QStringLiteral("&OK"), 1500);
    m_cmdExit->setDefault(true);

    m_timerUnload = new QTimer(this);
    m_timerUnload->setObjectName(QStringLiteral("timerUnload"));
    m_timerUnload->setSingleShot(true);
    // Four seconds, counted only from ShowAsSplash(); a window opened in another way stays until
    // it is closed.
    m_timerUnload->setInterval(4000);

    connect(m_cmdExit, &QPushButton::clicked, this, &QDialog::accept);
    // close() leads to done() as well, so a splash that times out also saves the check box.
    connect(m_timerUnload, &QTimer::timeout, this, &QWidget::close);
    connect(m_cmdContact, &QPushButton::clicked, this, [this] {
        openWebServicePage(parentWidget() ? static_cast<QObject *>(parentWidget()) : this,
                           QStringLiteral("contact"), false);
    });
    connect(m_cmdVideoLink, &QPushButton::clicked, this,
            [this] { openWebServicePage(this, QStringLiteral("video"), true); });
    connect(m_cmdHelpCenterLink, &QPushButton::clicked, this,
            [this] { openWebServicePage(this, QStringLiteral("helpcenter"), false); });

    // The web-service links stay enabled: without an address set, a click tells the user why
    // nothing opens.
    m_lblHomePageLink->setEnabled(!homePage.isEmpty());

    // Must come last: it measures the controls, so their texts, fonts and hand-set sizes have to
    // be final.
    arrange();
}

frmAbout::~frmAbout() = default;

QLabel *frmAbout::addLabel(const QString &name, const QString &text)
{
    auto *label = ShownText::newLabel(text, this);
    label->setObjectName(name);
    return label;
}

QPushButton *frmAbout::addButton(const QString &name, const QString &caption, int widthTwips)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(name);
    // Keeps focus from making another button the default, so that OK remains the one Enter stands
    // for.
    button->setAutoDefault(false);
    button->resize(TwipsToPixels(widthTwips), TwipsToPixels(buttonHeight));
    return button;
}

// The layout of the loading window, in the order the rule gives.
void frmAbout::arrange()
{
    AboutLayout &layout = m_layout;
    ApplyControlToolTips(this);
    if (startupSettings().developerExceptions)
        m_timerUnload->setInterval(300);

    for (int i = 0; i < 3; ++i)
        layout.titles[i] = twipsSize(m_lblTopHeader[i]);
    layout.subtitle = twipsSize(m_lblSubHeader);
    layout.version = twipsSize(m_lblVersion);
    // For controls sized by hand the actual size counts; twipsSize() would return the hint of
    // their content instead.
    auto sizeOf = [](const QWidget *widget) {
        return QRect(0, 0, widget->width() * screenTwipsPerPixel, widget->height() * screenTwipsPerPixel);
    };
    layout.helpBox = sizeOf(m_shpHelpBG);
    layout.helpHeader = twipsSize(m_lblHelpHeader);
    layout.helpCenterButton = sizeOf(m_cmdHelpCenterLink);
    layout.videoButton = sizeOf(m_cmdVideoLink);
    layout.contactButton = sizeOf(m_cmdContact);
    layout.homePageLink = twipsSize(m_lblHomePageLink);
    for (int i = 0; i < 2; ++i)
        layout.smallPrint[i] = QRect(0, 0, AboutLayout::formWidth - 600, twipsSize(m_lblSmallPrint[i]).height());
    layout.showOnStartup = twipsSize(m_chcShowOnStartup);
    layout.okButton = sizeOf(m_cmdExit);
    // Needs all the sizes filled in above; the positions read below are valid only after this
    // call.
    layout.Arrange();

    m_imgBG->setGeometry(TwipsToPixels(layout.background));
    for (int i = 0; i < 3; ++i)
        m_lblTopHeader[i]->setGeometry(TwipsToPixels(layout.titles[i]));
    // Stacking order: the blue title goes to the very top, the grey one to the bottom, then the
    // picture below that. With the last two calls swapped, the grey title would end up beneath the
    // picture.
    m_lblTopHeader[0]->raise();
    m_lblTopHeader[2]->lower();
    m_imgBG->lower();
    m_lblSubHeader->setGeometry(TwipsToPixels(layout.subtitle));
    m_lblVersion->setGeometry(TwipsToPixels(layout.version));
    m_lineHeader->setGeometry(TwipsToPixels(layout.line));
    // The pointer's hot spot lies 5 pixels from the left on the picture's top edge. When the store
    // has no such picture, the system's pointing hand is used.
    if (const QPixmap hand = imgIconStore16px().image(QStringLiteral("hand")); !hand.isNull())
        m_lblHomePageLink->setCursor(QCursor(hand, 5, 0));
    else
        m_lblHomePageLink->setCursor(Qt::PointingHandCursor);
    m_shpHelpBG->setGeometry(TwipsToPixels(layout.helpBox));
    m_lblHelpHeader->setGeometry(TwipsToPixels(layout.helpHeader));
    m_cmdVideoLink->setGeometry(TwipsToPixels(layout.videoButton));
    m_cmdHelpCenterLink->setGeometry(TwipsToPixels(layout.helpCenterButton));
    m_cmdContact->setGeometry(TwipsToPixels(layout.contactButton));
    m_cmdContact->show();
    m_lblHomePageLink->setGeometry(TwipsToPixels(layout.homePageLink));
    for (int i = 0; i < 2; ++i)
        m_lblSmallPrint[i]->setGeometry(TwipsToPixels(layout.smallPrint[i]));
    m_chcShowOnStartup->setGeometry(TwipsToPixels(layout.showOnStartup));
    m_cmdExit->setGeometry(TwipsToPixels(layout.okButton));
    // The layout's height includes caption and borders, but setFixedSize() takes the inner size,
    // so that part is subtracted.
    setFixedSize(TwipsToPixels(AboutLayout::formWidth), TwipsToPixels(layout.formHeight - AboutLayout::nonClientHeight));
}

void frmAbout::ShowAsSplash()
{
    // Modeless, and show() returns at once, so the start-up can go on behind the splash.
    setModal(false);
    show();
    m_timerUnload->start();
}

void frmAbout::openWebServicePage(QObject *owner, const QString &page, bool bAddProductInfo)
{
    TraceProcedure(procLink);
    // Calls the free function with the capital O, not this method again.
    OpenWebServicePage(owner, page, bAddProductInfo);
}

bool frmAbout::eventFilter(QObject *watched, QEvent *event)
{
    // The constructor disables the link when there is no home page address; its events then take
    // the normal way.
    if (watched != m_lblHomePageLink || !m_lblHomePageLink->isEnabled())
        return QDialog::eventFilter(watched, event);
    // The press is taken, so that the release comes to the link too.
    if (event->type() == QEvent::MouseButtonPress)
        return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        TraceProcedure(procLink);
        // The page opens on release and only inside the label, so a press can be taken back by
        // moving off before letting go.
        if (m_lblHomePageLink->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
            OpenWebAddress(this, globalConstants().homePageAddress, false);
        // Counts as handled even when the pointer has left the label and nothing was opened.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmAbout::done(int result)
{
    TraceProcedure(procUnload);
    // Stopped first, so that the timeout cannot close the window a second time after the user has
    // closed it.
    m_timerUnload->stop();
    const QString value = m_chcShowOnStartup->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    SavePrefSetting(QStringLiteral("showSplashOnStartUp"), value);
    // Keeps the loaded configuration in step with the stored value, because the next About window
    // takes its check mark from there.
    globalConfig().showSplashOnStartUp = ParseBoolean(value);
    QDialog::done(result);
}
