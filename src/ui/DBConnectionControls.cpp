/*
 * Creates the widgets of a three-page dialog and keeps a pointer to nearly all of them in public
 * members. `build` makes the tab strip and the two dialog buttons, then one plain widget per page
 * filled by its own build method, and finally takes the bold of the group titles off the controls
 * inside the groups. The small helpers above it name and place each widget; positions are twips
 * relative to the direct parent, so a control in a group box moves with that box. The pages are
 * not added to the tab strip here, and the member pointers are null until `build` has run.
 */
#include "ui/DBConnectionControls.h"

#include "ui/ShownText.h"
#include "ui/SurfaceColours.h"
#include "ui/TwipsConversion.h"
#include "ui/ucQuickTip.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Sizes in twips.
constexpr int groupWidth = 7900;
constexpr int fieldHeight = 330;
constexpr int buttonHeight = 390;
constexpr int pictureButtonSize = 345;
constexpr int quickTipSize = 315;
// The row of command buttons at the foot of a page.
constexpr int buttonRowTop = 4860;

// Returns the widget under its own type, so that creating, naming, placing and storing it fit in
// one expression. The rectangle counts from the parent's top left corner.
template <class T>
T *place(T *widget, const char *name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(TwipsToPixels(QRect(left, top, width, height)));
    return widget;
}

// The caption takes the same `top` as the field beside it and starts 45 twips lower, which centres
// its text on the field: for top 390 the field covers 390 to 720 and the caption 435 to 690.
QLabel *caption(QWidget *parent, const char *name, const QString &text, int left, int top, int width = 1500)
{
    return place(ShownText::newLabel(text, parent), name, left, top + 45, width, 255);
}

// Groups share their left edge and width, so a page chooses only top and height. The right edge
// lies at 150 + 7900 = 8050 twips.
QGroupBox *group(QWidget *parent, const char *name, const QString &title, int top, int height)
{
    auto *box = place(new QGroupBox(title, parent), name, 150, top, groupWidth, height);
    // Bold over the dialog's own font, whatever the desktop's (see keepControlsPlain).
    QFont bold;
    // Only the weight is set on this font, so face and size still come from the parent.
    bold.setBold(true);
    box->setFont(bold);
    return box;
}

// A borderless panel of the connection page.
QFrame *panel(QWidget *parent, const char *name, int top)
{
    auto *frame = place(new QFrame(parent), name, 90, top, 7700, 1500);
    frame->setFrameShape(QFrame::NoFrame);
    return frame;
}

// The button scales with the screen but its icon is fixed at 16 pixels; at 96 dpi the 345 twips
// make 23 pixels.
QToolButton *pictureButton(QWidget *parent, const char *name, int left, int top)
{
    auto *button = place(new QToolButton(parent), name, left, top, pictureButtonSize, pictureButtonSize);
    button->setIconSize(QSize(16, 16));
    return button;
}

// Only a group's title is bold: the controls inside keep the dialog's font, weight and all.
void keepControlsPlain(QWidget *page)
{
    QFont plain;
    // Setting the weight explicitly is what matters: an untouched QFont would let the group's bold
    // through by inheritance.
    plain.setBold(false);
    // Group boxes are found at every depth, but only their direct children get the plain font.
    // Controls deeper down, such as the fields on the two database panels, inherit it from the
    // panel.
    for (QGroupBox *box : page->findChildren<QGroupBox *>()) {
        for (QWidget *control : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // A font set under a style sheet would be taken from the application's instead.
            const QString sheet = control->styleSheet();
            control->setStyleSheet(QString());
            control->setFont(plain);
            control->setStyleSheet(sheet);
        }
    }
}

} // namespace

// Call it once for a dialog: a second call would add another set of controls and point the members
// at that one. Every widget has the dialog or one of its descendants as parent, so Qt deletes them
// with the dialog and the members own nothing.
void DBConnectionControls::build(QDialog *dialog)
{
    ssTabStrip = new QTabWidget(dialog);
    ssTabStrip->setObjectName(QStringLiteral("ssTabStrip"));
    // Exit and Help get only a size here; both stay at 0, 0 until they are moved.
    cmdExit = place(new QPushButton(QStringLiteral("&Exit"), dialog), "cmdExit", 0, 0, 1500, buttonHeight);
    cmdHelp = place(new QPushButton(dialog), "cmdHelp", 0, 0, 600, 555);

    // The pages are the dialog's from the start, so that they take its font before the tab
    // strip holds them.
    fraConSettings = new QWidget(dialog);
    fraConSettings->setObjectName(QStringLiteral("fraConSettings"));
    buildConnectionPage(fraConSettings);
    fraBackup = new QWidget(dialog);
    fraBackup->setObjectName(QStringLiteral("fraBackup"));
    buildBackupPage(fraBackup);
    fraInformation = new QWidget(dialog);
    fraInformation->setObjectName(QStringLiteral("fraInformation"));
    buildInformationPage(fraInformation);
    // Runs after all pages are filled, because it reaches only controls that already exist.
    for (QWidget *page : pages())
        keepControlsPlain(page);
}

QList<QWidget *> DBConnectionControls::pages() const
{
    return {fraConSettings, fraBackup, fraInformation};
}

// The two database panels cover the same rectangle of the Database group. Neither is hidden here,
// and the server panel, made later, lies on top until one of them is hidden.
void DBConnectionControls::buildConnectionPage(QWidget *page)
{
    fraFolders = group(page, "fraFolders", QStringLiteral("Folder Locations"), 90, 870);
    caption(fraFolders, "lblDataFolder", QStringLiteral("Data Folder:"), 240, 390);
    cmbDataFolderType = place(new QComboBox(fraFolders), "cmbDataFolderType", 1800, 390, 1200, fieldHeight);
    cmdSelectDataFolder = pictureButton(fraFolders, "cmdSelectDataFolder", 3060, 383);
    cmdShowDataFolder = place(new QPushButton(fraFolders), "cmdShowDataFolder", 3480, 390, 3000, fieldHeight);
    cmdShowDataFolder->setFlat(true);
    cmdShowDataFolder->setCursor(Qt::PointingHandCursor);
    cmdShowDataFolder->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0 4px; }"));
    // The quick tip is a child of the page, not of the group: its left edge at 8070 lies 20 twips
    // beyond the group's right edge, where a child of the group would be cut off.
    uctQuickTips1 = place(new ucQuickTip(page), "uctQuickTips1", groupWidth + 170, 120, quickTipSize, quickTipSize);

    // 1080 leaves a gap of 120 twips under the folder group, which ends at 90 + 870 = 960. The
    // panels at 900, 1500 high, reach exactly to this group's height of 2400.
    fraDatabase = group(page, "fraDatabase", QStringLiteral("Database"), 1080, 2400);
    caption(fraDatabase, "lblDatabaseType", QStringLiteral("Database Type:"), 240, 390);
    cmbDBProviders = place(new QComboBox(fraDatabase), "cmbDBProviders", 1800, 390, 2400, fieldHeight);
    cmdMigrateToMSSQL = place(new QPushButton(QStringLiteral("START MIGRATION >>"), fraDatabase), "cmdMigrateToMSSQL",
                              4500, 360, 2400, buttonHeight);
    // Stays out of sight until other code shows it.
    cmdMigrateToMSSQL->hide();

    fraDBaccess = panel(fraDatabase, "fraDBaccess", 900);
    caption(fraDBaccess, "lblDatabaseName", QStringLiteral("Database Name:"), 150, 30);
    // Left 1710 on a panel that itself starts at 90 gives 1800, in line with the database type box
    // above.
    cmbDBFiles = place(new QComboBox(fraDBaccess), "cmbDBFiles", 1710, 30, 3000, fieldHeight);
    cmdShowRecentFiles = pictureButton(fraDBaccess, "cmdShowRecentFiles", 0, 0);
    cmdShowRecentFiles->setCheckable(true);
    imgRequired = place(ShownText::newLabel(fraDBaccess), "imgRequired", 5550, 75, 240, 240);
    imgRequired->setScaledContents(true);
    lblRequired =
        place(ShownText::newLabel(QStringLiteral("Required"), fraDBaccess), "lblRequired", 5850, 75, 1200, 255);
    // Works on a copy of the label's palette so that only the text colour changes. The label must
    // exist by now, as the page colour is looked up from it.
    QPalette required = lblRequired->palette();
    required.setColor(QPalette::WindowText,
                      SurfaceColours::readableAccent(QColor(255, 0, 0), SurfaceColours::tabPageColour(lblRequired)));
    lblRequired->setPalette(required);

    fraDBmssql = panel(fraDatabase, "fraDBmssql", 900);
    // Each row holds the address of a member pointer, so the loop below can fill `txtHostName` and
    // the others directly. A new field needs only a row here and its member.
    const struct {
        const char *label;
        const char *text;
        const char *name;
        QLineEdit **field;
        int left;
        int top;
        int width;
    } serverFields[] = {
        {"lblHostName", "Host Name / IP:", "txtHostName", &txtHostName, 150, 30, 2000},
        {"lblServiceName", "SQL Service Name:", "txtServiceName", &txtServiceName, 3900, 30, 1950},
        {"lblPort", "Port:", "txtPort", &txtPort, 150, 480, 1000},
        {"lblRemoteDBName", "Database Name:", "txtDBName", &txtDBName, 3900, 480, 1950},
        {"lblUsername", "User Name:", "txtUsername", &txtUsername, 150, 930, 2000},
        {"lblPassword", "Password:", "txtPassword", &txtPassword, 3900, 930, 1950},
    };
    // Left column: caption at 150, field at 150 + 1530 + 30 = 1710, ending at 3710 at the latest,
    // before the right column's 3900. Right column: field at 3900 + 1750 + 30 = 5680, ending at
    // 7630 within the panel's 7700.
    for (const auto &f : serverFields) {
        // The right column's captions are wider ("SQL Service Name:").
        const int captionWidth = f.left < 1000 ? 1530 : 1750;
        caption(fraDBmssql, f.label, QString::fromLatin1(f.text), f.left, f.top, captionWidth);
        *f.field = place(new QLineEdit(fraDBmssql), f.name, f.left + captionWidth + 30, f.top, f.width, fieldHeight);
    }
    // Has to follow the loop, which creates the field.
    txtPassword->setEchoMode(QLineEdit::Password);

    const struct {
        const char *name;
        const char *text;
        QPushButton **button;
    } commands[] = {{"cmdTestConnection", "&Test Connection", &cmdTestConnection},
                    {"cmdSaveConnectionInfo", "&Save Settings", &cmdSaveConnectionInfo},
                    {"cmdReloadConnectionInfo", "&Reload", &cmdReloadConnectionInfo},
                    {"cmdResetConnectionInfo", "Reset!", &cmdResetConnectionInfo}};
    // The buttons start at 150, 2100, 4050 and 6000 twips; the last one ends at 7800, so a fifth
    // would run past the groups' right edge.
    int left = 150;
    for (const auto &c : commands) {
        *c.button = place(new QPushButton(QString::fromLatin1(c.text), page), c.name, left, buttonRowTop, 1800,
                            buttonHeight);
        left += 1800 + 150;
    }
}

void DBConnectionControls::buildBackupPage(QWidget *page)
{
    // The doubled ampersand shows as one; a single one would mark a shortcut letter.
    QGroupBox *backups = group(page, "fraBackupRestore", QStringLiteral("Backup && Restore  "), 90, 4020);
    lvBackups = place(new QTreeWidget(backups), "lvBackups", 240, 360, 5700, 3150);
    lvBackups->setColumnCount(3);
    lvBackups->setHeaderLabels({QString(), QStringLiteral("Database Name"), QStringLiteral("Backup Created On")});
    lvBackups->setRootIsDecorated(false);
    lvBackups->setSelectionMode(QAbstractItemView::SingleSelection);
    lvBackups->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Without tracking, the tree reports the item under the mouse only while a button is held
    // down.
    lvBackups->setMouseTracking(true);
    // The stamp column sorts the list and is not shown.
    lvBackups->setColumnHidden(0, true);
    lvBackups->setColumnWidth(1, TwipsToPixels(2000));
    // The two visible columns take 2000 + 3300 of the 5700 twips and leave 400 for the frame and a
    // scroll bar.
    lvBackups->setColumnWidth(2, TwipsToPixels(5700 - 2400));
    cmdSelectRestoreFolder = pictureButton(backups, "cmdSelectRestoreFolder", 240, 3570);

    // Wide enough for "Restore Selected" with a margin on either side in the fonts here.
    constexpr int backupButtonWidth = 1755;
    cmdCreateBackup = place(new QPushButton(QStringLiteral("&Backup Now!"), backups), "cmdCreateBackup", 6100, 360,
                            backupButtonWidth, buttonHeight);
    // The tip belongs to the page while its button belongs to the group at top 90: the button's
    // 360 is 450 on the page, and the lower tip is centred beside it at 480. The same sum gives
    // 1020 for the restore button at 900.
    uctQuickTips5 = place(new ucQuickTip(page), "uctQuickTips5", groupWidth + 170, 480, quickTipSize, quickTipSize);
    cmdRestoreBackup = place(new QPushButton(QStringLiteral("&Restore Selected"), backups), "cmdRestoreBackup", 6100,
                             900, backupButtonWidth, buttonHeight);
    uctQuickTips3 = place(new ucQuickTip(page), "uctQuickTips3", groupWidth + 170, 1020, quickTipSize, quickTipSize);

    QGroupBox *maintenance = group(page, "fraMaintenance", QStringLiteral("Maintenance"), 4230, 840);
    cmdCompactDatabase = place(new QPushButton(QStringLiteral("Compact / Repair Database"), maintenance),
                               "cmdCompactDatabase", 240, 330, 3000, buttonHeight);
}

void DBConnectionControls::buildInformationPage(QWidget *page)
{
    const struct {
        const char *captionName;
        const char *text;
        const char *valueName;
        QLabel **value;
    } rows[] = {{"lblVersion", "Version:", "lblInfoCurVersion", &lblInfoCurVersion},
                {"lblCurUser", "Current User:", "lblInfoCurUser", &lblInfoCurUser},
                {"lblDBFileName", "Database Name:", "lblInfoDBFileName", &lblInfoDBFileName},
                {"lblCatalogCount", "Catalogs:", "lblInfoCatalogCount", &lblInfoCatalogCount},
                {"lblFieldCount", "Fields:", "lblInfoFieldCount", &lblInfoFieldCount},
                {"lblFileCount", "Files (Cached):", "lblInfoFileCount", &lblInfoFileCount},
                {"lblRecCount", "Total Records:", "lblInfoRecCount", &lblInfoRecCount},
                {"lblConCount", "Active Connections:", "lblInfoConCount", &lblInfoConCount},
                {"lblBackupDate", "Last Backup On:", "lblInfoBackupDate", &lblInfoBackupDate}};
    // Nine rows 420 twips apart put the last at 240 + 8 * 420 = 3600, clear of the button row at
    // 4860.
    int top = 240;
    for (const auto &row : rows) {
        caption(page, row.captionName, QString::fromLatin1(row.text), 240, top, 1900);
        *row.value = place(ShownText::newLabel(page), row.valueName, 2200, top + 45, 3300, 255);
        QFont bold;
        // These labels stay bold because they sit directly on the page; `keepControlsPlain`
        // touches only children of group boxes.
        bold.setBold(true);
        (*row.value)->setFont(bold);
        top += 420;
    }
    caption(page, "lblConnectedUsers", QStringLiteral("Connected Users:"), 5700, 240, 2400);
    lstInfoActiveUsers = place(new QListWidget(page), "lstInfoActiveUsers", 5700, 600, 2640, 3660);
    cmdInfoCopyToClp = place(new QPushButton(QStringLiteral("&Copy to Clipboard"), page), "cmdInfoCopyToClp", 240,
                             buttonRowTop, 2100, buttonHeight);
    cmdInfoRefresh = place(new QPushButton(QStringLiteral("&Refresh"), page), "cmdInfoRefresh", 2490, buttonRowTop,
                           1500, buttonHeight);
}
