/*
 * Makes the preferences dialog's widgets in code and later reads their state back as one
 * PreferenceValues. build() has to run first: it stores the dialog, places the header, tree, page
 * area and buttons on it, then fills a hidden group box for each group of settings inside fraPref.
 * The helper class Maker does the placing, relative to whichever parent it was given. values()
 * then reads the widgets through the pointers that build() set, whether or not their page is
 * visible. A colour takes its own path: setColour() keeps its number as a property on the button,
 * where colourOf() and so values() find it. No signals are connected here.
 */
#include "ui/SysOptionsControls.h"

#include "ui/ListSelection.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowsColour.h"
#include "ui/ucQuickTip.h"
#include "users/PreferenceValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The page group boxes are 7200 twips wide (the page area less its margins).
constexpr int frameWidth = 7200;
// The columns of a page: labels, then their controls.
constexpr int labelLeft = 240;
// The label column ends at 240 + 2200 = 2440, which leaves 60 twips before the controls at
// fieldLeft. A wider label column would need fieldLeft moved as well.
constexpr int labelWidth = 2200;
constexpr int fieldLeft = 2500;
// Picker rows on the pages step by 420 twips (420, 840, 1260 and so on), so a height of 345 leaves
// a gap of 75 between them.
constexpr int comboHeight = 345;
constexpr int checkHeight = 285;
constexpr int labelHeight = 255;

// Makes the controls of one parent, each placed in twips and in the dialog's font (so that the
// bold captions of the group boxes do not pass to what they hold).
class Maker
{
public:
    // Works on a copy of the font, so the caller's stays as it was. QFont remembers which
    // attributes were set explicitly, and setBold(false) marks the weight as set even when the
    // font was not bold before; that mark is what wins over the parent's weight. The parent
    // pointer is only borrowed.
    Maker(QWidget *parent, const QFont &font) : m_parent(parent), m_font(font)
    {
        // Set explicitly, so that a bold group box around the control does not pass it on.
        m_font.setBold(false);
    }

    // The other methods end here, so name, font and place are set in one spot. The widget must
    // already have its parent, because the rectangle counts from the parent's top left corner. It
    // returns the same pointer type it was given, which lets callers store or adjust the result
    // directly.
    template <class T>
    T *place(T *widget, const QString &name, int left, int top, int width, int height) const
    {
        // SysOptionsControls::frame() finds group boxes by this name, so it has to match the text
        // that callers pass there.
        widget->setObjectName(name);
        widget->setFont(m_font);
        // The places are fixed and no layout manager is used, so nothing moves by itself when a
        // caption or a font grows; a longer text needs a wider rectangle here.
        widget->setGeometry(TwipsToPixels(QRect(left, top, width, height)));
        return widget;
    }
    QLabel *label(const QString &name, const QString &text, int left, int top, int width = labelWidth,
                  int height = labelHeight) const
    {
        return place(ShownText::newLabel(text, m_parent), name, left, top, width, height);
    }
    // A label in the label column, beside the control of its row.
    QLabel *rowLabel(const QString &name, const QString &text, int rowTop) const
    {
        // The 45 twips centre the label on a picker of the same row: (345 - 255) / 2 = 45. Callers
        // pass the top of the row's control, not that of the label.
        return label(name, text, labelLeft, rowTop + 45);
    }
    QComboBox *combo(const QString &name, int left, int top, int width, bool editable = false) const
    {
        auto *box = place(new QComboBox(m_parent), name, left, top, width, comboHeight);
        box->setEditable(editable);
        // By default an editable combo box adds the typed text as a new row when Enter is pressed.
        // With NoInsert the text stays in the edit line only, so the rows remain those the dialog
        // added, each with its own data.
        if (editable)
            box->setInsertPolicy(QComboBox::NoInsert);
        return box;
    }
    // The default width runs from the label column to an equal margin on the right: 240 + 6720 =
    // 6960, which is 240 short of the frame's 7200. Pass a smaller width when something stands to
    // the right of the box.
    QCheckBox *check(const QString &name, const QString &text, int left, int top, int width = frameWidth - 480) const
    {
        return place(new QCheckBox(text, m_parent), name, left, top, width, checkHeight);
    }
    QLineEdit *edit(const QString &name, int left, int top, int width, const QString &text = QString()) const
    {
        auto *box = place(new QLineEdit(text, m_parent), name, left, top, width, comboHeight - 30);
        return box;
    }
    QPushButton *button(const QString &name, const QString &text, int left, int top, int width, int height) const
    {
        return place(new QPushButton(text, m_parent), name, left, top, width, height);
    }
    // Only an empty square is made here. Because the contents are scaled, a pixmap set later is
    // stretched to 240 by 240 twips whatever its own size.
    QLabel *picture(const QString &name, int left, int top) const
    {
        auto *image = place(ShownText::newLabel(m_parent), name, left, top, 240, 240);
        image->setScaledContents(true);
        return image;
    }
    // Every frame starts at the same place, 150 twips in from both sides of fraPref (150 + 7200 +
    // 150 = 7500). Frames that are to be seen together, such as fraCopyFormat and fraTextRep,
    // therefore overlap until one of them is moved.
    QGroupBox *frame(const QString &name, const QString &caption, int height) const
    {
        auto *box = place(new QGroupBox(caption, m_parent), name, 150, 270, frameWidth, height);
        // place() has just given the box the regular font, so the bold one must be set after it.
        // It is a copy, since m_font has to stay regular for the other controls.
        QFont bold = m_font;
        bold.setBold(true);
        box->setFont(bold);
        // An explicit hide() outlasts the showing of the dialog: the frame stays away until it is
        // shown itself. Without it all the frames would appear on top of each other.
        box->hide();
        return box;
    }

private:
    QWidget *m_parent;
    QFont m_font;
};

// Key of the dynamic property that setColour() writes and colourOf() reads. The number is kept
// beside the style sheet because the sheet holds only the final colour, from which a negative
// system colour number could not be recovered.
const char *const colourProperty = "backColor";

// A separator picker: the selected row's value, or the typed text when no row is selected (or
// the text was typed over the row's).
QString separatorValue(const QComboBox *picker)
{
    // Typing into an editable picker does not by itself clear the selected row, so the index alone
    // is not enough and the text is compared too. If a row reads TAB and its data is a tab
    // character, picking it returns that character, while changing the text to TABS returns the
    // four letters typed.
    const int row = picker->currentIndex();
    if (row >= 0 && picker->currentText() == picker->itemText(row))
        return picker->itemData(row).toString();
    // Also reached with row -1, when nothing is selected; an empty edit line then gives an empty
    // string.
    return picker->currentText();
}

} // namespace

// Needs a dialog that is not null, and is meant to run once: a second call would make a second set
// of widgets and point the members at those, while the first set stayed in the dialog. The widgets
// belong to their Qt parents and are deleted with the dialog, after which the pointers here must
// not be used.
void SysOptionsControls::build(QDialog *dialog)
{
    m_dialog = dialog;
    const QFont font = dialog->font();
    const Maker top(dialog, font);

    lblFormHeader = top.label(QStringLiteral("lblFormHeader"), QString(), 180, 150, 4500, 360);
    // The header gets its own font after label() has run, because place() would otherwise
    // overwrite it with the dialog's.
    QFont headerFont(QStringLiteral("Arial"));
    headerFont.setPointSize(12);
    headerFont.setBold(true);
    lblFormHeader->setFont(headerFont);

    // Tree and page area end on the same line: 755 + 4895 = 5650 here and 650 + 5000 = 5650 for
    // fraPref. Change both heights together.
    tvPref = top.place(new QTreeWidget(dialog), QStringLiteral("tvPref"), 180, 755, 2450, 4895);
    tvPref->setHeaderHidden(true);
    tvPref->setColumnCount(1);
    // Both groups stay expanded; their pages are indented under them.
    tvPref->setRootIsDecorated(false);
    tvPref->setItemsExpandable(false);
    // This value is in pixels, unlike the twips used for the rectangles.
    tvPref->setIndentation(16);
    fraPref = top.place(new QGroupBox(dialog), QStringLiteral("fraPref"), 2750, 650, 7500, 5000);

    // The three buttons get only their size here; at 0, 0 they lie on top of each other until they
    // are moved. In the caption a single ampersand marks the shortcut letter and a double one
    // shows as itself, so this reads "Save & Exit" with S as the shortcut.
    cmdSaveAndExit = top.button(QStringLiteral("cmdSaveAndExit"), QStringLiteral("&Save && Exit"), 0, 0, 1500, 375);
    cmdSaveAndExit->setDefault(true);
    cmdCancel = top.button(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), 0, 0, 1500, 375);
    cmdHelp = top.button(QStringLiteral("cmdHelp"), QString(), 0, 0, 600, 555);
    // The quick tips are children of the dialog, not of fraPref, so their places count from the
    // dialog's corner although they lie over the page area. They have to be made after fraPref,
    // since a later sibling is stacked above an earlier one.
    uctQuickTips1 = top.place(new ucQuickTip(dialog), QStringLiteral("uctQuickTips1"), 9650, 900, 315, 315);
    uctQuickTips1->hide();
    uctQuickTips2 = top.place(new ucQuickTip(dialog), QStringLiteral("uctQuickTips2"), 9650, 2270, 315, 315);
    uctQuickTips2->hide();

    // From here on places count from the corner of fraPref, and inside each block below from the
    // corner of that block's own frame. The blocks also let every frame reuse the name "in"
    // without reaching the wrong parent.
    const Maker area(fraPref, font);

    // Display.
    fraAppearance = area.frame(QStringLiteral("fraAppearance"), QStringLiteral("Display"), 1400);
    {
        const Maker in(fraAppearance, font);
        in.rowLabel(QStringLiteral("lblButtonStyle"), QStringLiteral("Toolbar Style:"), 420);
        cmbButtonStyle = in.combo(QStringLiteral("cmbButtonStyle"), fieldLeft, 420, 2600);
        chcStickyFieldLabels = in.check(QStringLiteral("chcStickyFieldLabels"),
                                        QStringLiteral("Stick field labels to field box"), labelLeft, 900);
        chcStickyFieldLabels->setToolTip(QStringLiteral(
            "If unchecked, you may freely adjust the exact positions of field labels on form designer window"));
    }

    // Date & Time.
    fraDateTime = area.frame(QStringLiteral("fraDateTime"), QStringLiteral("Data && Time "), 2350);
    {
        const Maker in(fraDateTime, font);
        in.rowLabel(QStringLiteral("lblDateFormat"), QStringLiteral("Date Format:"), 420);
        cmbDateFormat = in.combo(QStringLiteral("cmbDateFormat"), fieldLeft, 420, 2900);
        // The note starts 120 twips after the picker's right edge (2500 + 2900 = 5400) and sits 45
        // below the row's top, as rowLabel() does for its labels.
        in.label(QStringLiteral("lblDateFormatNote"), QStringLiteral("(long format)"), 5520, 465, 1500);
        in.rowLabel(QStringLiteral("lblDateOrder"), QStringLiteral("Date Order:"), 840);
        cmbDateOrder = in.combo(QStringLiteral("cmbDateOrder"), fieldLeft, 840, 2900);
        in.label(QStringLiteral("lblDateOrderNote"), QStringLiteral("(short format)"), 5520, 885, 1500);
        in.rowLabel(QStringLiteral("lblWeekdays"), QStringLiteral("First Day of Week:"), 1260);
        cmbWeekdays = in.combo(QStringLiteral("cmbWeekdays"), fieldLeft, 1260, 2900);
        in.rowLabel(QStringLiteral("lblTimeFormat"), QStringLiteral("Time Format:"), 1680);
        cmbTimeFormat = in.combo(QStringLiteral("cmbTimeFormat"), fieldLeft, 1680, 2900);
    }

    // Data Conversion.
    fraCopyFormat = area.frame(QStringLiteral("fraCopyFormat"), QStringLiteral("Copy Format"), 2300);
    {
        const Maker in(fraCopyFormat, font);
        QLabel *header = in.rowLabel(QStringLiteral("lblCopyHeaderSep"), QStringLiteral("Header Separator:"), 420);
        header->setToolTip(
            QStringLiteral("Separator character that should be used between the field header and field data"));
        // The three separator pickers are the only editable ones, so that a separator missing from
        // the rows can be typed. values() reads them through separatorValue() for that reason; a
        // picker made editable later would need the same.
        cmbCopyHeaderSep = in.combo(QStringLiteral("cmbCopyHeaderSep"), fieldLeft, 420, 1900, true);
        // The br tags make Qt treat the tooltip as rich text, so a literal angle bracket or
        // ampersand added to it would have to be escaped.
        cmbCopyHeaderSep->setToolTip(QStringLiteral(
            "Separator character that should be put after each field header.<br>Select TAB to paste into "
            "spreadsheet software.<br>Try colon (:) for readable plain text."));
        // Check boxes beside a picker sit 30 twips below the row's top to be centred on it: (345 -
        // 285) / 2 = 30, hence 450, 870 and 1290 for the rows at 420, 840 and 1260.
        chcCopyHeaders = in.check(QStringLiteral("chcCopyHeaders"), QStringLiteral(" Include field titles"), 4650,
                                  450, 2400);
        in.rowLabel(QStringLiteral("lblCopyFieldSep"), QStringLiteral("Data Separator:"), 840);
        cmbCopyFieldSep = in.combo(QStringLiteral("cmbCopyFieldSep"), fieldLeft, 840, 1900, true);
        cmbCopyFieldSep->setToolTip(QStringLiteral(
            "Separator character that should be put after each data item.<br>Select TAB to paste into spreadsheet "
            "software.<br>Select NEWLINE for readable plain text."));
        chcCopySkipEmptyFields = in.check(QStringLiteral("chcCopySkipEmptyFields"), QStringLiteral("Skip empty fields"),
                                          4650, 870, 2400);
        in.rowLabel(QStringLiteral("lblCopyRecordSep"), QStringLiteral("Record Separator:"), 1260);
        cmbCopyRecordSep = in.combo(QStringLiteral("cmbCopyRecordSep"), fieldLeft, 1260, 1900, true);
        cmbCopyRecordSep->setToolTip(QStringLiteral(
            "Separator character that should be put after each record.<br>Select NEWLINE to paste into spreadsheet "
            "software."));
        chcCopyUseQuotes = in.check(QStringLiteral("chcCopyUseQuotes"), QStringLiteral("Enclose in quotes"), 4650,
                                    1290, 2400);
        chcCopyUseQuotes->setToolTip(QStringLiteral("Check if you plan to paste to spreadsheet software"));
        in.rowLabel(QStringLiteral("lblCopyFormat"), QStringLiteral("Format:"), 1680);
        cmbCopyFormat = in.combo(QStringLiteral("cmbCopyFormat"), fieldLeft, 1680, 1900);
    }
    fraTextRep = area.frame(QStringLiteral("fraTextRep"), QStringLiteral("Text Representations "), 1750);
    {
        const Maker in(fraTextRep, font);
        in.rowLabel(QStringLiteral("lblTextForYes"), QStringLiteral("Checked Box:"), 420);
        txtTextForYes = in.edit(QStringLiteral("txtTextForYes"), fieldLeft, 420, 2400);
        in.rowLabel(QStringLiteral("lblTextForNo"), QStringLiteral("Unchecked Box:"), 840);
        txtTextForNo = in.edit(QStringLiteral("txtTextForNo"), fieldLeft, 840, 2400);
        in.rowLabel(QStringLiteral("lblTextForGeneral"), QStringLiteral("General Button:"), 1260);
        txtTextForGeneral = in.edit(QStringLiteral("txtTextForGeneral"), fieldLeft, 1260, 2400);
    }

    // Barcode Reader.
    fraBarcode = area.frame(QStringLiteral("fraBarcode"), QStringLiteral("Barcode Reader"), 1400);
    {
        const Maker in(fraBarcode, font);
        in.rowLabel(QStringLiteral("Label19"), QStringLiteral("Search Catalog:"), 420);
        cmbBarcodeTable = in.combo(QStringLiteral("cmbBarcodeTable"), fieldLeft, 420, 3200);
        in.rowLabel(QStringLiteral("Label31"), QStringLiteral("Search Field:"), 840);
        // Of the two barcode pickers only this one is read by values(); the catalog picker does
        // not reach PreferenceValues.
        cmbBarcodeField = in.combo(QStringLiteral("cmbBarcodeField"), fieldLeft, 840, 3200);
    }

    // Performance.
    fraPerformance = area.frame(QStringLiteral("fraPerformance"), QStringLiteral("Performance"), 2250);
    {
        const Maker in(fraPerformance, font);
        in.rowLabel(QStringLiteral("lblMaxRecsPerPage"), QStringLiteral("Max Records per Page:"), 420);
        cmbMaxRecsPerPage = in.combo(QStringLiteral("cmbMaxRecsPerPage"), fieldLeft, 420, 1500);
        in.rowLabel(QStringLiteral("lblMaxGuideItemCount"), QStringLiteral("Max Items in Guide Box:"), 840);
        cmbMaxGuideItemCount = in.combo(QStringLiteral("cmbMaxGuideItemCount"), fieldLeft, 840, 1500);
        cmbMaxGuideItemCount->setToolTip(
            QStringLiteral("Maximum number of items that can be loaded into a relationship lookup box."));
        chcRecalcAllTables = in.check(QStringLiteral("chcRecalcAllTables"),
                                      QStringLiteral("Recalculate computed fields for full catalog on reload"),
                                      labelLeft, 1350);
        chcRecalcGridData = in.check(QStringLiteral("chcRecalcGridData"),
                                     QStringLiteral("Always recalculate computed fields in tabular view"), labelLeft,
                                     1710);
    }

    // Backup & Recovery: the details share their place with the warning shown while backups
    // are off.
    fraBackup = area.frame(QStringLiteral("fraBackup"), QStringLiteral("Database Backup"), 3100);
    {
        const Maker in(fraBackup, font);
        in.rowLabel(QStringLiteral("lblBackupMode"), QStringLiteral("Backup Mode:"), 420);
        cmbBackupMode = in.combo(QStringLiteral("cmbBackupMode"), fieldLeft, 420, 3400);
        cmbBackupMode->setToolTip(QStringLiteral(
            "By default, Quorvel takes a database backup on startup (one backup per day). For more sensitive "
            "operations, you may switch to periodic backup mode to create snapshot backups with shorter time "
            "intervals."));
        imgWarningBackup = in.picture(QStringLiteral("imgWarningBackup"), labelLeft, 1005);
        lblWarningBackup = in.label(QStringLiteral("lblWarningBackup"), QString(), 600, 960, 6450, 1200);
        lblWarningBackup->setWordWrap(true);
        lblWarningBackup->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Made with place() and not frame(), so it is neither bold nor hidden at first. Its area
        // covers that of the warning picture and text above, which are not hidden here either, so
        // the dialog has to choose which of them to show.
        fraBackupDetails = in.place(new QGroupBox(fraBackup), QStringLiteral("fraBackupDetails"), 90, 870, 7100, 2100);
        fraBackupDetails->setFlat(false);
    }
    {
        // Places now count from the inner box, which starts at 90, 870. The columns still line up
        // with those of the outer frame: 150 + 90 = 240 is labelLeft and 2410 + 90 = 2500 is
        // fieldLeft.
        const Maker in(fraBackupDetails, font);
        lblBackupInterval = in.label(QStringLiteral("lblBackupInterval"), QStringLiteral("Backup Interval:"), 150, 285);
        cmbBackupInterval = in.combo(QStringLiteral("cmbBackupInterval"), 2410, 240, 2600);
        in.label(QStringLiteral("lblBackupFolderType"), QStringLiteral("Backup Folder:"), 150, 705);
        cmbBackupFolderType = in.combo(QStringLiteral("cmbBackupFolderType"), 2410, 660, 2600);
        cmdSelectBackupFolder = in.button(QStringLiteral("cmdSelectBackupFolder"), QString(), 5100, 645, 375, 375);
        lblBackupFolder = in.label(QStringLiteral("lblBackupFolder"), QString(), 2410, 1110, 4500);
        in.label(QStringLiteral("lblBackupCleanup"), QStringLiteral("Backup Clean Up:"), 150, 1575);
        cmbBackupCleanup = in.combo(QStringLiteral("cmbBackupCleanup"), 2410, 1530, 2600);
        cmbBackupCleanup->setToolTip(QStringLiteral(
            "If you select \"Progressive\", Quorvel keeps backups with progressively longer time intervals as they "
            "get older."));
        txtBackupCleanupDays = in.edit(QStringLiteral("txtBackupCleanupDays"), 5100, 1545, 700, QStringLiteral("30"));
        lblBackupCleanupDays = in.label(QStringLiteral("lblBackupCleanupDays"), QStringLiteral("days"), 5880, 1575, 900);
    }

    // Privacy.
    // The quick tip about bug reports stands at the frame's lower right (placed by the dialog).
    fraPrivacy = area.frame(QStringLiteral("fraPrivacy"), QStringLiteral("Privacy"), 1950);
    {
        const Maker in(fraPrivacy, font);
        in.label(QStringLiteral("Label3"), QStringLiteral("When an error occurs,"), labelLeft, 390, 4000);
        chcAutoSendBugReports = in.check(
            QStringLiteral("chcAutoSendBugReports"),
            QStringLiteral("Send bug reports to Brasquin Software in the background (recommended)"), labelLeft, 720, 6400);
        chcDisplayDevMessages = in.check(QStringLiteral("chcDisplayDevMessages"),
                                         QStringLiteral("Display developer messages"), labelLeft, 1080);
    }

    // Instant Messenger: kept, never shown.
    fraMessenger = area.frame(QStringLiteral("fraMessenger"), QStringLiteral("Instant Messenger "), 1400);
    {
        // These pickers must be built even though their frame stays hidden, because values() reads
        // both of them and would otherwise follow a null pointer.
        const Maker in(fraMessenger, font);
        in.rowLabel(QStringLiteral("lblKeepReadMsgTime"), QStringLiteral("Keep read messages in DB for"), 420);
        cmbKeepReadMsgTime = in.combo(QStringLiteral("cmbKeepReadMsgTime"), 3300, 420, 2400);
        in.rowLabel(QStringLiteral("lblUnreadMsgMaxExpireTime"), QStringLiteral("Max. lifetime for unread messages:"),
                    840);
        cmbUnreadMsgMaxExpireTime = in.combo(QStringLiteral("cmbUnreadMsgMaxExpireTime"), 3300, 840, 2400);
    }

    // Appearance.
    fraMyPrefFont = area.frame(QStringLiteral("fraMyPrefFont"), QStringLiteral("Data Display Font"), 1700);
    {
        // The font labels are indented to 540 to show that they depend on the check box above.
        // Their width is cut to 1800 so that they end at 2340, before the pickers at 2500.
        const Maker in(fraMyPrefFont, font);
        chcUseCustomFont = in.check(QStringLiteral("chcUseCustomFont"), QStringLiteral("Use custom font"), labelLeft, 360);
        lblDataFontName = in.label(QStringLiteral("lblDataFontName"), QStringLiteral("Font Name:"), 540, 795, 1800);
        cmbDataFontName = in.combo(QStringLiteral("cmbDataFontName"), fieldLeft, 750, 3400);
        lblDataFontSize = in.label(QStringLiteral("lblDataFontSize"), QStringLiteral("Font Size:"), 540, 1215, 1800);
        cmbDataFontSize = in.combo(QStringLiteral("cmbDataFontSize"), fieldLeft, 1170, 1000);
    }
    fraMyPrefColor = area.frame(QStringLiteral("fraMyPrefColor"), QStringLiteral("Colors"), 2350);
    {
        const Maker in(fraMyPrefColor, font);
        in.rowLabel(QStringLiteral("lblColorDataPanel"), QStringLiteral("Record window:"), 420);
        // The colour buttons have no caption because their face shows the colour. They carry no
        // colour number until setColour() is called for each.
        cmdColorDataPanel = in.button(QStringLiteral("cmdColorDataPanel"), QString(), fieldLeft, 420, 1200, 330);
        in.rowLabel(QStringLiteral("lblColorDataInput"), QStringLiteral("Data input area:"), 840);
        cmdColorDataInput = in.button(QStringLiteral("cmdColorDataInput"), QString(), fieldLeft, 840, 1200, 330);
        lblColorMainWindow = in.label(QStringLiteral("lblColorMainWindow"), QStringLiteral("Main window"), 4200, 465, 1400);
        cmdColorMainWindow = in.button(QStringLiteral("cmdColorMainWindow"), QString(), 5700, 420, 1200, 330);
        lblColorCatalogTree = in.label(QStringLiteral("lblColorCatalogTree"), QStringLiteral("Catalog tree"), 4200, 885, 1400);
        cmdColorCatalogTree = in.button(QStringLiteral("cmdColorCatalogTree"), QString(), 5700, 840, 1200, 330);
        cmdResetColors = in.button(QStringLiteral("cmdResetColors"), QStringLiteral("Reset to Defaults"), fieldLeft, 1320,
                                   1800, 375);
        imgWarningReload = in.picture(QStringLiteral("imgWarningReload"), labelLeft, 1905);
        in.label(QStringLiteral("Label27"), QStringLiteral("Changes will take effect after reload"), 600, 1890, 5500);
    }

    // Behavior.
    fraMyPrefBehavior = area.frame(QStringLiteral("fraMyPrefBehavior"), QStringLiteral("Behavior"), 4000);
    {
        const Maker in(fraMyPrefBehavior, font);
        // The check boxes of this frame step by 360 twips from 330 to 2130; the rows with labels
        // follow from 2610 in the usual steps of 420. An added line means moving everything below
        // it and raising the frame's height.
        chcNewTabForNewDT = in.check(QStringLiteral("chcNewTabForNewDT"), QStringLiteral("Open each catalog in seperate tabs"),
                                     labelLeft, 330);
        chcNewWinForNewDW = in.check(QStringLiteral("chcNewWinForNewDW"),
                                     QStringLiteral("Open each record in new window  (Tip: Hold down CTRL to invert)"),
                                     labelLeft, 690);
        chcNewWinForNewDW->setToolTip(QStringLiteral(
            "You may choose to open each record in a seperate window or inside the main window. Note that, holding "
            "down the CTRL button while opening a record will do the oppsite."));
        // Narrower than the default so that it ends at 240 + 3900 = 4140 and leaves the reset
        // button at 4350 free to be clicked. The button is 90 twips taller, so it starts 45
        // higher.
        chcContextSensitiveTips = in.check(QStringLiteral("chcContextSensitiveTips"),
                                           QStringLiteral("Show context sensitive tips"), labelLeft, 1050, 3900);
        chcContextSensitiveTips->setToolTip(QStringLiteral(
            "If checked, a tip message is displayed whenever you do certain actions. New users are highly recommended "
            "to keep this feature active in order to get the full power of Quorvel."));
        cmdResetTipHistory = in.button(QStringLiteral("cmdResetTipHistory"), QStringLiteral("Reset Tip History"), 4350,
                                       1005, 1900, 375);
        chcMouseSensitiveTipButtons = in.check(QStringLiteral("chcMouseSensitiveTipButtons"),
                                               QStringLiteral("Mouse sensitive tip buttons"), labelLeft, 1410);
        chcMinToTrayOnMinimize = in.check(QStringLiteral("chcMinToTrayOnMinimize"), QStringLiteral("Minimize to system tray"),
                                          labelLeft, 1770);
        chcMinToTrayOnMinimize->setToolTip(QStringLiteral(
            "Removes application from taskbar and displays a system tray icon whenever you minimize main window."));
        chcMinToTrayOnExit = in.check(QStringLiteral("chcMinToTrayOnExit"),
                                      QStringLiteral("Continue running in the system tray when closed"), labelLeft, 2130);
        chcMinToTrayOnExit->setToolTip(QStringLiteral(
            "Required for reminder function. Applies only where the desktop shows a system tray: without one, "
            "closing the main window ends the program."));
        in.rowLabel(QStringLiteral("lblDefaultCatalog"), QStringLiteral("Default Catalog:"), 2610);
        cmbDefaultCatalog = in.combo(QStringLiteral("cmbDefaultCatalog"), fieldLeft, 2610, 3400);
        in.rowLabel(QStringLiteral("lblSystemSounds"), QStringLiteral("Message Sounds:"), 3030);
        cmbSystemSounds = in.combo(QStringLiteral("cmbSystemSounds"), fieldLeft, 3030, 2400);
        in.rowLabel(QStringLiteral("lblAlrSnoozeMin"), QStringLiteral("Default Snooze Time:"), 3450);
        txtAlrSnoozeMin = in.edit(QStringLiteral("txtAlrSnoozeMin"), fieldLeft, 3450, 700, QStringLiteral("10"));
        txtAlrSnoozeMin->setToolTip(
            QStringLiteral("Amount of time to postpone a reminder when it is closed by clicking X button."));
        in.label(QStringLiteral("lblAlrSnoozeUnit"), QStringLiteral("(min.)"), 3300, 3495, 900);
    }

    // Startup.
    fraMyPrefStartup = area.frame(QStringLiteral("fraMyPrefStartup"), QStringLiteral("Startup"), 3050);
    {
        const Maker in(fraMyPrefStartup, font);
        chcLoginRemUname = in.check(QStringLiteral("chcLoginRemUname"),
                                    QStringLiteral("Remember my login name on this computer"), labelLeft, 390);
        // The indent to 540 ties this option to the login name above it by sight only; nothing
        // here enables or clears one with the other.
        chcLoginRemPwd = in.check(QStringLiteral("chcLoginRemPwd"), QStringLiteral("Remember my password (bypass login)"),
                                  540, 750, 6400);
        chcStartWithWindows = in.check(
            QStringLiteral("chcStartWithWindows"),
            QStringLiteral("Start Quorvel in the background (system tray) on windows startup"), labelLeft, 1110, 6600);
        imgWarningTray = in.picture(QStringLiteral("imgWarningTray"), labelLeft, 2055);
        lblWarningTray = in.label(QStringLiteral("lblWarningTray"), QString(), 600, 2010, 6450, 900);
        lblWarningTray->setWordWrap(true);
        lblWarningTray->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        chcRequirePassword = in.check(QStringLiteral("chcRequirePassword"), QStringLiteral("Require password on startup"),
                                      labelLeft, 2940);
    }
}

// The search goes through all levels below the dialog, which is needed because the frames are
// children of fraPref. Before build() there is no dialog and the result is nullptr; a name that
// belongs to a control other than a group box gives nullptr too.
QGroupBox *SysOptionsControls::frame(const QString &name) const
{
    return m_dialog ? m_dialog->findChild<QGroupBox *>(name) : nullptr;
}

// Only reads, so it can be called at any time after build(). The rows must have been added and
// selected beforehand, since a picker without a selection yields no value.
PreferenceValues SysOptionsControls::values() const
{
    PreferenceValues v;
    v.dateDisplayFormatLong = SelectedItemData(cmbDateFormat);
    v.dateDisplayOrder = SelectedItemData(cmbDateOrder);
    v.timeDisplayFormat12Hour = SelectedItemData(cmbTimeFormat);
    v.firstDayOfWeek = SelectedItemData(cmbWeekdays);
    v.stickyFieldLabels = chcStickyFieldLabels->isChecked();
    v.maxRecordsPerPage = SelectedItemData(cmbMaxRecsPerPage);
    v.maxGuideItemCount = SelectedItemData(cmbMaxGuideItemCount);
    v.msgReadKeepMin = SelectedItemData(cmbKeepReadMsgTime);
    v.msgUnreadExpireMin = SelectedItemData(cmbUnreadMsgMaxExpireTime);
    v.devMessagesDisplay = chcDisplayDevMessages->isChecked();
    v.sysRecalcGlobal = chcRecalcAllTables->isChecked();
    v.sysRecalcGridData = chcRecalcGridData->isChecked();
    v.sysSendBugReports = chcAutoSendBugReports->isChecked();
    v.toolbarButtonStyle = SelectedItemData(cmbButtonStyle);
    v.backupMode = SelectedItemData(cmbBackupMode);
    v.backupInterval = SelectedItemData(cmbBackupInterval);
    // The folder is taken from the label's "Tag" property, not from its visible text. Whoever
    // changes the folder must set that property too, or the former value is returned.
    v.backupFolder = lblBackupFolder->property("Tag").toString();
    // Depends on the row order: the progressive choice has to be row 0. With no row selected the
    // index is -1, which counts as not progressive.
    v.backupCleanupProgressive = cmbBackupCleanup->currentIndex() == 0;
    // Passed on as the text stands, without conversion to a number, so an empty box gives an empty
    // string.
    v.backupCleanupDays = txtBackupCleanupDays->text();
    v.textForYes = txtTextForYes->text();
    v.textForNo = txtTextForNo->text();
    v.textForGeneral = txtTextForGeneral->text();
    v.copyIncludeHeaders = chcCopyHeaders->isChecked();
    v.copySkipEmptyFields = chcCopySkipEmptyFields->isChecked();
    v.copyUseQuotes = chcCopyUseQuotes->isChecked();
    v.copyFieldSeperator = separatorValue(cmbCopyFieldSep);
    v.copyRecordSeperator = separatorValue(cmbCopyRecordSep);
    v.copyHeaderSeperator = separatorValue(cmbCopyHeaderSep);
    v.copyUseDisplayFormat = SelectedItemData(cmbCopyFormat);
    v.barcodeColumnID = SelectedItemData(cmbBarcodeField);

    v.useCustomFont = chcUseCustomFont->isChecked();
    // Font name and size are taken as the text shown, not as row data, so the rows' captions
    // themselves must be the usable values.
    v.dataFontName = cmbDataFontName->currentText();
    v.dataFontSize = cmbDataFontSize->currentText();
    v.backColorMainWindow = colourOf(cmdColorMainWindow);
    v.backColorCatalogTree = colourOf(cmdColorCatalogTree);
    v.backColorDataPanel = colourOf(cmdColorDataPanel);
    v.backColorDataInput = colourOf(cmdColorDataInput);
    v.newTabForNewDT = chcNewTabForNewDT->isChecked();
    v.newWinForNewDW = chcNewWinForNewDW->isChecked();
    v.mouseSensitiveQuickTips = chcMouseSensitiveTipButtons->isChecked();
    v.minToTrayOnMinimize = chcMinToTrayOnMinimize->isChecked();
    v.minToTrayOnExit = chcMinToTrayOnExit->isChecked();
    v.systemSounds = SelectedItemData(cmbSystemSounds);
    v.snoozeMinutes = txtAlrSnoozeMin->text();
    v.defaultTableID = SelectedItemData(cmbDefaultCatalog);
    v.requirePassword = chcRequirePassword->isChecked();
    v.rememberUID = chcLoginRemUname->isChecked();
    v.rememberPass = chcLoginRemPwd->isChecked();
    v.startWithWindows = chcStartWithWindows->isChecked();
    v.showOneTimeTips = chcContextSensitiveTips->isChecked();
    return v;
}

// The only place that should change a colour button's look, as it keeps the stored number and the
// visible face in step. A style sheet set directly would change the face while values() went on
// returning the former number.
void SysOptionsControls::setColour(QPushButton *button, int colourNumber)
{
    button->setProperty(colourProperty, colourNumber);
    // The border is given along with the background because a natively drawn button may not show a
    // background colour set alone. It also keeps a face visible that matches the frame behind it.
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid #808080; }")
                              .arg(ColourFromNumber(colourNumber).name()));
}

int SysOptionsControls::colourOf(const QPushButton *button)
{
    // A button that never went through setColour() has no such property; the empty QVariant then
    // converts to 0, which cannot be told apart from a stored 0.
    return button->property(colourProperty).toInt();
}
