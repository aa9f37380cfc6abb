#include "mainwindow/ucToolBar.h"

#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "data/model/dataStore.h"
#include "mainwindow/ToolbarLayout.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucTabControl.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/DataWindowForms.h"
#include "records/windows/dataWindowFormInterface.h"
#include "records/windows/dataWindowInterface.h"
#include "ui/ImageStore.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QAbstractButton>
#include <QToolButton>

#include <algorithm>
#include <exception>

namespace {

enum : int {
    procRefreshCurrentObjectInfo = 62101,
    procEnabled = 62113,
    procRefreshToolbarPermissions = 62102,
    procRefreshToolbarAppearance = 62106,
    procTVShowPopUpMenu = 62107,
    procCatCreate = 62108
};

constexpr int scopeRowsShown = 16;

constexpr std::array<const char *, tbButtonCount> buttonNames {
    "cmdReload",  "cmdNewRecord", "cmdSaveOnly", "cmdSaveAndClose", "cmdSaveAndNew",
    "cmdActControl", "cmdLockControl", "cmdCopy", "cmdExport", "cmdPrint",
    "cmdGallery", "cmdAlarmList", "cmdMessenger", "cmdBarcode"};

// The separate record window whose window is `form`, or nullptr.
dataWindowFormInterface *separateRecordWindow(const QWidget *form)
{
    if (!form)
        return nullptr;
    for (dataWindowFormInterface *candidate : openDataWindowForms()) {
        if (candidate && candidate->formWidget() == form)
            return candidate;
    }
    return nullptr;
}

} // namespace

ucToolBar::ucToolBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("uctToolBar"));
    createButtons();
}

static QToolButton *newBarButton(QWidget *bar, const QString &name)
{
    auto *created = new QToolButton(bar);
    created->setObjectName(name);
    created->setCursor(Qt::PointingHandCursor);
    created->setAutoRaise(false);
    created->setEnabled(false);
    created->setIconSize(QSize(16, 16));
    // The bar's fixed widths hold the longer captions ("Save & Close") only in a small font.
    QFont small = created->font();
    small.setPointSizeF(std::min(small.pointSizeF(), 7.5));
    created->setFont(small);
    return created;
}

void ucToolBar::setIconByKey(QToolButton *target, const QString &key)
{
    if (key.isEmpty() || !imgIconStore16px().contains(key))
        return;
    target->setIcon(QIcon(imgIconStore16px().image(key)));
}

void ucToolBar::createButtons()
{
    const ToolbarPermissions::Result initial = ToolbarPermissions::initial();
    for (int i = 0; i < tbButtonCount; ++i) {
        const ToolbarPermissions::Button &design = initial.buttons[i];
        QToolButton *created = newBarButton(this, QString::fromLatin1(buttonNames[i]));
        m_tags[i] = design.caption;
        m_topTwips[i] = ToolbarLayout::shownTop;
        created->setText(design.caption);
        created->setToolTip(design.toolTip);
        setIconByKey(created, design.iconKey);
        m_buttons[i] = created;
    }
    // Two buttons of the control never stand on the bar.
    m_cmdDelete = newBarButton(this, QStringLiteral("cmdDelete"));
    m_cmdDelete->setText(QStringLiteral("Delete"));
    m_cmdOpenDesktop = newBarButton(this, QStringLiteral("cmdOpenDesktop"));
    m_cmdOpenDesktop->setText(QStringLiteral("Desktop"));
    for (QToolButton *parked : {m_cmdDelete, m_cmdOpenDesktop}) {
        parked->move(0, TwipsToPixels(ToolbarLayout::parkedTop));
        parked->hide();
    }
}

frmMain *ucToolBar::mainForm() const
{
    if (auto *form = qobject_cast<frmMain *>(window()))
        return form;
    return loadedMainWindow();
}

void ucToolBar::Enabled(bool enableStatus)
{
    TraceProcedure(procEnabled);
    barDisabled = !enableStatus;
    if (enableStatus) {
        RefreshToolbarPermissions();
        return;
    }
    for (QAbstractButton *button : findChildren<QAbstractButton *>())
        button->setEnabled(false);
}

void ucToolBar::clearObjectInfo()
{
    m_activeDT = nullptr;
    m_activeDW = nullptr;
    currentObjectType = 0;
    m_activeListHasRows = false;
    m_fmCurDT = nullptr;
    m_fmCurDW = nullptr;
    m_fmCurObjectType = 0;
}

void ucToolBar::RefreshCurrentObjectInfo()
{
    TraceProcedure(procRefreshCurrentObjectInfo);
    ++objectInfoRefreshes;
    // Cleared first, so that a failure part-way never leaves the previous command's object.
    clearObjectInfo();
    try {
        frmMain *main = mainForm();
        if (!main)
            return;
        ucTabControl *browser = main->tbDataBrowser();
        if (browser && browser->tabCount() > 0) {
            if (const dataStore *tab = browser->GetTabInfoByID()) {
                m_fmCurObjectType = tab->tabObjectType;
                if (m_fmCurObjectType == 4) {
                    m_fmCurDT = main->uctDataTable(tab->tabObjectID);
                } else if (m_fmCurObjectType == 5) {
                    m_fmCurDW = main->uctDataWindow(tab->tabObjectID);
                    if (m_fmCurDW)
                        m_fmCurDT = m_fmCurDW->activeDT();
                }
            }
        }

        // An active form that is not shown does not count: the main window and its tab decide.
        QWidget *form = GetActiveForm(main);
        if (form && !form->isVisible())
            form = main;
        dataWindowFormInterface *separate = separateRecordWindow(form);
        dataWindowInterface *separateDW = separate ? separate->dwObject() : nullptr;
        if (separateDW) {
            currentObjectType = 5;
            m_activeDW = separateDW;
            m_activeDT = separateDW->activeDT();
        } else {
            currentObjectType = m_fmCurObjectType;
            m_activeDW = m_fmCurDW;
            m_activeDT = m_fmCurDT;
        }
        if (m_activeDT)
            m_activeListHasRows = m_activeDT->rowCount(scopeRowsShown) > 0;
    } catch (const std::exception &e) {
        TraceProcedure(-procRefreshCurrentObjectInfo, 91, __LINE__, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        TraceProcedure(-procRefreshCurrentObjectInfo, 91, __LINE__, QStringLiteral("Unexpected failure."));
    }
}

ucDataTable *ucToolBar::GetActiveDataTable()
{
    RefreshCurrentObjectInfo();
    return m_activeDT;
}

dataWindowInterface *ucToolBar::GetActiveDataWindow()
{
    RefreshCurrentObjectInfo();
    return m_activeDW;
}

void ucToolBar::RefreshToolbarPermissions()
{
    TraceProcedure(procRefreshToolbarPermissions);
    ++permissionRefreshes;
}

void ucToolBar::RefreshToolbarAppearance()
{
    TraceProcedure(procRefreshToolbarAppearance);
    ++appearanceRefreshes;
    if (!bAppRunning())
        return;
    try {
        if (m_buttons[tbActControl]->icon().isNull())
            setIconByKey(m_buttons[tbActControl], QStringLiteral("freeze"));
        if (m_buttons[tbLockControl]->icon().isNull())
            setIconByKey(m_buttons[tbLockControl], QStringLiteral("lock"));

        ToolbarLayout::Input in;
        in.preferredStyle = globalConfig().toolbarButtonStyle;
        in.barWidth = width() * screenTwipsPerPixel;
        const QFont font = m_buttons[tbNewRecord]->font();
        in.newButtonWidth = ToolbarLayout::newButtonWidth(
            m_tags[tbNewRecord], {},
            [&font](const QString &text) { return int(GetTextWidth(text, font)); });
        for (int i = 0; i < tbButtonCount; ++i) {
            in.shown[i] = m_topTwips[i] > -1;
            in.captions[i] = m_tags[i];
        }
        in.prefNewWinForNewDW = currentUser().prefNewWinForNewDW;
        in.globalExportRight = currentUser().CheckGlobalAccessRight(7);

        const ToolbarLayout::Result out = ToolbarLayout::compute(in);
        m_appliedStyle = out.style;
        setIconByKey(m_buttons[tbSaveAndClose], out.saveAndCloseIcon);
        setIconByKey(m_buttons[tbSaveAndNew], out.saveAndNewIcon);
        setIconByKey(m_buttons[tbMessenger], out.messengerIcon);
        const QSize iconSize = out.style == 3 ? QSize(32, 32) : QSize(16, 16);
        for (int i = 0; i < tbButtonCount; ++i) {
            const ToolbarLayout::Button &placed = out.buttons[i];
            QToolButton *target = m_buttons[i];
            m_topTwips[i] = placed.top;
            const int left = placed.placed ? TwipsToPixels(placed.left) : target->x();
            target->setGeometry(left, TwipsToPixels(placed.top), TwipsToPixels(placed.width),
                                TwipsToPixels(placed.height));
            target->setText(placed.caption);
            target->setToolButtonStyle(placed.caption.isEmpty() ? Qt::ToolButtonIconOnly
                                                                : Qt::ToolButtonTextBesideIcon);
            target->setIconSize(iconSize);
            target->setVisible(placed.top > -1);
        }
        for (QToolButton *parked : {m_cmdDelete, m_cmdOpenDesktop})
            parked->resize(TwipsToPixels(out.otherWidth), TwipsToPixels(out.height));
    } catch (const std::exception &e) {
        TraceProcedure(-procRefreshToolbarAppearance, 91, __LINE__, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        TraceProcedure(-procRefreshToolbarAppearance, 91, __LINE__, QStringLiteral("Unexpected failure."));
    }
}

void ucToolBar::ReloadActiveObject()
{
    ++activeObjectReloads;
}

void ucToolBar::TVShowPopUpMenu(QTreeWidgetItem *selNode)
{
    TraceProcedure(procTVShowPopUpMenu);
    lastPopupNode = selNode;
}

void ucToolBar::PopUpMenu_mnuTvAllCatCreate()
{
    TraceProcedure(procCatCreate);
    ++catalogCreateRequests;
}

void ucToolBar::ExecutePopupCommand(int code)
{
    lastPopupCommand = code;
}
