#pragma once

#include "app/AboutLayout.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

// The About window: product name, version, the ways to help (help centre, training videos,
// contact page, home page) and the choice whether it shows at start-up, which is stored when
// the window closes. From the menu it opens modally; at start-up it shows as a splash that
// timerUnload closes after 4 s (0.3 s in developer mode).
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget *owner = nullptr);
    ~frmAbout() override;

    // Shows the window modeless beside its owner and starts timerUnload.
    void ShowAsSplash();

    QTimer *timerUnload() const { return m_timerUnload; }
    // The layout the window was placed by, in twips.
    const AboutLayout &layoutInTwips() const { return m_layout; }

    // Stores the check box ("Pref" showSplashOnStartUp and the process-wide preference), then
    // closes.
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *addLabel(const QString &name, const QString &text);
    QPushButton *addButton(const QString &name, const QString &caption, int widthTwips);
    void arrange();
    void openWebServicePage(QObject *owner, const QString &page, bool bAddProductInfo);

    QLabel *m_image2 = nullptr;
    QLabel *m_imgBG = nullptr;
    QLabel *m_lblTopHeader[3] = {};
    QLabel *m_lblSubHeader = nullptr;
    QLabel *m_lblVersion = nullptr;
    QWidget *m_lineHeader = nullptr;
    QWidget *m_shpHelpBG = nullptr;
    QLabel *m_lblHelpHeader = nullptr;
    QPushButton *m_cmdHelpCenterLink = nullptr;
    QPushButton *m_cmdVideoLink = nullptr;
    QPushButton *m_cmdContact = nullptr;
    QLabel *m_lblHomePageLink = nullptr;
    QLabel *m_lblSmallPrint[2] = {};
    QCheckBox *m_chcShowOnStartup = nullptr;
    QPushButton *m_cmdExit = nullptr;
    QTimer *m_timerUnload = nullptr;
    AboutLayout m_layout;
};
