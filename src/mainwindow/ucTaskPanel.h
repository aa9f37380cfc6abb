#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class ucToolBar;

// The desktop page's content: a welcome card on the user's data-panel colour that shows the
// product title or, in a database without a user catalog and for a user who may configure it,
// a button that creates the first catalog; below it the links to the training videos and the
// help centre. Positions are twips; the panel keeps no data of its own.
class ucTaskPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ucTaskPanel(ucToolBar *toolBar, QWidget *parent = nullptr);

    // Lays the panel out and chooses between the title and the create button.
    void RefreshTaskPanelContent();

    QScrollArea *resContainer() const { return m_container; }
    QFrame *fraHelpLinks() const { return m_card; }
    QLabel *lblIntroNoAccess() const { return m_title; }
    QPushButton *cmdIntroCreateCatalog() const { return m_create; }
    QPushButton *cmdIntroVideoLink() const { return m_video; }
    QPushButton *cmdIntroHelpCenterLink() const { return m_helpCenter; }
    QLabel *lblShadow() const { return m_shadow; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOut();
    // The logged-on user's data-panel colour behind the card.
    void applyBackground();

    ucToolBar *m_toolBar;
    QScrollArea *m_container;
    QWidget *m_canvas;
    QFrame *m_card;
    QLabel *m_title;
    QPushButton *m_create;
    QPushButton *m_video;
    QPushButton *m_helpCenter;
    QLabel *m_shadow;
};
