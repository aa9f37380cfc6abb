/*
 * Shows the dialog that exports catalogs as an application template and runs the export. The
 * constructor builds the controls, puts the user catalogs into the source list and then sets the
 * layout and the Export button from that state. Catalogs move between the two lists through
 * moveSelected, which carries each catalog's ID along in the list item. exportTemplate asks for a
 * file name, turns the IDs back into catalogs, and lets one xmlService object first build the
 * document and then save it. Sizes, sort order, the proposed file name and the enabling of Export
 * come from ApplicationExportRules.
 */
#include "ui/frmApplicationExport.h"

#include "common/MessageBox.h"
#include "common/MousePointer.h"
#include "common/Trace.h"
#include "schema/dbTable.h"
#include "system/CommonDialogs.h"
#include "system/ShellServices.h"
#include "templates/ApplicationExportRules.h"
#include "templates/xmlService.h"
#include "ui/ManagementDialogParts.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

enum : int { procFormLoad = 29151, procExport = 29152, procMove = 29153 };

constexpr int formWidth = 5895;
constexpr int nonClientHeight = 380;   // the caption and borders within the stated form heights
constexpr int maxTitleLength = 40;
// QPlainTextEdit has no length limit of its own, so the textChanged handler in buildWindow
// enforces this one; the title's limit is set on its QLineEdit.
constexpr int maxDescriptionLength = 250;

void place(QWidget *control, int left, int top, int width, int height)
{
    control->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

// The size is adjusted only after the bold font is set, because bold text is wider and would be
// cut off at the width of the normal font.
QLabel *boldLabel(const QString &text, QWidget *parent, int left, int top)
{
    auto *label = ShownText::newLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->adjustSize();
    label->move(TwipsToPixels(left), TwipsToPixels(top));
    return label;
}

// Auto-default is switched off because a QDialog otherwise lets Enter in the title field press a
// button.
QPushButton *button(const QString &caption, const QString &name, QWidget *parent, int left, int top, int width,
                    int height)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    place(b, left, top, width, height);
    return b;
}

} // namespace

// The order matters: buildWindow creates the lists that are filled next, and the Export button is
// judged last, when the check box, title and lists have their opening state.
frmApplicationExport::frmApplicationExport(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    TraceProcedure(procFormLoad);
    setObjectName(QStringLiteral("frmApplicationExport"));
    setWindowTitle(QStringLiteral("Export Application"));
    setModal(true);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    setFont(font);
    buildWindow();

    // All user catalogs start on the source side, so lstTarget is empty when the dialog opens.
    for (dbTable *catalog : ApplicationExportRules::userCatalogs())
        insertSorted(lstSource, catalog->localTitleName, catalog->ID);
    ArrangeCatalogSelection();
    // The help button takes its place from the form's width, fixed by the arrangement.
    AddQuickTipButton(this, cmdHelp, false);
    ApplyControlToolTips(this);
    UpdateExportButton();
}

void frmApplicationExport::buildWindow()
{
    lblFormHeader = CreateFormHeader(this, QStringLiteral("Export Application Template"), 12);
    lblFormHeader->setObjectName(QStringLiteral("lblFormHeader"));
    lblFormHeader->adjustSize();
    lblFormHeader->move(TwipsToPixels(240), TwipsToPixels(270));

    cmdHelp = button(QString(), QStringLiteral("cmdHelp"), this, 5220, 60, 615, 555);
    ConnectHelp(this, cmdHelp, [this] { OpenHelpTopic(this, QStringLiteral("exporttemplate")); });

    chcIncludeAllCatalogs = new QCheckBox(QStringLiteral("Include all catalogs"), this);
    chcIncludeAllCatalogs->setObjectName(QStringLiteral("chcIncludeAllCatalogs"));
    place(chcIncludeAllCatalogs, 270, 840, 3225, 315);
    // Checked before the toggled signal is connected below, so the handler does not run on a
    // half-built window; the constructor arranges the layout itself.
    chcIncludeAllCatalogs->setChecked(true);
    chcIncludeAllCatalogs->setToolTip(
        QStringLiteral("Recommended. Catalog fields may refer to data from other catalogs thru relationships and "
                       "computed fields. ")
        + QStringLiteral("Including all catalogs in the template ensures that no design elements are skipped during "
                         "export."));

    // Both lists and their buttons are children of this one widget, so ArrangeCatalogSelection can
    // hide or show them together without touching their entries.
    fraSelectCatalogs = new QWidget(this);
    fraSelectCatalogs->setObjectName(QStringLiteral("fraSelectCatalogs"));
    place(fraSelectCatalogs, 120, 1230, 5715, 2235);
    boldLabel(QStringLiteral("Existing Catalogs:"), fraSelectCatalogs, 60, 180);
    lstSource = new QListWidget(fraSelectCatalogs);
    lstSource->setObjectName(QStringLiteral("lstSource"));
    place(lstSource, 60, 420, 2055, 1635);
    cmdAdd = button(QStringLiteral("Add >>"), QStringLiteral("cmdAdd"), fraSelectCatalogs, 2205, 780, 1155, 375);
    cmdRemove = button(QStringLiteral("<< Remove"), QStringLiteral("cmdRemove"), fraSelectCatalogs, 2205, 1350, 1155, 375);
    boldLabel(QStringLiteral("Selected Catalogs:"), fraSelectCatalogs, 3450, 180);
    lstTarget = new QListWidget(fraSelectCatalogs);
    lstTarget->setObjectName(QStringLiteral("lstTarget"));
    place(lstTarget, 3450, 420, 2055, 1635);

    fraProperties = new QWidget(this);
    fraProperties->setObjectName(QStringLiteral("fraProperties"));
    // The top given here is provisional; ArrangeCatalogSelection moves the group to the height
    // that fits the check box.
    place(fraProperties, 90, 3510, 5715, 2685);
    boldLabel(QStringLiteral("Title:"), fraProperties, 90, 240);
    txtTitle = new QLineEdit(fraProperties);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    txtTitle->setMaxLength(maxTitleLength);
    place(txtTitle, 600, 180, 2925, 315);
    txtTitle->installEventFilter(this);
    boldLabel(QStringLiteral("Description:"), fraProperties, 90, 780);
    txtDesc = new QPlainTextEdit(fraProperties);
    txtDesc->setObjectName(QStringLiteral("txtDesc"));
    txtDesc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDesc->setTabChangesFocus(true);
    place(txtDesc, 90, 1050, 5415, 825);
    cmdExportTemplate = button(QStringLiteral("&Export"), QStringLiteral("cmdExportTemplate"), fraProperties, 1380, 2250, 1365, 375);
    cmdCancelAndExit = button(QStringLiteral("&Cancel"), QStringLiteral("cmdCancelAndExit"), fraProperties, 3000, 2250, 1365, 375);

    // The title comes first in the tab order.
    setTabOrder(txtTitle, txtDesc);
    // Each call places its second control straight after its first, so the calls must follow the
    // chain from the title to lstTarget.
    setTabOrder(txtDesc, cmdExportTemplate);
    setTabOrder(cmdExportTemplate, cmdCancelAndExit);
    setTabOrder(cmdCancelAndExit, chcIncludeAllCatalogs);
    setTabOrder(chcIncludeAllCatalogs, lstSource);
    setTabOrder(lstSource, cmdAdd);
    setTabOrder(cmdAdd, cmdRemove);
    setTabOrder(cmdRemove, lstTarget);

    connect(chcIncludeAllCatalogs, &QCheckBox::toggled, this, [this] {
        ArrangeCatalogSelection();
        UpdateExportButton();
    });
    // The last argument lets a catalog moved to the selected side supply a missing title; moves
    // back pass false.
    connect(cmdAdd, &QPushButton::clicked, this, [this] { moveSelected(lstSource, lstTarget, true); });
    connect(lstSource, &QListWidget::itemDoubleClicked, this, [this] { moveSelected(lstSource, lstTarget, true); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { moveSelected(lstTarget, lstSource, false); });
    connect(lstTarget, &QListWidget::itemDoubleClicked, this, [this] { moveSelected(lstTarget, lstSource, false); });
    connect(txtTitle, &QLineEdit::textChanged, this, [this] { UpdateExportButton(); });
    connect(txtDesc, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = txtDesc->toPlainText();
        // Text beyond the limit is cut after the fact: pasting 300 characters leaves the first
        // 250. The blocker keeps the replacement from running this handler again, and the cursor
        // goes to the end because setPlainText puts it at the start.
        if (text.size() > maxDescriptionLength) {
            QSignalBlocker block(txtDesc);
            txtDesc->setPlainText(text.left(maxDescriptionLength));
            txtDesc->moveCursor(QTextCursor::End);
        }
    });
    connect(cmdCancelAndExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdExportTemplate, &QPushButton::clicked, this, [this] { exportTemplate(); });
    txtTitle->setFocus();
}

void frmApplicationExport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A second check after the one in openFromRegistry, for a window that is constructed and shown
    // directly.
    if (!currentUser().allowDBconfig)
        CloseWhenShown(this);
}

bool frmApplicationExport::eventFilter(QObject *watched, QEvent *event)
{
    // The selection waits for a zero timer because a mouse click that brings the focus sets the
    // cursor afterwards and would undo it. With txtTitle as the timer's context, nothing runs once
    // the field is gone.
    if (watched == txtTitle && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtTitle, [edit = txtTitle] { edit->selectAll(); });
    return QDialog::eventFilter(watched, event);
}

void frmApplicationExport::ArrangeCatalogSelection()
{
    const bool all = chcIncludeAllCatalogs->isChecked();
    fraSelectCatalogs->setVisible(!all);
    fraProperties->move(fraProperties->x(), TwipsToPixels(ApplicationExportRules::propertiesTop(all)));
    // setFixedSize sets the area inside the borders, while the heights from the rules include
    // caption and borders, so 380 twips are taken off the height.
    setFixedSize(TwipsToPixels(formWidth), TwipsToPixels(ApplicationExportRules::formHeight(all) - nonClientHeight));
}

// Must run after each change of the title, the check box or the number of selected catalogs, as
// the button's state follows from these three.
void frmApplicationExport::UpdateExportButton()
{
    cmdExportTemplate->setEnabled(ApplicationExportRules::exportEnabled(
        txtTitle->text(), chcIncludeAllCatalogs->isChecked(), lstTarget->count()));
}

// Walks down to the first entry that the title sorts before and inserts there, or at the end if
// there is none. In alphabetical order, "B" going into "A", "C" stops at row 1. The list must
// already be sorted for this to hold.
void frmApplicationExport::insertSorted(QListWidget *list, const QString &title, int id)
{
    int row = 0;
    while (row < list->count() && !ApplicationExportRules::titleBefore(title, list->item(row)->text()))
        ++row;
    auto *item = new QListWidgetItem(title);
    // The ID travels with the entry because exportTemplate identifies catalogs by it, not by the
    // title shown.
    item->setData(Qt::UserRole, id);
    list->insertItem(row, item);
}

void frmApplicationExport::moveSelected(QListWidget *from, QListWidget *to, bool fillTitle)
{
    TraceProcedure(procMove);
    QListWidgetItem *selected = from->currentItem();
    // A list can have a current item that is not selected; such an item is not moved.
    if (!selected || !selected->isSelected())
        return;
    const int row = from->row(selected);
    // Copied now because the item is deleted below, while the title is still needed for the title
    // field.
    const QString title = selected->text();
    insertSorted(to, title, selected->data(Qt::UserRole).toInt());
    // takeItem hands ownership to the caller, so the item must be deleted here; the other list has
    // received a new one.
    delete from->takeItem(row);
    // The rule gets the removed row and the count that remains after the removal. A negative
    // answer means no row is to be selected.
    const int next = ApplicationExportRules::selectionAfterRemoval(row, from->count());
    from->setCurrentRow(next);
    if (next < 0)
        from->clearSelection();
    // A title that is already there, typed or filled in earlier, is kept.
    if (fillTitle && txtTitle->text().isEmpty())
        txtTitle->setText(title);
    // Needed even if the title did not change, because the number of entries in lstTarget did.
    UpdateExportButton();
    from->setFocus();
}

void frmApplicationExport::exportTemplate()
{
    TraceProcedure(procExport);
    const bool all = chcIncludeAllCatalogs->isChecked();
    if (!all && lstTarget->count() == 0)
        return;
    const QString path = ShowFileDialog(2, QStringLiteral("Application Template"), QStringLiteral("kstp"), 1, QString(),
                                        ApplicationExportRules::proposedFileName(txtTitle->text()));
    // An empty path ends the export and leaves the dialog open with its entries.
    if (path.isEmpty())
        return;
    // Collected even when all catalogs are included; catalogsToExport receives both the flag and
    // the IDs and decides.
    QList<int> chosen;
    for (int row = 0; row < lstTarget->count(); ++row)
        chosen << lstTarget->item(row)->data(Qt::UserRole).toInt();
    const QList<dbTable *> catalogs = ApplicationExportRules::catalogsToExport(all, chosen);

    // The same object must serve both steps: PrepareExportApplicationTemplate builds what
    // SaveApplicationTemplate then writes.
    xmlService service;
    PushPopMousePointer(11);
    const int built = service.PrepareExportApplicationTemplate(catalogs, txtTitle->text(), txtDesc->toPlainText());
    // Takes back the pointer pushed before the build. It stands ahead of the result check so that
    // a failed build restores the pointer too.
    PushPopMousePointer(-1);
    const QString crlf = QStringLiteral("\r\n");
    if (built != 1) {
        ShowMessageBox(QStringLiteral("Export failed!") + crlf + QStringLiteral("XML error"), 2, 0, QStringLiteral("Error"));
        return;
    }
    // After a failure the dialog stays open, so the user can try again with another file name.
    if (service.SaveApplicationTemplate(path) != 1) {
        ShowMessageBox(QStringLiteral("Could not save application template!") + crlf + QStringLiteral("File system error"),
                       2, 0, QStringLiteral("Error"));
        return;
    }
    ShowMessageBox(QStringLiteral("Export completed successfully."), 0, 0, QStringLiteral("Export"));
    accept();
}

DialogRegistry::Values frmApplicationExport::openFromRegistry(QWidget *owner, bool modal, const DialogRegistry::Values &handed)
{
    Q_UNUSED(modal);    // always modal
    Q_UNUSED(handed);
    // Checked before the window is built, so a user without the right sees nothing at all.
    if (!currentUser().allowDBconfig)
        return {};
    frmApplicationExport window(owner);
    window.exec();
    return {};
}
