// The field property dialog: its containers and controls with their designed captions and
// places (twips within their container), and the wiring of their change handling.

#include "designers/fields/frmDBColumnProperties.h"

#include "designers/fields/ColumnPropertiesControls.h"
#include "ui/ManagementDialogParts.h"
#include "ui/SurfaceColours.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowsColour.h"
#include "ui/ucQuickTip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

using namespace ColumnPropertiesControls;

namespace {

// The caption, header and warning numbers become colours through ColourFromNumber at the place of
// use; the fill and border numbers of the help boxes go to RoundedBox as plain numbers.
constexpr qint64 frameCaptionColour = 13977088;
constexpr qint64 headerColour = 1065162;
constexpr qint64 helpBoxFill = 14811135;
constexpr qint64 helpBoxBorder = 8421504;
constexpr qint64 warningColour = 255;

// Label column and control column of the general details, twips within the frame.
constexpr int labelLeft = 150;
// Labels run from 150 to 1700 twips, leaving a gap of 50 before the controls at 1750. The controls
// end at 3600, inside the 4500 wide general frame.
constexpr int labelWidth = 1550;
constexpr int fieldLeft = 1750;
constexpr int fieldWidth = 1850;
constexpr int boxHeight = 330;
constexpr int labelHeight = 255;
constexpr int checkHeight = 300;
constexpr int buttonHeight = 375;

// A label starts 45 twips below the top of its row, so that its text lies level with the text of
// the taller control. labelAt(660) covers 705 to 960, beside a control from 660 to 990.
QRect labelAt(int top)
{
    return {labelLeft, top + 45, labelWidth, labelHeight};
}

// Takes the same row top as labelAt, so a row is moved by changing one number in both calls. Two
// controls given the same top lie exactly on each other.
QRect fieldAt(int top)
{
    return {fieldLeft, top, fieldWidth, boxHeight};
}

// For lists whose entries are the only permitted choices. A combo box that must take typed text is
// placed directly instead, as cmbRemindAt is.
QComboBox *placeList(QWidget *parent, const char *name, const QRect &twips)
{
    auto *list = place<QComboBox>(parent, name, twips);
    list->setEditable(false);
    return list;
}

// The caption of a detail frame in bold blue; its controls keep the dialog's font and colours.
void styleDetailFrame(QGroupBox *frame, const QFont &dialogFont)
{
    // Every role the caption changes is set on the children explicitly, so that they do not
    // inherit the caption's weight and colour.
    QFont controlFont = dialogFont;
    // A QFont remembers which attributes were set on it, and a widget inherits the others from its
    // parent. Setting weight, size and family to values they may already have is therefore what
    // keeps the caption's font away from the children.
    controlFont.setBold(false);
    controlFont.setPointSizeF(dialogFont.pointSizeF());
    controlFont.setFamily(dialogFont.family());
    // The palette has to be copied before the frame is painted in the caption colour below; a
    // later copy could hand that colour to the children.
    QPalette controlPalette = frame->palette();
    // Writing the role's own value back looks idle, but it marks the role as set in this palette.
    // Without the mark a child would take the text colour from its frame.
    controlPalette.setColor(QPalette::WindowText, controlPalette.color(QPalette::WindowText));
    QFont caption(QStringLiteral("Arial"));
    caption.setPointSizeF(9.75);
    caption.setBold(true);
    frame->setFont(caption);
    SurfaceColours::paintText(frame, ColourFromNumber(frameCaptionColour));
    // Only direct children are visited; controls deeper down inherit from the child that contains
    // them. The function must run after the frame's controls are placed, because a control added
    // later would inherit the bold caption font.
    for (QObject *child : frame->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child)) {
            widget->setFont(controlFont);
            widget->setPalette(controlPalette);
        }
    }
}

// The caption is taken as Qt reads it: a single ampersand marks a shortcut letter, and a doubled
// one shows as one ampersand.
QGroupBox *placeGroup(QWidget *parent, const char *name, const QString &caption, const QRect &twips)
{
    auto *group = place<QGroupBox>(parent, name, twips);
    group->setTitle(caption);
    return group;
}

// A container without a border or caption.
QWidget *placePlain(QWidget *parent, const char *name, const QRect &twips)
{
    // Groups controls that are shown, hidden or moved together; places of controls inside it count
    // from its own corner.
    return place<QWidget>(parent, name, twips);
}

} // namespace

// Builds the whole control tree, top rows first. It has to be complete before connectHandlers
// runs, since that finds the controls by object name and uses the results at once.
void frmDBColumnProperties::buildControls()
{
    buildHeader();
    buildGeneralFrame();
    buildNumberFrames();
    buildDateFrame();
    buildOptionFrame();
    buildFileFrame();
    buildRelationshipFrame();
    buildHelpFrame();
    buildButtons();
    // The tips are numbered from 1 and no pointer to them is kept, so code that needs one finds it
    // by its object name, uctQuickTips1 to uctQuickTips5.
    for (int i = 1; i <= 5; ++i) {
        auto *tip = new ucQuickTip(this);
        tip->setObjectName(QStringLiteral("uctQuickTips%1").arg(i));
    }
}

// Places the title and four rows directly on the dialog, 480 twips apart, from 900 to 2340. As in
// the frames, each label starts 45 twips below its control.
void frmDBColumnProperties::buildHeader()
{
    QLabel *header = placeLabel(this, "lblFormHeader", QStringLiteral("Properties of Field"), QRect(200, 200, 11600, 420));
    QFont headerFont(QStringLiteral("Arial"));
    headerFont.setPointSizeF(11.25);
    headerFont.setBold(true);
    header->setFont(headerFont);
    SurfaceColours::paintText(header, ColourFromNumber(headerColour));

    // The control column ends at 1950 + 2900 = 4850, which keeps it clear of the help frame that
    // begins at 5500.
    const int left = 200, width = 1700, controlLeft = 1950, controlWidth = 2900;
    placeLabel(this, "lblDataType", QStringLiteral("Data Type:"), QRect(left, 945, width, labelHeight));
    placeList(this, "cmbDataType", QRect(controlLeft, 900, controlWidth, boxHeight));
    placeLabel(this, "lblColumnName", QStringLiteral("Field Name:"), QRect(left, 1425, width, labelHeight));
    place<QLineEdit>(this, "txtColName", QRect(controlLeft, 1380, controlWidth, boxHeight));
    placeLabel(this, "lblXrefType", QStringLiteral("Relationship Type:"), QRect(left, 1905, width, labelHeight));
    placeList(this, "cmbSelectXType", QRect(controlLeft, 1860, controlWidth, boxHeight));
    placeLabel(this, "lblTargetTable", QStringLiteral("Relevant Catalog:"), QRect(left, 2385, width, labelHeight));
    placeList(this, "cmbSelectXTable2", QRect(controlLeft, 2340, controlWidth, boxHeight));
}

// Fills the left part of the dialog, 200 to 4700 twips, so that the detail frames beginning at
// 4850 can stand beside it. Its rows are 600 twips apart.
void frmDBColumnProperties::buildGeneralFrame()
{
    QGroupBox *frame = placeGroup(this, "fraGenDetails", QStringLiteral("General Field Details"), QRect(200, 2650, 4500, 4400));
    placeLabel(frame, "lblDefaultValue", QStringLiteral("Default Value:"), labelAt(660));
    place<QLineEdit>(frame, "txtDefaultValue", fieldAt(660));
    // This list lies exactly on txtDefaultValue: a default is either typed or chosen, and only one
    // of the two controls may be visible at a time.
    placeList(frame, "cmbDefaultValue", fieldAt(660));
    placeLabel(frame, "lblUniqueness", QStringLiteral("Duplicate Data:"), labelAt(1260));
    placeList(frame, "cmbUniqueness", fieldAt(1260));
    placeLabel(frame, "lblTextFilter", QStringLiteral("Text Filter:"), labelAt(1860));
    placeList(frame, "cmbTextFilter", fieldAt(1860));
    // The force-case row shares its place with the mask row.
    placeLabel(frame, "lblMaskString", QStringLiteral("Mask String:"), labelAt(2460));
    place<QLineEdit>(frame, "txtMaskString", fieldAt(2460));
    placeLabel(frame, "lblTextCase", QStringLiteral("Force Case:"), labelAt(2460));
    placeList(frame, "cmbTextCase", fieldAt(2460));
    placeCaptioned<QCheckBox>(frame, "chcUseIndex", QStringLiteral("Create Index:"),
                              QRect(labelLeft, 3000, 3500, checkHeight));
    placeCaptioned<QCheckBox>(frame, "chcDicGuideActive", QStringLiteral("Dictionary guide active"),
                              QRect(labelLeft, 3450, 3500, checkHeight));
    // Comes last, because only the controls that already exist in the frame are given the plain
    // font and palette.
    styleDetailFrame(frame, font());
}

// Builds the number frame and the computed field frame on one shared rectangle, so only one of
// them can be visible at a time. The date frame uses the same rectangle.
void frmDBColumnProperties::buildNumberFrames()
{
    const QRect detailPlace(4850, 2650, 7600, 4400);
    QGroupBox *number = placeGroup(this, "fraNumDetails", QStringLiteral("Numeric Field Details"), detailPlace);
    // The digit controls sit in a container of their own so that they can be moved as one block;
    // their places count from its corner, not from that of the number frame.
    QWidget *digits = placePlain(number, "fraNumDigits", QRect(300, 400, 4500, 1950));
    placeCaptioned<QCheckBox>(digits, "chcDecThousandSep", QStringLiteral("Use thousands seperator"),
                              QRect(0, 0, 4400, checkHeight));
    placeCaptioned<QCheckBox>(digits, "chcDecFixed", QStringLiteral("Show fixed number of decimal places"),
                              QRect(0, 360, 4400, checkHeight));
    place<QLineEdit>(digits, "txtDecimalCount", QRect(300, 740, 600, boxHeight));
    // The arrows stand directly against the count box, which ends at 300 + 600 = 900. Each takes
    // half of the height, 165 of 330 twips.
    QWidget *updown = placePlain(digits, "updownDecimalCount", QRect(900, 740, 255, boxHeight));
    auto *up = place<QToolButton>(updown, "updownDecimalCountUp", QRect(0, 0, 255, boxHeight / 2));
    auto *down = place<QToolButton>(updown, "updownDecimalCountDown", QRect(0, boxHeight / 2, 255, boxHeight / 2));
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    // The arrows are wired here and not in connectHandlers; both lead to stepDecimalCount and
    // differ only in the direction handed over.
    connect(up, &QToolButton::clicked, this, [this] { stepDecimalCount(true); });
    connect(down, &QToolButton::clicked, this, [this] { stepDecimalCount(false); });
    placeLabel(digits, "lblDigits", QStringLiteral("(digits)"), QRect(1230, 785, 1500, labelHeight));
    placeLabel(digits, "Label2", QStringLiteral("Text Prefix:"), QRect(0, 1225, 1350, labelHeight));
    place<QLineEdit>(digits, "txtDecPreText", QRect(1400, 1180, 2200, boxHeight));
    placeLabel(digits, "Label3", QStringLiteral("Text Suffix:"), QRect(0, 1635, 1350, labelHeight));
    place<QLineEdit>(digits, "txtDecAfterText", QRect(1400, 1590, 2200, boxHeight));
    styleDetailFrame(number, font());

    QGroupBox *math = placeGroup(this, "fraMathDetails", QStringLiteral("Computed Field Details"), detailPlace);
    placeLabel(math, "lblMathReturnType", QStringLiteral("Return Type:"), QRect(270, 350, 3000, labelHeight));
    placeList(math, "cmbMathTaskType", QRect(270, 600, 4200, boxHeight));
    // The expression block covers 1080 to 2230 twips, the same area as the data path rows below. A
    // compute task can therefore show either the expression or the path, not both.
    QWidget *expression = placePlain(math, "fraMathExpression", QRect(270, 1080, 7200, 1150));
    placeLabel(expression, "lblExpression", QStringLiteral("Expression:"), QRect(0, 0, 3000, labelHeight));
    auto *expressionBox = place<QPlainTextEdit>(expression, "txtMathExpression", QRect(0, 270, 7000, 850));
    // Tab moves on to the next control, as in the other boxes of the dialog; by default a
    // QPlainTextEdit would insert a tab character into the expression.
    expressionBox->setTabChangesFocus(true);
    placeLabel(math, "lblMathDataPath", QStringLiteral("Data Path:"), QRect(270, 1080, 3000, labelHeight));
    placeList(math, "cmbMathDataPath", QRect(270, 1330, 4200, boxHeight));
    placeLabel(math, "lblMathDataField", QStringLiteral("Data Field:"), QRect(270, 1780, 3000, labelHeight));
    placeList(math, "cmbMathDataField", QRect(270, 2030, 4200, boxHeight));
    placeLabel(math, "lblMathRefField", QStringLiteral("Reference Field:"), QRect(270, 2480, 3000, labelHeight));
    placeList(math, "cmbMathRefField", QRect(270, 2730, 4200, boxHeight));
    // The rectangle gives only a size, 2400 by 375; the button lies in the frame's corner until it
    // is moved to its place.
    placeCaptioned<QPushButton>(math, "cmdRecalculate", QStringLiteral("Recalculate All Records!"),
                                QRect(0, 0, 2400, buttonHeight));
    styleDetailFrame(math, font());
}

void frmDBColumnProperties::buildDateFrame()
{
    // The doubled ampersand in the caption shows as a single one; a lone one would be taken as the
    // mark of a shortcut key.
    QGroupBox *frame =
        placeGroup(this, "fraDateTimeDetails", QStringLiteral("Date && Time Field Details"), QRect(4850, 2650, 7600, 4400));
    placeLabel(frame, "Label4", QStringLiteral("Date Format:"), QRect(270, 425, 1500, labelHeight));
    placeList(frame, "cmbDateFormat", QRect(1800, 380, 2500, boxHeight));
    placeCaptioned<QCheckBox>(frame, "chcEnableReminderFeature", QStringLiteral("Enable reminder feature"),
                              QRect(270, 880, 4300, checkHeight));
    placeCaptioned<QCheckBox>(frame, "chcRemActivateByDefault", QStringLiteral("Auto-activate reminder on date input"),
                              QRect(270, 1220, 4300, checkHeight));
    placeCaptioned<QPushButton>(frame, "cmdCreateAllReminders", QStringLiteral("Create Reminders..."),
                                QRect(4800, 820, 2200, buttonHeight));
    placeCaptioned<QPushButton>(frame, "cmdDeleteAllReminders", QStringLiteral("Delete Reminders..."),
                                QRect(4800, 1260, 2200, buttonHeight));

    // The reminder group is a child of the date frame and disappears with it. It ends at 1750 +
    // 2450 = 4200, inside the frame's 4400, and its controls are placed from its own corner.
    QGroupBox *reminder = placeGroup(frame, "fraReminder", QStringLiteral("Reminder Defaults"), QRect(270, 1750, 7050, 2450));
    placeLabel(reminder, "lblRemBefore", QStringLiteral("Remind before:"), QRect(150, 375, 1400, labelHeight));
    place<QLineEdit>(reminder, "txtRemBeforeVal", QRect(1600, 330, 600, boxHeight));
    placeList(reminder, "cmbRemBeforeUnit", QRect(2250, 330, 1150, boxHeight));
    placeLabel(reminder, "lblRemAt", QStringLiteral("Remind at:"), QRect(3650, 375, 1150, labelHeight));
    // Placed without placeList because this box must accept typed text as well as its listed
    // entries.
    auto *remindAt = place<QComboBox>(reminder, "cmbRemindAt", QRect(4850, 330, 1300, boxHeight));
    remindAt->setEditable(true);
    // Without this policy, pressing Enter would add the typed text to the list as a new entry.
    remindAt->setInsertPolicy(QComboBox::NoInsert);
    placeLabel(reminder, "lblRemTitle", QStringLiteral("Prefered Title:"), QRect(150, 825, 1400, labelHeight));
    placeList(reminder, "cmbRemTitle", QRect(1600, 780, 3500, boxHeight));
    placeLabel(reminder, "lblRemRecur", QStringLiteral("Recurrence:"), QRect(150, 1275, 1400, labelHeight));
    placeList(reminder, "cmbRemRecur", QRect(1600, 1230, 1500, boxHeight));
    // The order fixes the numbers in the object names: Sunday is chcRemWeekDays1 and Saturday
    // chcRemWeekDays7. Reordering the list would attach the captions to other numbers.
    const QStringList days = {QStringLiteral("Sunday"),   QStringLiteral("Monday"), QStringLiteral("Tuesday"),
                              QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                              QStringLiteral("Saturday")};
    for (int i = 0; i < 7; ++i) {
        // The name is held in a variable so that the pointer from constData stays valid while the
        // control is placed.
        const QByteArray name = QStringLiteral("chcRemWeekDays%1").arg(i + 1).toLatin1();
        // Four days fit in a row. Friday has i = 5, which gives row 1 and column 1, so its box
        // stands at 150 + 1700 = 1850 and 1700 + 330 = 2030.
        const int row = i / 4, column = i % 4;
        placeCaptioned<QCheckBox>(reminder, name.constData(), days.at(i),
                                  QRect(150 + column * 1700, 1700 + row * 330, 1650, checkHeight));
    }
    // Takes the free eighth cell of the weekday grid: column 3 of row 1 is 150 + 3 * 1700 = 5250
    // and 2030. It is hidden explicitly, so showing the group does not bring it up.
    auto *allUsers = placeCaptioned<QCheckBox>(reminder, "chcRemAllUsers", QStringLiteral("Remind to all users"),
                                               QRect(5250, 2030, 1700, checkHeight));
    allUsers->hide();
    // Reaches the reminder group as a direct child, which gives its caption the plain dialog font;
    // the controls within the group inherit from it.
    styleDetailFrame(frame, font());
}

// Lays out three columns: the item list with its order buttons, the commands on the list, and the
// editor of the selected option. The frame spans nearly the whole width, so it takes the place of
// the general frame too.
void frmDBColumnProperties::buildOptionFrame()
{
    QGroupBox *frame =
        placeGroup(this, "fraOptionListDetails", QStringLiteral("Option List Content"), QRect(260, 2650, 12150, 3800));
    placeLabel(frame, "Label1", QStringLiteral("Options Items:"), QRect(200, 330, 3000, labelHeight));
    place<QListWidget>(frame, "lstOptionList", QRect(200, 600, 4000, 2900));
    place<QPushButton>(frame, "cmdMoveUp", QRect(4300, 600, 420, 420));
    place<QPushButton>(frame, "cmdMoveDown", QRect(4300, 1080, 420, 420));
    // Stands third in the column of square buttons, one step of 480 twips below cmdMoveDown. It
    // has no caption, so the tip is its only text.
    place<QPushButton>(frame, "cmdSortOptionsAZ", QRect(4300, 1560, 420, 420))->setToolTip(QStringLiteral("Sort alphabetically"));
    placeCaptioned<QPushButton>(frame, "cmdAddOption", QStringLiteral("Add New"), QRect(5000, 600, 1700, buttonHeight));
    placeCaptioned<QPushButton>(frame, "cmdDeleteOption", QStringLiteral("Delete"), QRect(5000, 1080, 1700, buttonHeight));
    placeCaptioned<QPushButton>(frame, "cmdDeleteAllOptions", QStringLiteral("Delete All !"),
                                QRect(5000, 1560, 1700, buttonHeight));
    placeCaptioned<QPushButton>(frame, "cmdImportOptions", QStringLiteral("Import"), QRect(5000, 2040, 1700, buttonHeight));
    placeLabel(frame, "Label6", QStringLiteral("Option Name:"), QRect(7050, 645, 1400, labelHeight));
    place<QLineEdit>(frame, "txtOptionName", QRect(8500, 600, 3400, boxHeight));
    placeLabel(frame, "Label5", QStringLiteral("Option Value:"), QRect(7050, 1125, 1400, labelHeight));
    // Stays an ordinary text box without a validator, so any text can be typed here; checking the
    // number is left to the code that reads it.
    place<QLineEdit>(frame, "txtOptionNumeric", QRect(8500, 1080, 1500, boxHeight))
        ->setToolTip(QStringLiteral("You may assign numeric values to each option which you can use in computed field "
                                    "expressions"));
    placeCaptioned<QCheckBox>(frame, "chcSetAsDefaultOption", QStringLiteral("Set as default"),
                              QRect(8500, 1540, 3000, checkHeight))
        ->setToolTip(QStringLiteral("If checked, this option item will be selected by default when you start creating a "
                                    "new record"));
    placeCaptioned<QPushButton>(frame, "cmdSaveOptionSettings", QStringLiteral("Save Option"),
                                QRect(8500, 2000, 1800, buttonHeight));
    placeLabel(frame, "imgOptionListWarning", QString(), QRect(7050, 2780, 240, 240));
    QLabel *warning = placeLabel(frame, "lblOptionListWarning", QStringLiteral("Warning"), QRect(7400, 2700, 4550, 750));
    // Lets a long warning use the full height of 750 twips; without wrapping it would run on in
    // one line and be cut off at the label's width.
    warning->setWordWrap(true);
    SurfaceColours::paintText(warning, ColourFromNumber(warningColour));
}

// Builds three sets of radio buttons, each in a group box of its own. Radio buttons with the same
// parent exclude each other, so moving them into one parent would leave a single choice for all
// three settings.
void frmDBColumnProperties::buildFileFrame()
{
    QGroupBox *frame = placeGroup(this, "fraFileDetails", QStringLiteral("File && Image Data"), QRect(260, 2650, 12150, 3885));
    placeCaptioned<QCheckBox>(frame, "chcDisplayAsImage", QStringLiteral("Display as Image"),
                              QRect(200, 380, 3500, checkHeight));
    placeCaptioned<QCheckBox>(frame, "chcAddToGallery", QStringLiteral("Show files in File Gallery"),
                              QRect(200, 730, 3500, checkHeight));
    QGroupBox *click = placeGroup(frame, "grpFileClickAction", QStringLiteral("Click Action"), QRect(200, 1200, 3500, 1500));
    placeCaptioned<QRadioButton>(click, "rdClickAction1", QStringLiteral("Open File"), QRect(200, 330, 3200, checkHeight));
    placeCaptioned<QRadioButton>(click, "rdClickAction2", QStringLiteral("Show \"Save As\" Dialog"),
                                 QRect(200, 680, 3200, checkHeight));
    placeCaptioned<QRadioButton>(click, "rdClickAction3", QStringLiteral("Save && Open"), QRect(200, 1030, 3200, checkHeight));
    // The numbers in the names of the radio buttons identify the storage methods, and
    // connectHandlers finds the buttons by these names; captions may change, names may not.
    QGroupBox *save = placeGroup(frame, "grpFileSaveMethod", QStringLiteral("Save Method"), QRect(4000, 300, 7900, 2400));
    placeCaptioned<QRadioButton>(save, "rdStorageMethod1", QStringLiteral("Save as file/folder shortcut"),
                                 QRect(200, 330, 5000, checkHeight));
    placeCaptioned<QRadioButton>(save, "rdStorageMethod2", QStringLiteral("Copy file to local data folder"),
                                 QRect(200, 680, 5000, checkHeight));
    placeCaptioned<QRadioButton>(save, "rdStorageMethod3", QStringLiteral("Copy to remote database"),
                                 QRect(200, 1030, 5000, checkHeight));
    placeLabel(save, "imgFileWarning", QString(), QRect(200, 1450, 240, 240));
    QLabel *warning = placeLabel(save, "lblFileWarning", QStringLiteral("Warning"), QRect(550, 1380, 7200, 950));
    warning->setWordWrap(true);
    placeCaptioned<QCheckBox>(frame, "chcSaveLowRes",
                              QStringLiteral("Auto decrease resolution for screen viewing (faster)"),
                              QRect(4000, 2850, 7000, checkHeight));
    // An explicit hide stays in force when the frame or the dialog is shown, so this box appears
    // only if it is shown by its own call.
    placeCaptioned<QCheckBox>(frame, "chcAutoCompress", QStringLiteral("Auto Compress"), QRect(200, 3200, 3500, checkHeight))
        ->hide();
    placeCaptioned<QCheckBox>(frame, "chcEnlargeSmallImages",
                              QStringLiteral("Auto enlarge small images (not recommended)"),
                              QRect(200, 3500, 3500, checkHeight))
        ->hide();
    // The object type group is hidden as a whole, yet its buttons exist and hold a state: File is
    // checked, so reading the choice gives a result even though the user never sees it.
    QGroupBox *objectType = placeGroup(frame, "grpFileFolder", QString(), QRect(4000, 3200, 7900, 500));
    placeLabel(objectType, "Label7", QStringLiteral("Object Type:"), QRect(100, 130, 1400, labelHeight));
    placeCaptioned<QRadioButton>(objectType, "rdFileFolder1", QStringLiteral("File"), QRect(1600, 100, 1500, checkHeight))
        ->setChecked(true);
    placeCaptioned<QRadioButton>(objectType, "rdFileFolder2", QStringLiteral("Folder shortcut"),
                                 QRect(3200, 100, 2500, checkHeight));
    objectType->hide();
    // One button of each group starts checked. Since a user cannot uncheck an exclusive radio
    // button by clicking it, each group then keeps a choice: here opening the file, and copying it
    // to the local data folder.
    static_cast<QRadioButton *>(click->findChild<QRadioButton *>(QStringLiteral("rdClickAction1")))->setChecked(true);
    save->findChild<QRadioButton *>(QStringLiteral("rdStorageMethod2"))->setChecked(true);
}

// Builds the same group twice, once for each catalog of the relationship, with the side's number
// at the end of the object names.
void frmDBColumnProperties::buildRelationshipFrame()
{
    QWidget *frame = placePlain(this, "fraXrefDetails", QRect(155, 3600, 12390, 3500));
    // Half the frame less a gap gives 6195 - 150 = 6045 twips. The first group covers 60 to 6105,
    // the second 6255 to 12300, inside the frame's 12390.
    const int groupWidth = 12390 / 2 - 150;
    for (int side = 1; side <= 2; ++side) {
        // Returns a temporary byte array. The pointer taken from it with constData lives only to
        // the end of the calling statement, so it must not be stored.
        const auto name = [side](const char *base) { return QStringLiteral("%1%2").arg(QLatin1String(base)).arg(side).toLatin1(); };
        const int left = side == 1 ? 60 : 60 + groupWidth + 150;
        QGroupBox *group = placeGroup(frame, name("fraXgroup").constData(),
                                      side == 1 ? QStringLiteral("1st Catalog") : QStringLiteral("2nd Catalog"),
                                      QRect(left, 120, groupWidth, 3250));
        placeLabel(group, name("lblXColName").constData(), QStringLiteral("Title:"), QRect(200, 445, 1850, labelHeight));
        place<QLineEdit>(group, name("txtXcolumnName").constData(), QRect(2100, 400, 3700, boxHeight));
        // The lookup label of a group is named after the other side's combo.
        const QByteArray lookupLabel = side == 1 ? QByteArray("lblXColumn2") : QByteArray("lblXColumn1");
        placeLabel(group, lookupLabel.constData(), QStringLiteral("Lookup Field:"), QRect(200, 925, 1850, labelHeight));
        // The combo carries the number of its own side, unlike the label in front of it. To hide
        // or rename the whole row of side 1, code has to address cmbDisplayColumn1 together with
        // lblXColumn2.
        placeList(group, name("cmbDisplayColumn").constData(), QRect(2100, 880, 3700, boxHeight));
        placeCaptioned<QCheckBox>(group, name("chcShowXListWithID").constData(),
                                  QStringLiteral("Search records from ID in lookup box"), QRect(2100, 1320, 3700, checkHeight));
        auto *box = new RoundedBox(group, helpBoxFill, helpBoxBorder);
        box->setObjectName(QString::fromLatin1(name("shpBG")));
        // The box is created directly, so its rectangle must be converted from twips here. It
        // covers 2220 to 3220 of the group's 3250, which leaves a margin of 30 at the bottom and
        // at each side.
        box->setGeometry(TwipsToPixels(QRect(30, 3250 - 1030, groupWidth - 60, 1000)));
        // The text is a sibling of the box, not its child, so its place also counts from the
        // group: 2340 to 3170, within the box's 2220 to 3220.
        QLabel *info = placeLabel(group, name("lblInfo").constData(), QStringLiteral("Help - %1").arg(side),
                                  QRect(150, 3250 - 1030 + 120, groupWidth - 270, 830));
        info->setWordWrap(true);
        info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        box->colourText(info);
        // Keeps the text above the filled box; if it lay beneath, the fill would cover it.
        info->raise();
    }
}

void frmDBColumnProperties::buildHelpFrame()
{
    // Stands to the right of the header rows, 5500 to 12250 twips, and ends at 2600, above the
    // detail frames that begin at 2650.
    QWidget *frame = placePlain(this, "fraHelp", QRect(5500, 800, 12750 - 6000, 1800));
    // The picture stands left of the description box, which begins 435 twips into the frame.
    placeLabel(frame, "imgHelp", QString(), QRect(15, 200, 390, 390))->setScaledContents(true);
    // No geometry is set here. The box is kept in a member, unlike the other controls, which are
    // found by name when needed.
    auto *box = new RoundedBox(frame, helpBoxFill, helpBoxBorder);
    m_shpBG3 = box;
    m_shpBG3->setObjectName(QStringLiteral("shpBG3"));
    // The label starts with a height of 300 twips, room for little text; with wrapping on, a
    // longer description needs a taller label and a box that grows with it.
    QLabel *help = placeLabel(frame, "lblHelp", QStringLiteral("Help Text..."), QRect(600, 200, 12750 - 6000 - 1000, 300));
    help->setWordWrap(true);
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    box->colourText(help);
    help->raise();
}

// The command buttons get only their sizes here and all begin in the dialog's corner, so they lie
// on each other until they are given their places.
void frmDBColumnProperties::buildButtons()
{
    placeCaptioned<QPushButton>(this, "cmdUpdateToDBandExit", QStringLiteral("&Update && Exit"),
                                QRect(0, 0, 1995, buttonHeight));
    placeCaptioned<QPushButton>(this, "cmdCreateNewUserColumn", QStringLiteral("&Create Field"),
                                QRect(0, 0, 1995, buttonHeight));
    placeCaptioned<QPushButton>(this, "cmdCancel", QStringLiteral("&Cancel"), QRect(0, 0, 1995, buttonHeight));
    auto *help = place<QPushButton>(this, "cmdHelp", QRect(0, 0, 600, 555));
    help->setToolTip(QStringLiteral("Help"));
    // Qt makes push buttons in a dialog auto-default, which lets Enter in a text box press one of
    // them. Turning this off keeps Enter from creating, updating or cancelling by accident.
    for (const char *name : {"cmdUpdateToDBandExit", "cmdCreateNewUserColumn", "cmdCancel"})
        control<QPushButton>(QLatin1String(name))->setAutoDefault(false);
}

// ---- wiring ------------------------------------------------------------------------------------

void frmDBColumnProperties::connectHandlers()
{
    // These helpers search by type and object name through all nested containers. A name that is
    // misspelt or belongs to another control type gives nullptr, so renaming a control means
    // changing its name here as well.
    const auto combo = [this](const char *name) { return control<QComboBox>(QLatin1String(name)); };
    const auto edit = [this](const char *name) { return control<QLineEdit>(QLatin1String(name)); };
    const auto check = [this](const char *name) { return control<QCheckBox>(QLatin1String(name)); };
    const auto radio = [this](const char *name) { return control<QRadioButton>(QLatin1String(name)); };
    const auto button = [this](const char *name) { return control<QPushButton>(QLatin1String(name)); };
    const auto arrange = [this] { ArrangeForDataType(); };
    // Names the overload with the row number explicitly, since the signal's name alone can be
    // ambiguous.
    constexpr auto indexChanged = qOverload<int>(&QComboBox::currentIndexChanged);

    // Clearing a combo box reports row -1. The handler is skipped then, so that refilling the list
    // does not run the change handling without a choice; the other guarded combos follow the same
    // rule.
    connect(combo("cmbDataType"), indexChanged, this, [this](int row) {
        if (row >= 0)
            dataTypeChanged();
    });
    connect(combo("cmbSelectXType"), indexChanged, this, [this](int row) {
        if (row >= 0)
            relationshipKindChanged();
    });
    connect(combo("cmbSelectXTable2"), indexChanged, this, [this](int row) {
        if (row >= 0)
            partnerChanged();
    });
    connect(combo("cmbTextFilter"), indexChanged, this, [this](int row) {
        if (row >= 0)
            textFilterChanged();
    });
    connect(combo("cmbMathTaskType"), indexChanged, this, [this](int row) {
        if (row >= 0)
            computeTaskChanged();
    });
    // Has no row test: dataPathChanged also runs when the list is emptied, so it must cope with no
    // path being chosen.
    connect(combo("cmbMathDataPath"), indexChanged, this, [this] { dataPathChanged(); });
    connect(combo("cmbRemRecur"), indexChanged, this, [this](int row) {
        if (row >= 0)
            recurrenceChanged();
    });
    // The unit and the number of the reminder time are ignored while the dialog fills its own
    // controls; otherwise the layout would be arranged from half-loaded values.
    connect(combo("cmbRemBeforeUnit"), indexChanged, this, [this] {
        if (!bFillingControls)
            ArrangeForDataType();
    });
    connect(edit("txtRemBeforeVal"), &QLineEdit::textChanged, this, [this] {
        if (!bFillingControls)
            ArrangeForDataType();
    });
    // The plain arrange slot has no filling test, so setting these controls from code arranges the
    // dialog each time. Qt drops the signal's argument, because the slot takes none.
    for (const char *name : {"cmbDisplayColumn1", "cmbDisplayColumn2"})
        connect(combo(name), indexChanged, this, arrange);
    for (const char *name : {"txtColName", "txtOptionName", "txtOptionNumeric", "txtXcolumnName1", "txtXcolumnName2"})
        connect(edit(name), &QLineEdit::textChanged, this, arrange);
    connect(check("chcSetAsDefaultOption"), &QCheckBox::toggled, this, arrange);
    for (const char *name : {"rdFileFolder1", "rdFileFolder2"}) {
        // Switching a pair raises toggled twice, once for the button that goes off and once for
        // the one that goes on. Reacting only to the latter arranges the dialog once for each
        // change.
        connect(radio(name), &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                ArrangeForDataType();
        });
    }
    // Row -1 means that no option is current, for instance after the list is cleared. There is
    // nothing to load then, but the option controls still have to be brought into line.
    connect(control<QListWidget>(QStringLiteral("lstOptionList")), &QListWidget::currentRowChanged, this,
            [this](int row) {
                if (row >= 0)
                    optionRowSelected(row);
                else
                    ArrangeForDataType();
            });

    // File options.
    connect(check("chcDisplayAsImage"), &QCheckBox::toggled, this, [this] { lowResRule(); });
    for (const char *name : {"rdStorageMethod1", "rdStorageMethod2", "rdStorageMethod3"}) {
        connect(radio(name), &QRadioButton::toggled, this, [this](bool checked) {
            if (!checked)
                return;
            // The rule runs first, so that the arranging afterwards works with the choices as the
            // rule leaves them.
            lowResRule();
            ArrangeForDataType();
        });
    }
    connect(check("chcSaveLowRes"), &QCheckBox::toggled, this, [this](bool checked) { saveLowResToggled(checked); });

    // Reminders.
    connect(check("chcEnableReminderFeature"), &QCheckBox::toggled, this,
            [this](bool checked) { reminderFeatureToggled(checked); });

    // Number settings and the default value.
    connect(edit("txtDefaultValue"), &QLineEdit::textChanged, this, [this] { defaultValueTextChanged(); });
    // The default value is rewritten with or without separators before the controls are arranged.
    connect(check("chcDecThousandSep"), &QCheckBox::toggled, this, [this] {
        FormatDefaultNumber();
        ArrangeForDataType();
    });
    connect(check("chcDecFixed"), &QCheckBox::toggled, this, [this](bool checked) { fixedDecimalsToggled(checked); });
    connect(edit("txtDecimalCount"), &QLineEdit::textChanged, this, [this] { decimalCountChanged(); });
    // Prefix and suffix are part of how the default number is shown, so each change of either
    // formats the default again.
    for (const char *name : {"txtDecPreText", "txtDecAfterText"})
        connect(edit(name), &QLineEdit::textChanged, this, [this] { FormatDefaultNumber(); });

    // Focus, keys and mouse moves.
    for (const char *name : {"txtColName", "txtOptionName", "txtXcolumnName1", "txtXcolumnName2", "txtDecPreText",
                             "txtDecAfterText", "txtDefaultValue", "txtOptionNumeric"})
        edit(name)->installEventFilter(this);
    // Needed for the Ctrl+A handling in eventFilter, the only key that is treated there.
    control<QPlainTextEdit>(QStringLiteral("txtMathExpression"))->installEventFilter(this);
    // Without tracking, a widget gets mouse moves only while a button is held down. The setting
    // counts for one widget only, so the frames below need their own.
    setMouseTracking(true);
    // The dialog filters its own events too, so moves over its bare surface and over the frames
    // are handled in one place.
    installEventFilter(this);
    for (const char *name : {"fraGenDetails", "fraNumDetails", "fraMathDetails", "fraDateTimeDetails", "fraHelp",
                             "fraReminder"}) {
        // The frames cover much of the dialog and receive the moves made over them. Their names
        // all begin with "fra", the mark eventFilter tests, so a frame added here must follow that
        // pattern.
        QWidget *frame = control<QWidget>(QLatin1String(name));
        frame->setMouseTracking(true);
        frame->installEventFilter(this);
    }
    ConnectHelp(this, button("cmdHelp"), [this] { cmdHelp_Click(); });

    // Commands.
    connect(button("cmdCreateNewUserColumn"), &QPushButton::clicked, this, [this] { cmdCreateNewUserColumn_Click(); });
    connect(button("cmdUpdateToDBandExit"), &QPushButton::clicked, this, [this] { cmdUpdateToDBandExit_Click(); });
    connect(button("cmdRecalculate"), &QPushButton::clicked, this, [this] { cmdRecalculate_Click(); });
    connect(button("cmdAddOption"), &QPushButton::clicked, this, [this] { cmdAddOption_Click(); });
    connect(button("cmdDeleteOption"), &QPushButton::clicked, this, [this] { cmdDeleteOption_Click(); });
    connect(button("cmdDeleteAllOptions"), &QPushButton::clicked, this, [this] { cmdDeleteAllOptions_Click(); });
    connect(button("cmdImportOptions"), &QPushButton::clicked, this, [this] { cmdImportOptions_Click(); });
    connect(button("cmdSaveOptionSettings"), &QPushButton::clicked, this, [this] { cmdSaveOptionSettings_Click(); });
    connect(button("cmdMoveUp"), &QPushButton::clicked, this, [this] { cmdMoveUp_Click(); });
    connect(button("cmdMoveDown"), &QPushButton::clicked, this, [this] { cmdMoveDown_Click(); });
    connect(button("cmdSortOptionsAZ"), &QPushButton::clicked, this, [this] { cmdSortOptionsAZ_Click(); });
    connect(button("cmdCreateAllReminders"), &QPushButton::clicked, this, [this] { cmdCreateAllReminders_Click(); });
    connect(button("cmdDeleteAllReminders"), &QPushButton::clicked, this, [this] { cmdDeleteAllReminders_Click(); });
    connect(button("cmdCancel"), &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// Sees the events of the dialog, the listed frames and the text boxes before they do, and tells
// them apart by object name. Everything except Ctrl+A in the expression box is passed on, so the
// normal handling still takes place.
bool frmDBColumnProperties::eventFilter(QObject *watched, QEvent *event)
{
    const QString name = watched->objectName();
    switch (event->type()) {
    case QEvent::MouseMove:
        if (watched == this || name.startsWith(QLatin1String("fra")))
            PropagateMouseMoveOutside(this);
        break;
    case QEvent::FocusIn:
        if (name == QLatin1String("txtDefaultValue")) {
            defaultValueEntered();
        } else if (name == QLatin1String("txtOptionName") || name == QLatin1String("txtOptionNumeric")) {
            auto *box = static_cast<QLineEdit *>(watched);
            // The selection waits until the current event is finished, because the mouse press
            // that brought the focus would set the cursor afterwards and undo it. With the box as
            // context, the call is dropped if the box is destroyed first.
            QTimer::singleShot(0, box, [box] { box->setSelection(0, int(box->text().size())); });
        }
        break;
    case QEvent::FocusOut:
        if (name == QLatin1String("txtDefaultValue")) {
            defaultValueLeft();
        } else if (name == QLatin1String("txtDecPreText") || name == QLatin1String("txtDecAfterText")) {
            // Blanks around a prefix or suffix are meant to stay: " kg" is kept as typed, while a
            // text of blanks only becomes empty. An empty box is left alone.
            auto *box = static_cast<QLineEdit *>(watched);
            if (box->text().trimmed().isEmpty() && !box->text().isEmpty())
                box->setText(QString());
        } else if (auto *box = qobject_cast<QLineEdit *>(watched); box && name != QLatin1String("txtOptionNumeric")) {
            // Reached by the name and title boxes. The cast shuts out the dialog, the frames and
            // the expression box, which are not line edits, and the option value is left as typed.
            trimOnLeave(box);
        }
        break;
    case QEvent::KeyPress:
        if (name == QLatin1String("txtMathExpression")) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Tests for the Ctrl key among the modifiers, so a further modifier held with it does
            // not matter.
            if (key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier)) {
                static_cast<QPlainTextEdit *>(watched)->selectAll();
                // Reports the key as handled, so the expression box does not process it a second
                // time.
                return true;
            }
        }
        break;
    default:
        break;
    }
    // Leaves the decision on the event to the base class, which must see what is not consumed
    // above.
    return QDialog::eventFilter(watched, event);
}
