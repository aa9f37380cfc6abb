#pragma once

#include "designers/reports/ReportItemFactory.h"
#include "designers/surface/ReportItemPanelHost.h"

#include <QDialog>
#include <QSizeF>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class dataStore;
class dbDesObject;
class dbPrintSection;
class ucItemPanel;
class ucQuickTip;
class ucScroller;

// The custom report designer: the sections of the current report template in a tree, the
// section shown on the design canvas (host 41) at a zoom with its margin, strip, edge and column
// guides, a palette of drawings, counters, stamps and fields to place, the position boxes, and
// the section and item commands. Everything is edited in memory on the current template; only
// Save & Exit stores the sections (WriteReportSectionsToDB), and a failed store keeps the window
// open with every edit. Closing reloads the design objects, which drops what was not stored.
// The rules are ReportCanvasRules, ReportItemFactory and ReportSectionRules.
class frmDBReportDesigner : public QDialog, public ReportItemPanelHost
{
    Q_OBJECT

public:
    // Loads the window over the current report template (already loaded by the opener).
    explicit frmDBReportDesigner(QWidget *owner = nullptr);
    ~frmDBReportDesigner() override;

    // Loads the stored template of that identifier and shows the designer modally over the
    // owner; "Could not load report template" when it cannot be loaded. What the template list's
    // "Design..." runs (installed from the program's start-up).
    static void OpenForTemplate(int templateID, QWidget *owner);

    // ---- Public members (and what the canvas calls) -------------------------------------------
    dbPrintSection *curSection = nullptr;
    int CMtoTWIPS(float centimetres) override;
    float TWIPStoCM(int twips) override;
    double GetScaleFactor() const override;
    void RefreshControlStates() override;
    void RedrawMarginLines() override;
    void SaveItemsOnCurrentSectionToMemory();
    void cmdHelp_Click();
    bool bIsModified() const override { return m_modified; }
    void setModified(bool modified) override { m_modified = modified; }
    void ShowItemMenu(const QPoint &globalPosition) override;
    QStringList GridFieldCaptions() const override;
    QList<double> GridWidths() const override;
    void SetGridWidths(const QList<double> &widths) override;

    // ---- The commands, as their buttons and menu entries run them ------------------------------
    void SectionCreate();
    void SectionMove(int index);   // 0 up, 1 down
    void SectionDelete();
    void SectionProperties();
    void ItemProperties();
    void ItemCopyStyle();
    void ItemPasteStyle();
    void ApplyCopiedStyle();
    void ItemSendToBack();
    void ItemBringToFront();
    void SnapToObjects();
    void ItemDelete();
    void Preview();
    // Stores the sections; 1 closes the window, anything else keeps it open with the edits.
    int SaveAndExit();
    void ApplyPositionBoxes();

    // ---- Parts, for tests ---------------------------------------------------------------------
    ucItemPanel *canvas() const { return uctItemPanel; }
    ucScroller *viewport() const { return uctScroller; }
    QTreeWidget *sectionTree() const { return tvSections; }
    QTreeWidget *palette() const { return tvFields; }
    QComboBox *zoomList() const { return cmbScale; }
    QLineEdit *positionBox(int index) const;   // 0 x, 1 y, 2 width, 3 height
    QPushButton *button(const QString &name) const;
    QMenu *itemMenu() const { return mnuPopUpItemActions; }
    QLabel *sectionHeader() const { return lblSectionHeader; }
    ItemPanelHost *host() { return this; }
    ReportItemFactory &factory() { return m_factory; }
    int zoomCode() const { return m_zoomCode; }
    bool isLoading() const { return m_bIsLoading; }
    bool pasteMode() const;
    bool captionPending() const { return m_bCaptionPending; }
    int lastTempSectionID() const { return m_lastTempSectionID; }
    int curSectionType() const { return m_curSectionType; }
    // Clicks a node of the sections tree by its key, as the user does.
    void ClickSectionNode(const QString &key);
    // Releases the left button over the palette entry of that key, as the user does.
    void DropPaletteEntry(const QString &key);
    // The store the save runs (tests inject failures); 1 done.
    void setSectionWriter(std::function<int()> writer) { m_sectionWriter = std::move(writer); }

    void reject() override;
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void FormLoad();
    void ArrangeControls();
    void RefitCanvasAfterResize();
    void ApplyCanvasZoom(int zoomCode);
    void zoomChosen();
    void FirstActivation();

    // Sections
    void ReloadSectionTree();
    void ReadSelectedSection();
    void SelectSectionByKey(const dbPrintSection *section);
    void sectionNodeClicked(QTreeWidgetItem *node);
    void KeepItemsInsideCanvas();
    void ReloadSectionCanvas();
    void RefreshCanvasFrame();
    void DrawGuideLine(double x, double y, double w, double h, int colour, int style);
    QTreeWidgetItem *nodeByKey(QTreeWidget *tree, const QString &key) const;

    // Palette and placement
    void ReloadPaletteTree();
    void DropPaletteItem();
    void paletteReleased(QMouseEvent *event);
    void placeItem(dbDesObject *item, bool field);
    void canvasItemNotify(int left, int top, int width, int height);
    // The tool tip of a position box (0 x, 1 y, 2 width, 3 height).
    static QString positionBoxTip(int index);
    // A refused position box: red text and the tip "Invalid numeric!"; otherwise its own look.
    void showPositionBoxRefused(int index, bool refused);
    void canvasItemClick();
    void canvasItemDrop();
    void canvasPanelClick();
    void showPasteMode();
    void refreshGridOfSelected();

    bool editNewLabel(dbDesObject &label);
    int chooseGalleryPicture();
    int SaveSections();
    bool confirmClose();
    void Unload();

    bool m_modified = false;
    int m_zoomCode = -2;
    bool m_bIsLoading = true;
    bool m_bActivated = false;
    int m_curSectionType = 0;
    int m_paletteKind = 0;
    int m_paletteMenuID = 0;
    int m_paletteColumnID = 0;
    int m_paletteObjectType = 0;
    int m_lastTempSectionID = -10;
    bool m_bCaptionPending = false;
    bool m_positionBoxRefused[4] = {false, false, false, false};
    bool m_pasteMode = false;
    bool m_unloaded = false;
    bool m_closing = false;
    QSizeF m_canvasTwips;   // the canvas's size as the zoom set it, twips
    ReportItemFactory m_factory;
    std::function<int()> m_sectionWriter;

    QFrame *fraCpanel = nullptr;
    QTreeWidget *tvSections = nullptr;
    QFrame *fraSection = nullptr;
    QPushButton *cmdSectionCreate = nullptr;
    QPushButton *cmdSectionUpDown[2] = {nullptr, nullptr};
    QPushButton *cmdSectionDelete = nullptr;
    QPushButton *cmdSectionProperties = nullptr;
    QTreeWidget *tvFields = nullptr;
    QFrame *fraMainButtons = nullptr;
    QPushButton *cmdPreview = nullptr;
    QPushButton *cmdSaveAndExit = nullptr;
    QPushButton *cmdCancel = nullptr;
    QFrame *fraToolbar = nullptr;
    QLineEdit *txtXpos = nullptr;
    QLineEdit *txtYpos = nullptr;
    QLineEdit *txtWidth = nullptr;
    QLineEdit *txtHeight = nullptr;
    QComboBox *cmbScale = nullptr;
    QPushButton *cmdItemProperties = nullptr;
    QPushButton *cmdItemCopyStyle = nullptr;
    QPushButton *cmdItemPasteStyle = nullptr;
    QPushButton *cmdSnapToObjects = nullptr;
    QPushButton *cmdItemDelete = nullptr;
    QFrame *fraSectionHeader = nullptr;
    QLabel *lblSectionHeader = nullptr;
    ucScroller *uctScroller = nullptr;
    ucItemPanel *uctItemPanel = nullptr;
    QStatusBar *stsBar = nullptr;
    QPushButton *cmdHelp = nullptr;
    ucQuickTip *uctQuickTips0 = nullptr;
    QTimer *timerEventDelayer = nullptr;
    QMenu *mnuPopUpItemActions = nullptr;
};
