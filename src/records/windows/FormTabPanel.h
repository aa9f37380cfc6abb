#pragma once

#include <QStringList>
#include <QWidget>

// The tab control of a record form (its tabPanel): a header of one row of equal slots, one per
// tab and one more, above the area where the form's tab pages lie. It keeps the number of tabs,
// the tabs per row, the header height (twips), a caption per tab and the selected tab; the pages
// themselves are the form's own widgets, laid over the area. A click on another tab's slot
// selects it and reports the tab selected before; so does selecting another tab from code.
class FormTabPanel : public QWidget
{
    Q_OBJECT

public:
    explicit FormTabPanel(QWidget *parent = nullptr);

    // At least 1; captions of tabs beyond the number are dropped; a selected tab beyond it
    // falls back to the last one (without a click).
    int tabCount() const { return int(m_captions.size()); }
    void setTabCount(int count);

    int tabsPerRow() const { return m_tabsPerRow; }
    void setTabsPerRow(int perRow);

    // The header height in twips (300 or 500 as the form decides).
    int tabHeight() const { return m_tabHeight; }
    void setTabHeight(int twips);

    // Captions as a button shows them: "&&" stands for one "&".
    QString tabCaption(int tab) const;
    void setTabCaption(int tab, const QString &caption);

    // 0-based.
    int selectedTab() const { return m_selected; }
    // Selecting another tab than the selected one reports tabClick with the previous tab.
    void setSelectedTab(int tab);

    // The slot of a tab in the header (pixels, within the control).
    QRect slotRect(int tab) const;

    // Whether the header keeps one empty slot after the last tab (the record form's look, the
    // default); without it the tabs share the whole width (the form designer, whose last tab is
    // the extra one that stands where the record form leaves its slot empty).
    bool spareSlot() const { return m_spareSlot; }
    void setSpareSlot(bool spare);

signals:
    void tabClick(int previousTab);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QStringList m_captions{QString()};
    int m_tabsPerRow = 1;
    int m_tabHeight = 300;
    int m_selected = 0;
    bool m_spareSlot = true;
};
