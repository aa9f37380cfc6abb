/*
 * Draws a shadowed card, centred in a scroll area, with a title or a create button and two links
 * to web pages. The constructor builds the widgets once; RefreshTaskPanelContent then colours
 * them, lays them out and chooses between title and button. Colouring comes before layout because
 * it also fixes the sizes of the captions, which layOut reads to centre them. Positions are worked
 * out in twips and become pixels only when a widget is placed. A resize repeats the layout alone,
 * and a filter on the viewport replaces the scroll area's own wheel steps.
 */
#include "mainwindow/ucTaskPanel.h"

#include "common/AppRunning.h"
#include "common/Trace.h"
#include "data/model/dbDatabase.h"
#include "mainwindow/ucToolBar.h"
#include "system/ShellServices.h"
#include "ui/SurfaceColours.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowsColour.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

enum : int { procRefreshTaskPanelContent = 61131, procVideoLink = 61132, procHelpCenterLink = 61133 };

constexpr qint64 cardColour = 13171450;
constexpr qint64 linkColour = 14499599;

QFont linkFont()
{
    QFont font(QStringLiteral("Georgia"));
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(9.75);
    font.setBold(true);
    font.setItalic(true);
    font.setUnderline(true);
    return font;
}

// The parent owns the button. Its final size comes from colourLinkButton, not from here.
QPushButton *linkButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFont(linkFont());
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void colourLinkButton(QPushButton *button, const QColor &text)
{
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; padding: 2px 6px; color: %1; }")
            .arg(text.name()));
    // Sized after the style sheet is set, because its padding adds to the width by which layOut
    // centres the button.
    button->adjustSize();
}

int twips(int pixels)
{
    return pixels * screenTwipsPerPixel;
}

} // namespace

ucTaskPanel::ucTaskPanel(ucToolBar *toolBar, QWidget *parent) : QWidget(parent), m_toolBar(toolBar)
{
    setObjectName(QStringLiteral("uctTaskPanel"));
    m_container = new QScrollArea(this);
    m_container->setObjectName(QStringLiteral("resContainer"));
    m_container->setFrameShape(QFrame::NoFrame);
    // layOut sizes the canvas itself; a canvas taller than the viewport brings up the vertical
    // scroll bar.
    m_container->setWidgetResizable(false);
    m_container->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent: setWidget below hands it to the scroll area, which then owns it.
    m_canvas = new QWidget;
    m_canvas->setObjectName(QStringLiteral("resCanvas"));
    m_container->setWidget(m_canvas);
    // Wheel events reach the viewport and not the scroll area itself, so the filter is set there.
    m_container->viewport()->installEventFilter(this);

    m_shadow = ShownText::newLabel(m_canvas);
    m_shadow->setObjectName(QStringLiteral("lblShadow"));
    m_shadow->setAutoFillBackground(true);
    QPalette shadow = m_shadow->palette();
    shadow.setColor(QPalette::Window, QColor(128, 118, 100));
    m_shadow->setPalette(shadow);

    m_card = new QFrame(m_canvas);
    m_card->setObjectName(QStringLiteral("fraHelpLinks"));
    // Hides the title and the links with it until the first RefreshTaskPanelContent.
    m_card->hide();

    m_title = ShownText::newLabel(QStringLiteral("Quorvel"), m_card);
    m_title->setObjectName(QStringLiteral("lblIntroNoAccess"));
    QFont titleFont(QStringLiteral("Georgia"));
    titleFont.setStyleHint(QFont::Serif);
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    titleFont.setItalic(true);
    m_title->setFont(titleFont);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->hide();

    m_create = linkButton(QStringLiteral("cmdIntroCreateCatalog"), tr("Start Creating Your First Catalog..."), m_card);
    m_create->hide();
    m_video = linkButton(QStringLiteral("cmdIntroVideoLink"), tr("Watch Training Videos Online"), m_card);
    m_helpCenter = linkButton(QStringLiteral("cmdIntroHelpCenterLink"), tr("Help && Support Center"), m_card);

    connect(m_create, &QPushButton::clicked, this, [this] {
        if (m_toolBar)
            m_toolBar->PopUpMenu_mnuTvAllCatCreate();
    });
    connect(m_video, &QPushButton::clicked, this, [this] {
        TraceProcedure(procVideoLink);
        OpenWebServicePage(window(), QStringLiteral("video"), true);
    });
    connect(m_helpCenter, &QPushButton::clicked, this, [this] {
        TraceProcedure(procHelpCenterLink);
        OpenWebServicePage(window(), QStringLiteral("helpcenter"), false);
    });

    setAutoFillBackground(true);
    m_canvas->setAutoFillBackground(true);
    applyBackground();
}

void ucTaskPanel::applyBackground()
{
    const SurfaceColours page = SurfaceColours::userColour(currentUser().prefBackColorDataPanel);
    for (QWidget *part : {static_cast<QWidget *>(this), m_container->viewport(), m_canvas})
        page.paint(part);
    // The card is a light fill of the page's own; its title and links read on it.
    const SurfaceColours card = SurfaceColours::plainFill(ColourFromNumber(cardColour), QPalette::Base);
    m_card->setStyleSheet(QStringLiteral("QFrame#fraHelpLinks { %1 border: 1px solid #808080; }")
                              .arg(card.styleSheetColours()));
    // The text colours are taken from the card's surface and not from the page's, so the colour a
    // user picks for the page does not change the text on the card.
    m_title->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(card.textIn(QColor(64, 64, 64)).name()));
    m_title->adjustSize();
    colourLinkButton(m_create, card.text);
    colourLinkButton(m_video, card.textIn(ColourFromNumber(linkColour)));
    colourLinkButton(m_helpCenter, card.textIn(ColourFromNumber(linkColour)));
}

void ucTaskPanel::layOut()
{
    if (parentWidget())
        setGeometry(0, 0, parentWidget()->width(), parentWidget()->height());
    const int panelW = twips(width());
    const int panelH = twips(height());
    // A panel narrower or lower than 120 twips gives 0 and not a negative size.
    const int containerW = qMax(0, panelW - 120);
    const int containerH = qMax(0, panelH - 120);
    m_container->setGeometry(0, 0, TwipsToPixels(containerW), TwipsToPixels(containerH));
    // A panel of 10000 by 6000 twips leaves a container of 9880 by 5880. The card is then 8398
    // wide, with its left edge at 741 and its top at 1565.
    const int cardW = qRound(0.85 * containerW);
    const int cardH = 2750;
    const int cardL = (containerW - cardW) / 2;
    const int cardT = (containerH - cardH) / 2;
    // The canvas is the container's size; a card taller than the page starts above its top and
    // is drawn from the canvas' top.
    m_canvas->resize(TwipsToPixels(containerW), TwipsToPixels(qMax(containerH, cardH + 120)));
    // With a container 2000 high, cardT is -375 and the card is drawn from 0. The canvas is then
    // 2870 high, so scrolling reaches the card's lower edge at 2750 and the shadow's at 2810.
    const int drawTop = qMax(cardT, 0);
    m_card->setGeometry(TwipsToPixels(cardL), TwipsToPixels(drawTop), TwipsToPixels(cardW), TwipsToPixels(cardH));
    m_shadow->setGeometry(TwipsToPixels(cardL + 60), TwipsToPixels(drawTop + 60), TwipsToPixels(cardW),
                          TwipsToPixels(cardH));
    // The shadow is as large as the card but 60 twips further right and down; at the bottom of the
    // stack only its right and lower edges show.
    m_shadow->lower();
    const int titleW = twips(m_title->width());
    const int titleH = twips(m_title->height());
    m_title->move(TwipsToPixels((cardW - titleW) / 2), TwipsToPixels(700));
    // Shares the title's top, since RefreshTaskPanelContent shows only one of the two.
    m_create->move(TwipsToPixels((cardW - twips(m_create->width())) / 2), TwipsToPixels(700));
    // The links follow the title's height even while the create button stands in its place, so
    // they do not jump when the two change over. A title 400 twips high puts them at 1400 and
    // 1800.
    const int videoTop = 700 + titleH + 300;
    m_video->move(TwipsToPixels((cardW - twips(m_video->width())) / 2), TwipsToPixels(videoTop));
    m_helpCenter->move(TwipsToPixels((cardW - twips(m_helpCenter->width())) / 2), TwipsToPixels(videoTop + 400));
}

void ucTaskPanel::RefreshTaskPanelContent()
{
    TraceProcedure(procRefreshTaskPanelContent);
    // The panel is made before anyone logs on: the colour is the user's from here on.
    applyBackground();
    layOut();
    m_card->show();
    // Both conditions are needed for the button: a user without the configuration right sees the
    // title even when there is no user table yet.
    const bool empty = currentDatabase().GetUserTableCount() == 0 && currentUser().allowDBconfig;
    m_title->setVisible(!empty);
    m_create->setVisible(empty);
}

void ucTaskPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Until the application runs, a resize moves nothing; RefreshTaskPanelContent lays out without
    // this test.
    if (bAppRunning())
        layOut();
}

bool ucTaskPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_container->viewport() && event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        // Only the direction counts: each event with a vertical turn moves the page by 500 twips,
        // however large its delta. QScrollBar keeps the value within its range, so neither end
        // needs a check.
        const int delta = wheel->angleDelta().y();
        QScrollBar *bar = m_container->verticalScrollBar();
        if (delta < 0)
            bar->setValue(bar->value() + TwipsToPixels(500));
        else if (delta > 0)
            bar->setValue(bar->value() - TwipsToPixels(500));
        // Consumed even for a purely horizontal turn; passed on, the event would make the scroll
        // area add a step of its own.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
